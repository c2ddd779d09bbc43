// Saved fuzz inputs replayed in every build: the generated seed pictures
// must decode to exactly the pixels the generator wrote them with, and each
// input that once broke the program must give its recorded outcome.
#include "bmp_outcome.h"
#include "convert_outcome.h"
#include "model_outcome.h"
#include "picture_outcome.h"
#include "temp_folder.h"

#include "picture/bmp_reader.h"
#include "picture/formats.h"
#include "picture/input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace kovrel::fuzz {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path corpus = KOVREL_FUZZ_CORPUS;
const fs::path regressions = KOVREL_REGRESSIONS;

Bytes read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder that is not there holds nothing.
std::set<std::string> files_in(const fs::path& folder)
{
    std::set<std::string> names;
    if (!fs::is_directory(folder))
        return names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file())
            names.insert(entry.path().filename().string());
    }
    return names;
}

struct SeedPicture {
    std::string path;
    int width = 0;
    int height = 0;
};

std::vector<SeedPicture> manifest()
{
    std::ifstream in(corpus / "manifest.txt");
    std::vector<SeedPicture> seeds;
    for (SeedPicture seed; in >> seed.path >> seed.width >> seed.height;)
        seeds.push_back(seed);
    return seeds;
}

// The first row where the picture differs from the raw pixels, or -1.
int first_different_row(const picture::Raster& picture, const Bytes& raw)
{
    const std::size_t row_size = static_cast<std::size_t>(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * row_size;
        if (at + row_size > raw.size() || std::memcmp(picture.row(y), raw.data() + at, row_size) != 0)
            return y;
    }
    return -1;
}

TEST(FuzzCorpusReplay, EverySeedPictureDecodesToTheGeneratorsPixels)
{
    const auto seeds = manifest();
    ASSERT_GE(seeds.size(), 20u) << "no corpus at " << corpus;
    for (const auto& seed : seeds) {
        const Bytes bytes = read_bytes(corpus / seed.path);
        const picture::Raster picture = picture::decode_bmp(bytes);
        ASSERT_EQ(picture.width(), seed.width) << seed.path;
        ASSERT_EQ(picture.height(), seed.height) << seed.path;
        const Bytes raw = read_bytes(corpus / "pixels" / (fs::path(seed.path).stem().string() + ".raw"));
        EXPECT_EQ(raw.size(), static_cast<std::size_t>(seed.width) * seed.height * 4) << seed.path;
        EXPECT_EQ(first_different_row(picture, raw), -1) << seed.path;
        EXPECT_EQ(bmp_outcome(bytes), std::to_string(seed.width) + " x " + std::to_string(seed.height)) << seed.path;
    }
}

// refused.txt: the broken seeds, each with the message the reader gives.
TEST(FuzzCorpusReplay, RefusedSeedsGiveTheirErrors)
{
    std::ifstream in(corpus / "refused.txt");
    std::size_t count = 0;
    for (std::string line; std::getline(in, line); ++count) {
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string path = line.substr(0, tab);
        EXPECT_EQ(bmp_outcome(read_bytes(corpus / path)), line.substr(tab + 1)) << path;
    }
    EXPECT_GE(count, 5u);
}

// The format whose reader a saved input of the folder goes to, if any.
const char* reader_of(const std::string& path)
{
    for (const auto& [folder, format] : {std::pair{"tiff/", "TIFF"}, std::pair{"gif/", "GIF"}, std::pair{"png/", "PNG"},
                                         std::pair{"jpeg/", "JPEG"}, std::pair{"webp/", "WebP"}}) {
        if (path.starts_with(folder))
            return format;
    }
    return nullptr;
}

// What a saved input of one of the picture readers' targets gives, by the
// folder it is in.
std::string picture_outcome(const std::string& path, const Bytes& bytes)
{
    if (const char* format = reader_of(path))
        return reader_outcome(format, bytes);
    if (path.starts_with("depth/"))
        return fitted_depth_outcome(bytes);
    ADD_FAILURE() << "no reader for " << path;
    return {};
}

picture::Raster decoded(const std::string& path, const Bytes& bytes)
{
    picture::MemoryInput input(bytes);
    std::vector<std::string> notes;
    return picture::format_called(reader_of(path))->read_pattern(input, notes);
}

// pictures.txt: the TIFF, GIF and PNG seeds, each with what its reader
// gives; the ones that read have the generator's pixels beside them.
TEST(FuzzCorpusReplay, TiffGifAndPngSeedsGiveTheirOutcomesAndTheGeneratorsPixels)
{
    std::ifstream in(corpus / "pictures.txt");
    std::size_t count = 0;
    std::size_t compared = 0;
    for (std::string line; std::getline(in, line); ++count) {
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string path = line.substr(0, tab);
        const Bytes bytes = read_bytes(corpus / path);
        EXPECT_EQ(picture_outcome(path, bytes), line.substr(tab + 1)) << path;
        const fs::path raw_path = corpus / "pixels" / (path.substr(0, path.find('/')) + "_" + fs::path(path).stem().string() + ".raw");
        if (!fs::exists(raw_path))
            continue;
        const picture::Raster picture = decoded(path, bytes);
        const Bytes raw = read_bytes(raw_path);
        EXPECT_EQ(raw.size(), picture.pixel_count() * 4) << path;
        EXPECT_EQ(first_different_row(picture, raw), -1) << path;
        // Read as a depth map of any format, and fitted, too.
        EXPECT_EQ(fitted_depth_outcome(bytes), "fitted") << path;
        ++compared;
    }
    EXPECT_GE(count, 30u);
    EXPECT_GE(compared, 25u);
}

TEST(FuzzCorpusReplay, ConversionSeedsGiveTheirOutcomes)
{
    const std::map<std::string, std::string> expected = {
        {"ramp_24bpp_pattern", "converted"},
        {"sphere_8bpp_pattern", "converted"},
        {"small_pattern", "converted"},
        {"empty_pattern", "converted"},
        {"no_bmp_pattern", "converted"},  // the window reports the pattern and converts with an empty view
        {"depth_map_cut_short", "Read beyond end of file"},
    };
    std::set<std::string> names;
    for (const auto& [name, outcome] : expected)
        names.insert(name);
    ASSERT_EQ(files_in(corpus / "convert"), names);

    const testing_support::TempFolder folder;
    for (const auto& [name, outcome] : expected)
        EXPECT_EQ(convert_outcome(read_bytes(corpus / "convert" / name), folder.path()), outcome) << name;
}

struct Regression {
    std::string path;     // in the regressions folder
    std::string outcome;
};

// The JPEG and WebP seeds are pictures of the size their names end in
// ("gray_16x16.jpg"), read as patterns and as depth maps; an animation's
// has the reader's note of its frames besides.
TEST(FuzzCorpusReplay, ReaderSeedsArePicturesOfTheirSize)
{
    for (const auto& [folder, format] : {std::pair{"jpeg", "JPEG"}, std::pair{"webp", "WebP"}}) {
        const std::set<std::string> seeds = files_in(corpus / folder);
        EXPECT_FALSE(seeds.empty()) << folder;
        for (const std::string& name : seeds) {
            const std::string stem = fs::path(name).stem().string();
            std::string size = stem.substr(stem.rfind('_') + 1);
            size.replace(size.find('x'), 1, " x ");
            const Bytes bytes = read_bytes(corpus / folder / name);
            if (name.starts_with("animated"))
                EXPECT_EQ(reader_outcome(format, bytes).rfind(size + "; an animated WebP of ", 0), 0u) << name;
            else
                EXPECT_EQ(reader_outcome(format, bytes), size) << name;
            EXPECT_EQ(fitted_depth_outcome(bytes), "fitted") << name;
        }
    }
}

// outcomes.txt: "FOLDER/NAME", a tab, the outcome; "#" starts a comment line.
std::vector<Regression> recorded_outcomes()
{
    std::ifstream in(regressions / "outcomes.txt");
    EXPECT_TRUE(in.good());
    std::vector<Regression> recorded;
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (line.empty() || line.front() == '#' || tab == std::string::npos)
            continue;
        recorded.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return recorded;
}

TEST(FuzzRegressions, EverySavedInputIsRecorded)
{
    std::set<std::string> saved;
    for (const char* folder : {"bmp", "convert", "tiff", "gif", "png", "depth", "jpeg", "webp", "model"}) {
        for (const auto& name : files_in(regressions / folder))
            saved.insert(std::string(folder) + "/" + name);
    }
    std::set<std::string> recorded;
    for (const auto& regression : recorded_outcomes())
        recorded.insert(regression.path);
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(saved, recorded);
}

// A conversion input with the file as its pattern and an empty depth map.
Bytes as_pattern(const Bytes& file)
{
    Bytes input;
    for (int shift = 0; shift < 32; shift += 8)
        input.push_back(static_cast<std::uint8_t>(file.size() >> shift));
    input.insert(input.end(), file.begin(), file.end());
    return input;
}

TEST(FuzzRegressions, EachSavedInputGivesItsRecordedOutcome)
{
    const testing_support::TempFolder folder;
    for (const auto& regression : recorded_outcomes()) {
        const Bytes bytes = read_bytes(regressions / regression.path);
        if (regression.path.starts_with("bmp/")) {
            EXPECT_EQ(bmp_outcome(bytes), regression.outcome) << regression.path;
            // Loaded as the pattern, whatever it gives; the empty depth map then stops the run.
            EXPECT_EQ(convert_outcome(as_pattern(bytes), folder.path()), "Read beyond end of file") << regression.path;
        } else if (regression.path.starts_with("convert/")) {
            EXPECT_EQ(convert_outcome(bytes, folder.path()), regression.outcome) << regression.path;
        } else if (regression.path.starts_with("model/")) {
            EXPECT_EQ(model_outcome(bytes), regression.outcome) << regression.path;
        } else {
            EXPECT_EQ(picture_outcome(regression.path, bytes), regression.outcome) << regression.path;
        }
    }
}

} // namespace
} // namespace kovrel::fuzz
