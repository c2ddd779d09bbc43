// The PNG writer on a thread whose memory comes fresh from the allocator
// holding whatever was there before: this program's operator new fills each
// block with a 16-bit word chosen by the test, as memory freed by other
// code may hold. Nothing of the writer's output may depend on it.
#include "pixels.h"

#include "picture/png_writer.h"
#include "picture/sized_view.h"
#include "stereo/sized_conversion.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

namespace {

// The word this thread's fresh blocks are filled with; 0 leaves them as
// malloc gives them.
thread_local std::uint16_t fill_word = 0;

} // namespace

void* operator new(std::size_t size)
{
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    if (fill_word != 0) {
        auto* words = static_cast<std::uint16_t*>(memory);
        for (std::size_t i = 0; i < size / 2; ++i)
            words[i] = fill_word;
    }
    return memory;
}

// Not inlined where a block is freed, so that the compiler does not take
// free() for a match of new there.
[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 1920 x 1080 stereogram of a smooth depth map, a dome on a slope, as a
// user's poster would be.
picture::Raster smooth_stereogram()
{
    const stereo::Geometry geometry = stereo::geometry_for({1920, 1080});
    const picture::Raster pattern = testing_support::dotted_pattern(geometry.tile_width, geometry.tile_height, 7);
    const stereo::TilePicture tile = picture::sized_pattern_tile(pattern, geometry, 0xFF808080u);
    stereo::DepthLevels depth{geometry.width, geometry.height,
                              std::vector<std::uint8_t>(std::size_t(geometry.width) * std::size_t(geometry.height))};
    for (int y = 0; y < geometry.height; ++y) {
        for (int x = 0; x < geometry.width; ++x) {
            const double dx = (x - 960) / 400.0, dy = (y - 540) / 400.0;
            const double dome = std::max(0.0, 1 - dx * dx - dy * dy);
            depth.row(y)[x] = static_cast<std::uint8_t>(std::lround(60 + 0.05 * y + 150 * std::sqrt(dome)));
        }
    }
    return picture::sized_stereogram(geometry, tile, depth);
}

// The picture's PNG as a new thread writes it, that thread's fresh memory
// filled with the word.
Bytes encoded_on_a_fresh_thread(const picture::Raster& picture, std::uint16_t word)
{
    Bytes file;
    std::thread writer([&] {
        fill_word = word;
        file = picture::encode_png(picture);
        fill_word = 0;
    });
    writer.join();
    return file;
}

// zlib's stream of the same rows at its fastest level: what a PNG of them
// takes with a plain deflate.
std::size_t zlib_level_1_size(const picture::Raster& picture)
{
    Bytes rows(picture::png_scanlines_size(picture));
    picture::fill_png_scanlines(picture, rows);
    uLongf size = compressBound(uLong(rows.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, rows.data(), uLong(rows.size()), 1), Z_OK);
    return size;
}

TEST(PngWriterFreshMemory, ASmoothPosterTakesNoMoreThanAPlainDeflateOfItsRows)
{
    const picture::Raster picture = smooth_stereogram();
    const std::size_t plain = zlib_level_1_size(picture);
    // A word of 1 in the deflater's window size would give a window of two
    // bytes, and a file many times this size.
    for (const std::uint16_t word : {std::uint16_t{0}, std::uint16_t{1}, std::uint16_t{9}}) {
        const Bytes file = encoded_on_a_fresh_thread(picture, word);
        EXPECT_LE(double(file.size()), 1.15 * double(plain)) << "fresh memory filled with " << word;
    }
}

TEST(PngWriterFreshMemory, TheSamePictureGivesTheSameBytesWhateverTheMemoryHeld)
{
    const picture::Raster picture = smooth_stereogram();
    const Bytes first = encoded_on_a_fresh_thread(picture, 1);
    for (const std::uint16_t word : {std::uint16_t{11}, std::uint16_t{0}}) {
        const Bytes again = encoded_on_a_fresh_thread(picture, word);
        EXPECT_TRUE(again == first) << again.size() << " bytes, then " << first.size() << " with memory filled with "
                                    << word;
    }
    // And on a thread that has written another picture before.
    ASSERT_FALSE(picture::encode_png(testing_support::dotted_pattern(300, 200, 3)).empty());
    EXPECT_TRUE(picture::encode_png(picture) == first);
}

} // namespace
