// kovrel-convert against a second program written apart from it
// (bench/reference_convert.c: its own reading, rendering and writing, in C,
// sharing no code with the converter). Both get the same depth map and
// pattern; their files must be the same, byte for byte. Nothing here draws
// the expected picture with the converter's own parts.
#include "converter_run.h"
#include "bmp_bytes.h"
#include "depth_maps.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using converter_testing::run_converter;
using testing_support::Bytes;

// 54 header bytes and 640 x 480 pixels of 4 bytes.
constexpr std::size_t stereogram_file_size = 54 + 640 * 480 * 4;

// The map is kept as a function, not as bytes, so a case's 640 x 480 samples are built only when
// the test calls it, once for each pattern.
struct DepthCase {
    const char* name;
    std::function<Bytes()> depth_map;
};

Bytes depth_of(const std::function<std::uint8_t(int x, int y)>& depth)
{
    return testing_support::depth_map_file(depth);
}

std::vector<DepthCase> depth_cases()
{
    // The gradient runs from 0 at the top left to 255 at the bottom right, since 639 + 479 is the
    // largest x + y.
    return {
        {"gradient", [] { return depth_of([](int x, int y) { return std::uint8_t((x + y) * 255 / (639 + 479)); }); }},
        {"noise",
         [] {
             // The seed is fixed and the standard defines this generator's output, so each call
             // gives the same noise. The levels are drawn before depth_of asks for any, so the map
             // doesn't depend on the order in which it visits the pixels.
             std::mt19937 random(14);
             std::vector<std::uint8_t> levels(640 * 480);
             for (auto& level : levels)
                 level = static_cast<std::uint8_t>(random() & 0xFF);
             return depth_of([levels](int x, int y) { return levels[static_cast<std::size_t>(y * 640 + x)]; });
         }},
        {"every_level", [] { return depth_of([](int x, int y) { return std::uint8_t(x * 7 + y * 13); }); }},
        {"steps", [] { return depth_of([](int x, int) { return std::uint8_t(x / 40 * 16 + 15); }); }},
        {"sample", [] { return testing_support::sample_depth_map(); }},
        {"torus", [] { return testing_support::read_bytes(KOVREL_SOURCE_DIR "/samples/torus.bmp"); }},
    };
}

struct PatternCase {
    const char* name;
    int width;
    int height;
    std::uint16_t bits_per_pixel;
};

// The tile's size, smaller (the background shows) and larger (cut to the
// tile), in both pixel sizes the reference reads.
constexpr PatternCase pattern_cases[] = {
    {"tile_24bit", 60, 40, 24},
    {"small_32bit", 37, 23, 32},
    {"large_24bit", 97, 71, 24},
};

// Red follows x, green y and blue their product, so a shifted or swapped pixel tends to show. At
// 97 pixels a 24-bit row takes 291 bytes and needs one byte of padding; at 60 it takes 180 and
// needs none.
Bytes pattern_file(const PatternCase& pattern)
{
    std::vector<std::vector<std::uint32_t>> rows;
    for (int y = 0; y < pattern.height; ++y) {
        std::vector<std::uint32_t> row;
        for (int x = 0; x < pattern.width; ++x)
            row.push_back(static_cast<std::uint32_t>(x * 4 % 256) << 16 | static_cast<std::uint32_t>(y * 6 % 256) << 8 |
                          static_cast<std::uint32_t>((x * y + 17) % 256));
        rows.push_back(row);
    }
    testing_support::BmpFields fields;
    fields.width = pattern.width;
    fields.height = pattern.height;
    fields.bits_per_pixel = pattern.bits_per_pixel;
    fields.pixels = testing_support::stored_rows(rows, pattern.bits_per_pixel);
    return testing_support::bmp_bytes(fields);
}

int run_reference(const std::string& depth_map, const std::string& pattern, const std::string& output)
{
    // The single quotes keep spaces in the paths from splitting them; a path must hold no single
    // quote itself.
    const std::string command = "'" KOVREL_REFERENCE_CONVERT "' '" + depth_map + "' '" + pattern + "' '" + output + "'";
    const int status = std::system(command.c_str());
    // A status that is no normal exit becomes -1, so it can't pass for the 0 the test asks for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReferenceTest, TheConverterWritesTheBytesOfAnIndependentProgram)
{
    const testing_support::TempFolder folder;
    for (const PatternCase& pattern : pattern_cases) {
        const std::string pattern_path = folder.write(std::string(pattern.name) + ".bmp", pattern_file(pattern));
        for (const DepthCase& depth : depth_cases()) {
            SCOPED_TRACE(std::string(depth.name) + " with " + pattern.name);
            const std::string depth_path = folder.write(std::string(depth.name) + ".bmp", depth.depth_map());
            const std::string ours = folder.file("kovrel.bmp");
            const std::string theirs = folder.file("reference.bmp");

            const auto outcome = run_converter({depth_path, pattern_path, ours});
            // Both outputs keep their names from pair to pair, so each run must succeed before its
            // file is read, or an earlier pair's picture could be compared.
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            ASSERT_EQ(run_reference(depth_path, pattern_path, theirs), 0);

            const Bytes expected = testing_support::read_bytes(theirs);
            // Without a fixed size, two files cut short alike would pass.
            ASSERT_EQ(expected.size(), stereogram_file_size);
            const Bytes written = testing_support::read_bytes(ours);
            // The loop below indexes both files by the one length.
            ASSERT_EQ(written.size(), expected.size());
            // Ends at the file's size when all bytes match. Otherwise it tells where to look:
            // below 54 is the header, and 54 + 2560 = 2614 starts the second stored row.
            std::size_t first_difference = 0;
            while (first_difference < written.size() && written[first_difference] == expected[first_difference])
                ++first_difference;
            EXPECT_EQ(first_difference, written.size()) << "the files differ first at byte " << first_difference;
        }
    }
}

} // namespace
