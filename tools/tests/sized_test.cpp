// Depth maps of any size and colour fitted to the output, stereograms of
// any size, smooth separations, inverted maps and random dots, through the
// real kovrel-convert: each against the classic picture of a map made to
// match, or against the rules written out plainly.
#include "bmp_bytes.h"
#include "converter_run.h"
#include "depth_maps.h"
#include "pixels.h"
#include "plain_stereogram.h"
#include "png_bytes.h"
#include "temp_folder.h"

#include "picture/bmp_writer.h"
#include "picture/picture_file.h"
#include "stereo/sized_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace converter_testing;
using testing_support::Bytes;
using testing_support::GrayMap;
using testing_support::read_bytes;
using testing_support::TempFolder;

constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t white = 0xFFFFFFFFu;

// The picture with each pixel repeated f times across and down.
picture::Raster enlarged(const picture::Raster& picture, int f)
{
    auto out = picture::Raster::unset(picture.width() * f, picture.height() * f);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x)
            out.set_pixel(x, y, picture.pixel(x / f, y / f));
    }
    return out;
}

GrayMap inverted(const GrayMap& map)
{
    GrayMap out = map;
    for (auto& level : out.levels)
        level = std::uint8_t(255 - level);
    return out;
}

class SizedTest : public ::testing::Test {
protected:
    SizedTest()
        : map_{stereo::picture_width, stereo::picture_height, testing_support::depth_levels(testing_support::sample_depth_map())}
    {
        pattern_picture_ = colourful_pattern(60, 40);
        pattern_ = folder_.write("vzor.bmp", picture::encode_bmp(pattern_picture_));
        map_file_ = folder_.write("hloubka.bmp", testing_support::gray_bmp(map_));
    }

    std::string file(const std::string& name) const { return folder_.file(name); }
    std::string write(const std::string& name, const Bytes& bytes) const { return folder_.write(name, bytes); }

    // What the window draws for a 640 x 480 map with the pattern.
    picture::Raster classic(const GrayMap& map, const std::string& pattern)
    {
        return expected_output(pattern, write("klasicka.bmp", testing_support::gray_bmp(map)));
    }
    picture::Raster classic(const GrayMap& map) { return classic(map, pattern_); }

    // Runs the converter into a BMP and reads it back; the run must succeed.
    picture::Raster converted(std::vector<std::string> arguments, std::string* err = nullptr)
    {
        const std::string output = file("out.bmp");
        arguments.push_back(output);
        const Outcome outcome = run_converter(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        if (err != nullptr)
            *err = outcome.err;
        else
            EXPECT_EQ(outcome.err, "");
        if (outcome.status != 0)
            return {};
        return picture::load_picture_file(output);
    }

    TempFolder folder_;
    GrayMap map_;
    picture::Raster pattern_picture_;
    std::string pattern_;
    std::string map_file_;
};

TEST_F(SizedTest, SizesAndFitsThatComeBackToTheClassicPicture)
{
    const picture::Raster expected = classic(map_);
    const GrayMap twice = testing_support::enlarged(map_, 2, 2);
    const GrayMap thrice = testing_support::enlarged(map_, 3, 3);
    // 16 bits a sample that only come out right when averaged before they
    // are rounded: each 2 x 2 block holds 257 v + 130, 257 v + 130,
    // 257 v - 10, 257 v - 10 (levels 1 to 254 only). Rounded first, the
    // block would average v + 1/2 and give v + 1.
    GrayMap kept = map_;
    for (auto& level : kept.levels)
        level = std::uint8_t(std::clamp<int>(level, 1, 254));
    std::vector<std::uint16_t> deep(std::size_t(1280) * 960);
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 1280; ++x)
            deep[std::size_t(y) * 1280 + std::size_t(x)] = std::uint16_t(257 * kept.at(x / 2, y / 2) + (y % 2 == 0 ? 130 : -10));
    }
    struct Case {
        const char* name;
        std::vector<std::string> options;
        Bytes map;
        picture::Raster expected;
    };
    const std::vector<Case> cases{
        {"--size 640x480 of the classic map", {"--size", "640x480"}, testing_support::gray_bmp(map_), expected},
        {"--size=640x480 of a gray PNG", {"--size=640x480"}, testing_support::gray_png(map_.levels, 640, 480, 8), expected},
        {"--fit of a 2x enlarged map", {"--fit"}, testing_support::gray_bmp(twice), expected},
        {"--fit of a 3x enlarged map", {"--fit"}, testing_support::gray_bmp(thrice), expected},
        {"--fit of a 16-bit map", {"--fit"}, testing_support::gray16_png(1280, 960, [&](int x, int y) { return deep[std::size_t(y) * 1280 + std::size_t(x)]; }), classic(kept)},
        {"--fit of a 24-bit BMP", {"--fit"}, testing_support::gray_bmp24(map_), expected},
        {"--fit=stretch of a map twice as wide", {"--fit=stretch"}, testing_support::gray_bmp(testing_support::enlarged(map_, 2, 1)), expected},
        {"--invert", {"--invert"}, testing_support::gray_bmp(inverted(map_)), expected},
        {"--fit --invert of a 2x map", {"--invert", "--fit"}, testing_support::gray_bmp(testing_support::enlarged(inverted(map_), 2, 2)), expected},
        {"--invert of a PNG map", {"--invert"}, testing_support::gray_png(inverted(map_).levels, 640, 480, 8), expected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {write("mapa", c.map), pattern_});
        EXPECT_EQ(converted(arguments), c.expected);
    }
    // With no option the three-argument form is what it was, byte for byte.
    const Outcome plain = run_converter({map_file_, pattern_, file("plain.bmp")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Outcome sized = run_converter({"--size", "640x480", map_file_, pattern_, file("sized.bmp")});
    ASSERT_EQ(sized.status, 0) << sized.err;
    EXPECT_EQ(read_bytes(file("sized.bmp")), read_bytes(file("plain.bmp")));
}

TEST_F(SizedTest, WholeFactorsEnlargeTheClassicPicture)
{
    const picture::Raster expected = classic(map_);
    for (const int f : {2, 3}) {
        SCOPED_TRACE(f);
        const std::string pattern = write("vzor" + std::to_string(f) + ".bmp", picture::encode_bmp(enlarged(pattern_picture_, f)));
        const std::string map = write("mapa.bmp", testing_support::gray_bmp(testing_support::enlarged(map_, f, f)));
        const std::string size = std::to_string(640 * f) + "x" + std::to_string(480 * f);
        EXPECT_EQ(converted({"--size", size, map, pattern}), enlarged(expected, f));
        // The 60 x 40 pattern itself is enlarged just the same.
        EXPECT_EQ(converted({"--size", size, map, pattern_}), enlarged(expected, f));
    }
}

TEST_F(SizedTest, AWideMapIsLetterboxedWithFarMargins)
{
    // 1280 x 480 is 640 x 240 at the output's width: 120 level-0 rows above
    // and below it.
    const GrayMap band = testing_support::gray_map(640, 240, [](int x, int y) { return std::uint8_t((x / 2 + y) % 200 + 40); });
    const GrayMap boxed = testing_support::gray_map(640, 480, [&](int x, int y) {
        return y < 120 || y >= 360 ? std::uint8_t(0) : band.at(x, y - 120);
    });
    const picture::Raster expected = classic(boxed);
    const picture::Raster far = classic(testing_support::gray_map(640, 480, [](int, int) { return std::uint8_t(0); }));
    const std::string map = write("siroka.png", testing_support::gray_png(testing_support::enlarged(band, 2, 2).levels, 1280, 480, 8));
    const picture::Raster out = converted({"--fit", map, pattern_});
    EXPECT_EQ(out, expected);
    ASSERT_EQ(out.height(), 480);
    for (const int y : {0, 60, 119, 360, 479}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(std::equal(out.row(y), out.row(y) + 640, far.row(y)));
    }
    EXPECT_FALSE(std::equal(out.row(240), out.row(240) + 640, far.row(240)));
}

TEST_F(SizedTest, AColourMapIsItsLuma)
{
    testing_support::PngFields fields{640, 480, 8, 2, {}, {}};
    const GrayMap luma = testing_support::gray_map(640, 480, [&](int x, int y) {
        const int r = x % 256, g = (y * 3) % 256, b = (x + y) % 256;
        fields.rows.insert(fields.rows.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
        // 0.2126 R + 0.7152 G + 0.0722 B, rounded half up.
        return std::uint8_t((2126 * r + 7152 * g + 722 * b + 5000) / 10000);
    });
    const std::string map = write("barevna.png", testing_support::png_bytes(fields));
    EXPECT_EQ(converted({"--fit", map, pattern_}), classic(luma));
}

TEST_F(SizedTest, A24BitBmpNeedsNoWarningUnderFit)
{
    const std::string map = write("barvy.bmp", testing_support::gray_bmp24(map_));
    std::string err;
    converted({map, pattern_}, &err);
    EXPECT_NE(err.find("--fit"), std::string::npos) << err;
    EXPECT_EQ(converted({"--fit", map, pattern_}), classic(map_));
}

TEST_F(SizedTest, SmoothSeparationsAndBrokenFactorsFollowThePlainRules)
{
    struct Case {
        int width, height;
        bool smooth;
    };
    for (const Case c : {Case{2560, 400, true}, Case{1000, 301, false}, Case{1000, 301, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.smooth ? " smooth" : ""));
        // A map at the output's size, every level side by side.
        const GrayMap map = testing_support::gray_map(c.width, c.height, [](int x, int y) { return std::uint8_t((x / 3 + y) % 256); });
        // The 60 x 40 pattern enlarged by f, nearest neighbour, and cut.
        const double f = c.width / 640.0;
        const auto round = [](double v) { return int(std::floor(v + 0.5)); };
        stereo::TilePicture tile{round(60 * f), round(40 * f), {}};
        for (int y = 0; y < tile.height; ++y) {
            for (int x = 0; x < tile.width; ++x)
                tile.pixels.push_back(pattern_picture_.pixel(int(std::floor(x / f)), int(std::floor(y / f))));
        }
        const std::vector<std::uint32_t> expected
            = testing_support::plain_stereogram(c.width, c.height, c.smooth, tile, {map.width, map.height, map.levels});
        std::vector<std::string> arguments{"--size", std::to_string(c.width) + "x" + std::to_string(c.height)};
        if (c.smooth)
            arguments.push_back("--smooth");
        arguments.insert(arguments.end(), {write("mapa.png", testing_support::gray_png(map.levels, std::uint32_t(c.width), std::uint32_t(c.height), 8)), pattern_});
        // Over 240 pixels, 2560 columns' far plane is said to be wider than the eyes.
        std::string err;
        const picture::Raster out = converted(arguments, &err);
        EXPECT_EQ(err.find("the far plane's separation is 272 pixels") != std::string::npos, c.width == 2560) << err;
        ASSERT_EQ(out.width(), c.width);
        ASSERT_EQ(out.height(), c.height);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.data()));
    }
    // --smooth alone: the map read raw at 640 x 480.
    const GrayMap ramps = testing_support::gray_map(640, 480, [](int x, int y) { return std::uint8_t((x + y) % 256); });
    stereo::TilePicture tile{60, 40, {pattern_picture_.data(), pattern_picture_.data() + 60 * 40}};
    const std::vector<std::uint32_t> expected = testing_support::plain_stereogram(640, 480, true, tile, {640, 480, ramps.levels});
    const picture::Raster out = converted({"--smooth", write("rampy.bmp", testing_support::gray_bmp(ramps)), pattern_});
    ASSERT_EQ(out.pixel_count(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.data()));
    EXPECT_NE(out, classic(ramps));
}

TEST_F(SizedTest, RandomDotsAreBlackAndWhiteAndFollowTheSeed)
{
    const auto dots = [&](std::vector<std::string> options) {
        const std::string output = file("tecky.bmp");
        options.insert(options.end(), {map_file_, output});
        const Outcome outcome = run_converter(options);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        return read_bytes(output);
    };
    const Bytes first = dots({"--random-dot"});
    EXPECT_EQ(dots({"--random-dot=1"}), first);
    EXPECT_EQ(dots({"--random-dot=7"}), dots({"--random-dot=7"}));
    EXPECT_NE(dots({"--random-dot=7"}), first);
    EXPECT_NE(dots({"--random-dot=8"}), dots({"--random-dot=7"}));

    for (const std::vector<std::string>& options : {std::vector<std::string>{"--random-dot=3"},
                                                    std::vector<std::string>{"--random-dot=3", "--size", "1000x700"}}) {
        SCOPED_TRACE(options.back());
        dots(options);
        const picture::Raster out = picture::load_picture_file(file("tecky.bmp"));
        std::set<std::uint32_t> colours(out.data(), out.data() + out.pixel_count());
        EXPECT_EQ(colours, (std::set<std::uint32_t>{black, white}));
    }
    // And in a batch, where no pattern is given, the same pictures.
    const std::string other = write("druha.bmp", testing_support::gray_bmp(inverted(map_)));
    const Outcome batch = run_converter({"-q", "--random-dot=7", "-o", file("davka"), map_file_, other});
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(read_bytes(file("davka/hloubka.bmp")), dots({"--random-dot=7"}));
    const Outcome single = run_converter({"--random-dot=7", other, file("druha_out.bmp")});
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(read_bytes(file("davka/druha.bmp")), read_bytes(file("druha_out.bmp")));
}

TEST_F(SizedTest, BatchesFitEachMapOnItsOwnAndPipesWork)
{
    const GrayMap other = inverted(map_);
    const std::string first = write("prvni.bmp", testing_support::gray_bmp(testing_support::enlarged(map_, 2, 2)));
    const std::string second = write("druha.png", testing_support::gray_png(testing_support::enlarged(other, 3, 3).levels, 1920, 1440, 8));
    const Outcome batch = run_converter({"-q", "--fit", "-p", pattern_, "-o", file("davka"), first, second});
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(picture::load_picture_file(file("davka/prvni.bmp")), classic(map_));
    EXPECT_EQ(picture::load_picture_file(file("davka/druha.bmp")), classic(other));

    // A fitted map from standard input, the picture to standard output.
    ConverterRun run;
    run.arguments = {"--size", "1280x960", "-", pattern_, "-"};
    run.input = read_bytes(first);
    const Outcome piped = run_converter(run);
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, picture::encode_bmp(enlarged(classic(map_), 2)));
}

TEST_F(SizedTest, WrongOptionsAreWrongUsage)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string named;  // what the complaint must say
    };
    const std::string out = file("out.bmp");
    const Case cases[]{
        {{"--size", "0x0", map_file_, pattern_, out}, "the width must be 320 to 16384, the height 1 to 16384"},
        {{"--size", "100000x100000", map_file_, pattern_, out}, "width x height at most 67108864 pixels"},
        {{"--size", "16384x16384", map_file_, pattern_, out}, "width x height at most 67108864 pixels"},
        {{"--size", "319x480", map_file_, pattern_, out}, "the width must be 320 to 16384"},
        {{"--size", "640", map_file_, pattern_, out}, "\"640\" is no size: give it as WIDTHxHEIGHT"},
        {{"--size", "640x480x3", map_file_, pattern_, out}, "\"640x480x3\" is no size: give it as WIDTHxHEIGHT"},
        {{map_file_, pattern_, out, "--size"}, "option '--size' needs a value"},
        {{"--fit=wide", map_file_, pattern_, out}, "unknown fit 'wide'"},
        {{"--fit", "stretch", map_file_, pattern_, out}, "usage: kovrel-convert DEPTHMAP PATTERN OUTPUT"},
        {{"--smooth=yes", map_file_, pattern_, out}, "option '--smooth' takes no value"},
        {{"--random-dot=x", map_file_, out}, "--random-dot needs a seed from 0 to 18446744073709551615, not 'x'"},
        {{"--random-dot", map_file_, pattern_, out}, "--random-dot takes the pattern's place"},
        {{"--random-dot", "-p", pattern_, "-o", file("davka"), map_file_}, "--random-dot takes the pattern's place"},
        {{"--random-dot", "-o", file("davka"), "-"}, "standard input (-) cannot be a depth map in a batch"},
        {{"--random-dot", map_file_}, "usage: kovrel-convert --random-dot[=SEED] DEPTHMAP OUTPUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const Outcome outcome = run_converter(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_FALSE(std::filesystem::exists(file("davka")));
    }
}

TEST_F(SizedTest, MapsThatAreNoPictureOrTooLargeFailAndLeaveTheOutput)
{
    // A PNG whose header claims 8192 x 8192 pixels, past the 2^24 allowed,
    // and a BMP that claims as many: refused before their pixels are read.
    Bytes big_png = testing_support::gray_png(std::vector<std::uint8_t>(4, 9), 2, 2, 8);
    for (const int at : {16, 20}) {  // the header's width and height, high byte first
        big_png[std::size_t(at)] = 0;
        big_png[std::size_t(at) + 1] = 0;
        big_png[std::size_t(at) + 2] = 0x20;
        big_png[std::size_t(at) + 3] = 0;
    }
    const testing_support::PngChunk header = testing_support::png_chunks(big_png).front();
    const std::uint32_t crc = testing_support::png_chunk_crc(header);
    for (int i = 0; i < 4; ++i)
        big_png[std::size_t(29 + i)] = std::uint8_t(crc >> (24 - 8 * i));
    Bytes big_bmp = testing_support::gray_bmp(testing_support::gray_map(2, 2, [](int, int) { return std::uint8_t(9); }));
    for (const int at : {18, 22}) {  // the info header's width and height, low byte first
        big_bmp[std::size_t(at)] = 0;
        big_bmp[std::size_t(at) + 1] = 0x20;
        big_bmp[std::size_t(at) + 2] = 0;
        big_bmp[std::size_t(at) + 3] = 0;
    }
    Bytes cut = testing_support::gray_png(map_.levels, 640, 480, 8);
    cut.resize(200);
    struct Case {
        const char* name;
        Bytes map;
        std::string said;  // besides the file's name
    };
    const Case cases[]{
        {"nic.png", {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'},
         "Bitmap image is not valid (not a BMP, PNG, JPEG, WebP, TIFF or GIF picture).\n"},
        {"prazdna.bmp", {}, "Bitmap image is not valid (the file is empty).\n"},
        {"fotka.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0}, "JPEG image is not valid (no frame header)."},
        {"sken.tif", {'I', 'I', '*', 0, 8, 0, 0, 0}, "Stream read error (the file ends in its TIFF data)."},
        {"obraz.j2k", {0xFF, 0x4F, 0xFF, 0x51, 0, 0x2F},
         "Bitmap image is not valid (JPEG 2000 data; BMP, PNG, JPEG, WebP, TIFF and GIF pictures are read)."},
        {"useknuta.png", cut, "the file ends in its PNG data"},
        {"velka.png", big_png, "PNG image is too large (8192 x 8192 pixels, more than the 16777216 allowed)."},
        {"velka.bmp", big_bmp, "8192 x 8192 pixels, more than the 16777216 allowed"},
    };
    const Bytes existing{'s', 't', 'a', 'r', 'e'};
    std::vector<std::string> files{"hloubka.bmp", "out.bmp", "vzor.bmp"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string map = write(c.name, c.map);
        const std::string out = write("out.bmp", existing);
        const Outcome outcome = run_converter({"-q", "--size", "3840x2160", map, pattern_, out});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err.rfind("kovrel-convert: " + map + ": ", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(c.said), std::string::npos) << outcome.err;
        EXPECT_EQ(read_bytes(out), existing);
        // Nothing else written beside it either.
        files.push_back(c.name);
        std::ranges::sort(files);
        EXPECT_EQ(folder_.entries(), files);
    }
}

// A depth map that cannot be opened says why in the same words with --fit
// as without, once named, in one picture and in a batch alike.
TEST_F(SizedTest, MapsThatCannotBeOpenedSayWhyAsWithoutFit)
{
    const std::string missing = file("chybi.png");
    const std::string folder = file("slozka");
    std::filesystem::create_directory(folder);
    const struct {
        std::string map;
        std::string said;
    } cases[]{
        {missing, "kovrel-convert: " + missing + ": File not found.\n"},
        {folder, "kovrel-convert: " + folder + ": File access denied (it is a folder).\n"},
    };
    for (const auto& c : cases) {
        for (const char* fit : {"--invert", "--fit"}) {
            SCOPED_TRACE(c.map + " " + fit);
            const Outcome one = run_converter({fit, c.map, pattern_, file("out.bmp")});
            EXPECT_EQ(one.status, 1);
            EXPECT_EQ(one.err, c.said);
            const Outcome batch = run_converter({"-q", fit, "-p", pattern_, "-o", file("vystup"), c.map});
            EXPECT_EQ(batch.status, 1);
            EXPECT_EQ(batch.err, c.said);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(file("out.bmp")));
}

} // namespace

// Maps of the most extreme shapes, and an interlaced one of the most pixels,
// fitted both ways under an address-space limit that holding per-pixel
// tables of the long axis, a row of it at four bytes a pixel, or the whole
// decoded interlaced picture would break, and a CPU-time limit that
// scaling every source row to the output's width would: what is held and
// done follows the output (plus the even rows of an interlaced map).
TEST_F(SizedTest, MapsOfAnyShapeAreFittedInWorkAndMemoryThatFollowTheOutput)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers reserve more address space than the limit gives.
    const std::optional<rlim_t> address_space_limit;
#else
    const std::optional<rlim_t> address_space_limit = rlim_t{96} << 20;
#endif
    constexpr int long_side = 1 << 24;  // as many pixels as a map may have
    // RGBA 0x4000, 0x8000, 0xC000: luma 30467.69 of 65535, level 118.55.
    testing_support::PngFields colour{4096, 4096, 16, 6, {}, {}, true};
    colour.rows.reserve(std::size_t{4096} * 4096 * 8);
    for (int i = 0; i < 4096 * 4096; ++i)
        colour.rows.insert(colour.rows.end(), {0x40, 0x00, 0x80, 0x00, 0xC0, 0x00, 0xFF, 0xFF});
    struct Map {
        const char* what;
        std::string file;
        std::uint8_t level;
        // Where the whole map lies in a 640 x 480 output with its aspect kept.
        int left, top, right, bottom;
    };
    const Map maps[] = {
        {"1 x 16777216", write("tall.png", testing_support::gray_png(std::vector<std::uint8_t>(long_side, 128), 1, long_side, 8)),
         128, 319, 0, 320, 480},
        {"16777216 x 1", write("wide.png", testing_support::gray_png(std::vector<std::uint8_t>(long_side, 64), long_side, 1, 8)),
         64, 0, 239, 640, 240},
        {"4096 x 4096 interlaced 16-bit RGBA", write("colour.png", testing_support::png_bytes(colour)), 119, 80, 0, 560, 480},
    };
    colour.rows = {};
    for (const Map& map : maps) {
        for (const bool stretch : {false, true}) {
            SCOPED_TRACE(std::string(map.what) + (stretch ? " stretched" : " with its aspect kept"));
            const GrayMap expected = testing_support::gray_map(640, 480, [&](int x, int y) {
                const bool inside = stretch || (x >= map.left && x < map.right && y >= map.top && y < map.bottom);
                return inside ? map.level : std::uint8_t(0);
            });
            ConverterRun run;
            run.arguments = {stretch ? "--fit=stretch" : "--fit", map.file, pattern_, file("out.bmp")};
            run.address_space_limit = address_space_limit;
            run.cpu_seconds_limit = 20;
            const Outcome outcome = run_converter(run);
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(outcome.err, "");
            EXPECT_EQ(picture::load_picture_file(file("out.bmp")), classic(expected));
        }
    }
}

// Maps refused for their size under the largest poster: the poster's
// picture (16384 x 4096, 256 MiB) is never made for them, not even beside
// the reading of the header that refuses them. Under an address-space limit
// the run could not show it, a picture that fails to be made being no
// failure of the map's, so the process's peak resident set says it, beside
// that of the same refusal under the classic size, where no picture is
// made beside the reading: a child's peak counts the pages it shared with
// the test before it started the converter.
TEST_F(SizedTest, MapsRefusedForTheirSizeCostNoPosterPicture)
{
    testing_support::BmpFields huge_bmp;
    huge_bmp.width = huge_bmp.height = 100000;
    huge_bmp.bits_per_pixel = 8;
    for (std::uint32_t level = 0; level < 256; ++level)
        huge_bmp.palette.push_back(level * 0x010101u);
    huge_bmp.pixels = Bytes(1024, 0);
    struct Case {
        const char* name;
        Bytes map;
        std::string said;  // besides the file's name
    };
    const Case cases[]{
        {"velka.png", testing_support::png_bytes({16384, 16384, 8, 0, Bytes(200, 0), {}}),
         "PNG image is too large (16384 x 16384 pixels, more than the 16777216 allowed).\n"},
        {"velka.bmp", testing_support::bmp_bytes(huge_bmp),
         "Bitmap image is not valid (100000 x 100000 pixels, more than the 16777216 allowed).\n"},
    };
    constexpr long poster_kib = 16384L * 4096 * 4 / 1024;
    for (const Case& c : cases) {
        for (const char* how : {"--fit", "--symmetric"}) {
            SCOPED_TRACE(std::string(c.name) + " " + how);
            const auto refused = [&](const char* size) {
                ConverterRun run;
                run.arguments = {"-q", "--size", size, how, write(c.name, c.map), pattern_, file("out.bmp")};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
                run.address_space_limit = rlim_t{1} << 30;  // room for the poster, were it made
#endif
                const Outcome outcome = run_converter(run);
                EXPECT_EQ(outcome.status, 1);
                EXPECT_EQ(outcome.err, "kovrel-convert: " + file(c.name) + ": " + c.said);
                return outcome.peak_resident_kib;
            };
            const long classic = refused("640x480");
            EXPECT_LT(refused("16384x4096"), classic + poster_kib / 4);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(file("out.bmp")));
}

// Posters through the whole process, written as PNG: where the map has the
// output's size its levels are only rounded, elsewhere it is scaled; the
// pixels are the plain rules' either way, whatever the size and bit depth.
TEST_F(SizedTest, PostersFollowThePlainRulesWhereTheFitIsSkippedAndWhereNot)
{
    struct Case {
        const char* what;
        int width, height;  // the output's
        int enlarged;       // the map is the output's size times this
        int bit_depth;
        bool invert = false;
    };
    const Case cases[] = {
        {"the output's size, 16 bits", 1280, 720, 1, 16},
        {"the output's size, 8 bits", 1000, 301, 1, 8},
        {"the output's size, inverted", 1280, 720, 1, 16, true},
        {"twice the output's size", 1280, 720, 2, 16},
        {"a wide poster", 5120, 64, 1, 16},
        {"twice that", 5120, 64, 2, 8},
        {"twice a wider one, its rows read in parts", 10240, 64, 2, 16},
        // Large enough that the picture is made ready while the map is read.
        {"a large poster of the output's size", 2560, 1024, 1, 16},
        {"a large poster from twice its size", 2560, 1024, 2, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 16-bit samples 257 v + r, |r| < 128: each rounds to v, and a
        // 2 x 2 block of them averages to it too.
        const auto level = [&](int x, int y) { return std::uint8_t((x / 5 + 3 * y + x * y / 97) % 256); };
        const auto sample = [&](int x, int y) {
            const int v = level(x / c.enlarged, y / c.enlarged);
            const int r = (x + 2 * y) % 3 * 60 - 60;
            return std::uint16_t(std::clamp(257 * v + r, 0, 65535));
        };
        const int map_width = c.width * c.enlarged, map_height = c.height * c.enlarged;
        const Bytes map_bytes = c.bit_depth == 16 ? testing_support::gray16_png(map_width, map_height, sample)
                                                  : testing_support::gray_png(testing_support::gray_map(map_width, map_height, [&](int x, int y) {
                                                        return level(x / c.enlarged, y / c.enlarged);
                                                    }).levels, std::uint32_t(map_width), std::uint32_t(map_height), 8);
        const GrayMap levels = testing_support::gray_map(c.width, c.height, [&](int x, int y) {
            return std::uint8_t(c.invert ? 255 - level(x, y) : level(x, y));
        });
        const double f = c.width / 640.0;
        const auto round = [](double v) { return int(std::floor(v + 0.5)); };
        stereo::TilePicture tile{round(60 * f), round(40 * f), {}};
        for (int y = 0; y < tile.height; ++y) {
            for (int x = 0; x < tile.width; ++x)
                tile.pixels.push_back(pattern_picture_.pixel(int(std::floor(x / f)), int(std::floor(y / f))));
        }
        const std::vector<std::uint32_t> expected
            = testing_support::plain_stereogram(c.width, c.height, false, tile, {levels.width, levels.height, levels.levels});
        std::vector<std::string> arguments{"--size", std::to_string(c.width) + "x" + std::to_string(c.height)};
        if (c.invert)
            arguments.push_back("--invert");
        arguments.insert(arguments.end(), {write("plakat.png", map_bytes), pattern_});
        // As a PNG on every core, and as a BMP on three, a large poster's
        // rows written as they are drawn.
        for (const char* out_name : {"plakat-out.png", "plakat-out.bmp"}) {
            SCOPED_TRACE(out_name);
            std::vector<std::string> run = arguments;
            if (std::string(out_name).ends_with(".bmp"))
                run.insert(run.begin(), {"-j", "3"});
            run.push_back(file(out_name));
            const Outcome outcome = run_converter(run);
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            const picture::Raster out = std::string(out_name).ends_with(".png")
                ? testing_support::decode_rgb_png(read_bytes(file(out_name)))
                : picture::load_picture_file(file(out_name));
            ASSERT_EQ(out.width(), c.width);
            ASSERT_EQ(out.height(), c.height);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.data()));
        }
    }
}

// A poster's BMP is written as its rows are drawn, while its map is still
// being read; the file is kept as any other once whole. What goes wrong on
// either side is said as for a file written whole, and leaves the old file
// as it was and nothing beside it.
TEST_F(SizedTest, APostersBmpWrittenAsItsRowsAreDrawnIsKeptOnlyWhole)
{
    const int width = 2560, height = 1024;  // 10 MiB: a poster
    const Bytes map_bytes = testing_support::gray16_png(width, height, [](int x, int y) {
        return std::uint16_t((x * 37 + y * 101 + x * y / 13) % 65536);
    });
    const std::string map = write("plakat.png", map_bytes);
    Bytes cut = map_bytes;
    cut.resize(cut.size() / 2);
    const std::string cut_map = write("useknuta.png", cut);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // The picture written whole, on one thread, as the yardstick.
    ASSERT_EQ(run_converter({"-j", "1", "--symmetric", "--size", size, map, pattern_, file("whole.png")}).status, 0);
    const picture::Raster whole = picture::load_picture_file(file("whole.png"));
    const Bytes old{'s', 't', 'a', 'r', 'e'};
    struct Case {
        const char* what;
        std::string map, out;
        std::optional<rlim_t> file_size_limit;
        int status;
        std::string said;  // "": the picture is written
    };
    const Case cases[]{
        {"a new file", map, file("novy.bmp"), {}, 0, ""},
        {"a file replaced", map, file("stary.bmp"), {}, 0, ""},
        {"standard output", map, "-", {}, 0, ""},
        {"a full disk", map, file("stary.bmp"), rlim_t{1} << 20, 1, file("stary.bmp") + ": Stream write error.\n"},
        {"a missing folder", map, file("pryc/novy.bmp"), {}, 1, "Cannot create file " + file("pryc/novy.bmp") + ".\n"},
        {"a map cut in its rows", cut_map, file("stary.bmp"), {}, 1, cut_map + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("stary.bmp", old);
        std::filesystem::remove(file("novy.bmp"));
        ConverterRun run;
        run.arguments = {"-q", "-j", "4", "--symmetric", "--size", size, c.map, pattern_, c.out};
        run.file_size_limit = c.file_size_limit;
        const Outcome outcome = run_converter(run);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        if (c.status == 0) {
            EXPECT_EQ(outcome.err, "");
            const Bytes written = c.out == "-" ? outcome.out : read_bytes(c.out);
            EXPECT_EQ(written, picture::encode_bmp(whole));
        } else {
            EXPECT_EQ(outcome.err.rfind("kovrel-convert: " + c.said, 0), 0u) << outcome.err;
            EXPECT_EQ(read_bytes(file("stary.bmp")), old);
        }
        std::vector<std::string> expected_left{"hloubka.bmp", "plakat.png", "stary.bmp", "useknuta.png", "vzor.bmp", "whole.png"};
        if (c.status == 0 && c.out == file("novy.bmp"))
            expected_left.insert(expected_left.begin() + 1, "novy.bmp");
        EXPECT_EQ(folder_.entries(), expected_left);
    }
}
