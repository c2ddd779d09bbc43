// --symmetric, --oversample, --dpi, --dots and --scale-pattern through the
// real kovrel-convert: the pictures against the renderer's own rows drawn
// from the same map, in single pictures, batches and animations; values
// out of range; and where the dots land.
#include "animations.h"
#include "converter_run.h"
#include "depth_maps.h"
#include "png_bytes.h"
#include "scenes.h"
#include "temp_folder.h"

#include "picture/bmp_writer.h"
#include "picture/picture_file.h"
#include "stereo/convergence_dots.h"
#include "stereo/random_dots.h"
#include "stereo/symmetric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace converter_testing;
using testing_support::TempFolder;

class SymmetricTest : public ::testing::Test {
protected:
    SymmetricTest()
    {
        const stereo::DepthLevels sphere = testing_support::scene_depth(testing_support::Scene::sphere, 640, 480);
        sphere_ = sphere.samples;
        map_ = folder_.write("koule.png", testing_support::gray_png(sphere_, 640, 480, 8));
    }

    // The picture the renderer draws of the levels with random dots.
    static picture::Raster expected(const std::vector<std::uint8_t>& levels, int width, int height, int q,
                                    std::optional<int> dpi = std::nullopt)
    {
        const stereo::SymmetricGeometry g = stereo::symmetric_geometry({width, height}, q, dpi);
        const stereo::DepthLevels depth{width, height, levels};
        picture::Raster picture = picture::Raster::unset(width, height);
        stereo::render_symmetric_rows({picture.data(), width, height, width}, g,
                                      stereo::random_dot_tile(g.tile_width, g.tile_height), depth, 0, height);
        return picture;
    }

    picture::Raster converted(std::vector<std::string> arguments, const std::string& name = "out.bmp")
    {
        const std::string output = folder_.file(name);
        arguments.push_back(output);
        const Outcome outcome = run_converter(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        return outcome.status == 0 ? picture::load_picture_file(output) : picture::Raster{};
    }

    TempFolder folder_;
    std::vector<std::uint8_t> sphere_;
    std::string map_;
};

TEST_F(SymmetricTest, DrawsTheRenderersPictureAtEverySizeAndOnAnyNumberOfCores)
{
    const picture::Raster classic_size = expected(sphere_, 640, 480, 4);
    // The classic map, read as a picture.
    const std::string classic_map = folder_.write("koule.bmp", testing_support::depth_map_file([&](int x, int y) {
        return sphere_[std::size_t(y) * 640 + std::size_t(x)];
    }));
    EXPECT_EQ(converted({"--symmetric", "--random-dot", classic_map}), classic_size);
    EXPECT_EQ(converted({"--symmetric", "--random-dot", "-j", "1", map_}), classic_size);
    EXPECT_EQ(converted({"--symmetric", "--random-dot", "-j", "3", map_}), classic_size);
    EXPECT_EQ(converted({"--random-dot", "--symmetric", "--oversample", "1", "-j", "2", map_}), expected(sphere_, 640, 480, 1));
    // Another size, oversampling and dpi; the map of that size fitted as
    // it is, and its rows on several cores.
    const stereo::DepthLevels torus = testing_support::scene_depth(testing_support::Scene::torus, 1000, 700);
    const std::string torus_map = folder_.write("torus.png", testing_support::gray_png(torus.samples, 1000, 700, 8));
    EXPECT_EQ(converted({"--symmetric", "--random-dot", "--size", "1000x700", "--oversample=3", "--dpi", "96", "-j", "4",
                         torus_map}),
              expected(torus.samples, 1000, 700, 3, 96));
    // Without --symmetric --oversample is refused, and --dpi without a sized picture (below); and
    // --smooth changes nothing, the symmetric law being smooth already.
    EXPECT_EQ(converted({"--symmetric", "--smooth", "--random-dot", map_}), classic_size);
}

TEST_F(SymmetricTest, BadValuesAreNamedAndExitTwo)
{
    struct Case {
        std::vector<std::string> options;
        std::string complaint;
    };
    const std::string oversample = "kovrel-convert: --oversample needs a whole number of virtual pixels an output pixel from 1 to 8, not '";
    const std::string dpi = "kovrel-convert: --dpi needs a whole number of pixels an inch from 50 to 1200, not '";
    const std::vector<Case> cases{
        {{"--symmetric", "--oversample", "0"}, oversample + "0'"},
        {{"--symmetric", "--oversample=9"}, oversample + "9'"},
        {{"--symmetric", "--oversample", "x"}, oversample + "x'"},
        {{"--symmetric", "--oversample", "4.5"}, oversample + "4.5'"},
        {{"--symmetric", "--oversample="}, oversample + "'"},
        {{"--symmetric", "--dpi", "49"}, dpi + "49'"},
        {{"--symmetric", "--dpi=1201"}, dpi + "1201'"},
        {{"--symmetric", "--dpi", "96dpi"}, dpi + "96dpi'"},
        {{"--symmetric", "--dpi", "-96"}, dpi + "-96'"},
        {{"--oversample", "2"}, "kovrel-convert: --oversample belongs to the symmetric rendering: give --symmetric with it"},
        {{"--dpi", "96"}, "kovrel-convert: --dpi belongs to a sized picture: give --fit, --size or --symmetric with it"},
        {{"--symmetric=yes"}, "kovrel-convert: option '--symmetric' takes no value"},
        {{"--symmetric", "--oversample"}, "kovrel-convert: option '--oversample' needs a value"},
    };
    const std::string output = folder_.file("never.bmp");
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--random-dot", map_, output});
        if (c.options.back() == "--oversample")
            arguments = {"--random-dot", map_, output, "--symmetric", "--oversample"};
        const Outcome outcome = run_converter(arguments);
        EXPECT_EQ(outcome.status, 2) << c.complaint;
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.complaint);
        EXPECT_NE(outcome.err.find("usage: kovrel-convert"), std::string::npos) << c.complaint;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.complaint;
    }
}

// The dots are the only change, in the top rows: two discs, black inside a
// white rim, their centres one far plane's separation apart around the
// middle; and so in every mode.
TEST_F(SymmetricTest, DotsSitOneFarSeparationApartAboveTheMiddle)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int width;
        double far_separation;
        int tile_height;
    };
    const std::vector<Case> cases{
        {"classic", {}, 640, 68, 40},
        {"sized", {"--size", "1280x720"}, 1280, 136, 80},
        {"symmetric at 96 dpi", {"--symmetric", "--size", "1920x1080", "--dpi", "96"}, 1920, 120, 71},
        {"symmetric at 1000 columns", {"--symmetric", "--size", "1000x600"}, 1000, 68 * 1000 / 640.0, 63},
    };
    const std::string classic_map = folder_.write("koule.bmp", testing_support::depth_map_file([&](int x, int y) {
        return sphere_[std::size_t(y) * 640 + std::size_t(x)];
    }));
    // A pattern with neither black nor white in it, nor in its means.
    picture::Raster muted = picture::Raster::unset(60, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x)
            muted.set_pixel(x, y, 0xFF000000u | std::uint32_t(40 + 3 * x) << 16 | std::uint32_t(30 + 4 * y) << 8 | 0x80u);
    }
    const std::string pattern = folder_.write("tlumeny.bmp", picture::encode_bmp(muted));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"-q", classic_map, pattern});
        const picture::Raster plain = converted(arguments, "plain.bmp");
        arguments.insert(arguments.begin(), "--dots");
        const picture::Raster dotted = converted(arguments, "dotted.bmp");
        ASSERT_EQ(dotted.width(), c.width);
        // The pictures differ only where the dots are black or white; the
        // black pixels' centre on each side.
        double sum_x[2] = {0, 0};
        double sum_y[2] = {0, 0};
        int blacks[2] = {0, 0};
        int lowest_change = -1;
        for (int y = 0; y < dotted.height(); ++y) {
            for (int x = 0; x < dotted.width(); ++x) {
                const std::uint32_t colour = dotted.pixel(x, y);
                const bool dot = colour == stereo::dot_black || colour == stereo::dot_white;
                ASSERT_EQ(dot, colour != plain.pixel(x, y)) << x << ", " << y;
                if (!dot)
                    continue;
                lowest_change = std::max(lowest_change, y);
                const int side = x < c.width / 2 ? 0 : 1;
                if (colour == stereo::dot_black) {
                    sum_x[side] += x + 0.5;
                    sum_y[side] += y + 0.5;
                    ++blacks[side];
                }
            }
        }
        ASSERT_GT(blacks[0], 4);
        ASSERT_EQ(blacks[0], blacks[1]);
        const double left = sum_x[0] / blacks[0];
        const double right = sum_x[1] / blacks[1];
        EXPECT_NEAR(right - left, c.far_separation, 0.5);
        EXPECT_NEAR((left + right) / 2, c.width / 2.0, 0.5);
        EXPECT_NEAR(sum_y[0] / blacks[0], sum_y[1] / blacks[1], 1e-9);
        // About a quarter of the tile's height across, in the top rows.
        EXPECT_NEAR(2 * std::sqrt(blacks[0] / M_PI), c.tile_height / 4.0, c.tile_height / 8.0);
        EXPECT_LT(lowest_change, c.tile_height);
    }
}

// A batch and an animation make each picture as a single conversion does.
TEST_F(SymmetricTest, BatchesAndAnimationsTakeTheOptionsForEveryFrame)
{
    const stereo::DepthLevels ramp = testing_support::scene_depth(testing_support::Scene::ramp, 640, 480);
    const std::string ramp_map = folder_.write("rampa.png", testing_support::gray_png(ramp.samples, 640, 480, 8));
    const std::vector<std::string> options{"--symmetric", "--oversample", "2", "--dots", "--random-dot=3"};
    std::vector<picture::Raster> singles;
    for (const std::string& map : {map_, ramp_map}) {
        std::vector<std::string> arguments = options;
        arguments.push_back(map);
        singles.push_back(converted(arguments, "single.bmp"));
    }
    std::vector<std::string> batch = options;
    batch.insert(batch.end(), {"-o", folder_.file("davka"), map_, ramp_map});
    const Outcome batched = run_converter(batch);
    ASSERT_EQ(batched.status, 0) << batched.err;
    EXPECT_EQ(picture::load_picture_file(folder_.file("davka/koule.bmp")), singles[0]);
    EXPECT_EQ(picture::load_picture_file(folder_.file("davka/rampa.bmp")), singles[1]);

    for (const char* name : {"anim.webp", "anim.gif"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> animation = options;
        animation.insert(animation.end(), {"--animate", folder_.file(name), map_, ramp_map});
        const Outcome outcome = run_converter(animation);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        const testing_support::Bytes bytes = testing_support::read_bytes(folder_.file(name));
        const auto decoded = std::string(name).ends_with(".gif") ? testing_support::decode_gif(bytes)
                                                                 : testing_support::decode_webp(bytes);
        ASSERT_EQ(decoded.frames.size(), 2u);
        // Black and white dots averaged in pairs: black, gray and white, all kept.
        EXPECT_EQ(decoded.frames[0], singles[0]);
        EXPECT_EQ(decoded.frames[1], singles[1]);
    }
}

// A GIF of a pattern whose means are too many for its palette: each pixel
// the nearest of the colours kept, and a note says so.
TEST_F(SymmetricTest, AGifOfManyBlendsTakesTheNearestColours)
{
    const std::string pattern = folder_.write("vzor.bmp", picture::encode_bmp(colourful_pattern(60, 40)));
    const Outcome outcome = run_converter({"--symmetric", "--animate", folder_.file("a.gif"), "-p", pattern, map_});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("note: the means of the tile's colours that --symmetric draws are more than a GIF holds"),
              std::string::npos)
        << outcome.err;
    const auto decoded = testing_support::decode_gif(testing_support::read_bytes(folder_.file("a.gif")));
    ASSERT_EQ(decoded.frames.size(), 1u);
    const picture::Raster single = converted({"--symmetric", map_, pattern});
    // Each pixel is one of the palette's, and near the single picture's.
    int far = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t a = decoded.frames[0].pixel(x, y);
            const std::uint32_t b = single.pixel(x, y);
            int distance = 0;
            for (int c = 0; c < 3; ++c)
                distance = std::max(distance, std::abs(int(a >> (8 * c) & 0xFFu) - int(b >> (8 * c) & 0xFFu)));
            far += distance > 64;
        }
    }
    EXPECT_LT(far, 640 * 480 / 20);
    EXPECT_EQ(run_converter({"-q", "--symmetric", "--animate", folder_.file("b.gif"), "-p", pattern, map_}).err, "");
}

// --scale-pattern scales the whole pattern to the tile; without it a larger
// pattern gives its top-left block, with a warning that -q silences.
TEST_F(SymmetricTest, ScalePatternScalesTheWholePattern)
{
    const picture::Raster small = colourful_pattern(60, 40);
    picture::Raster large = picture::Raster::unset(180, 120);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 180; ++x)
            large.set_pixel(x, y, small.pixel(x / 3, y / 3));
    }
    const std::string small_file = folder_.write("small.bmp", picture::encode_bmp(small));
    const std::string large_file = folder_.write("large.bmp", picture::encode_bmp(large));
    const std::string classic_map = folder_.write("koule.bmp", testing_support::depth_map_file([&](int x, int y) {
        return sphere_[std::size_t(y) * 640 + std::size_t(x)];
    }));
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{}, {"--size", "1280x720"}, {"--symmetric"}, {"--symmetric", "--dpi", "150"}}) {
        const auto with = [&](std::vector<std::string> more) {
            more.insert(more.begin(), mode.begin(), mode.end());
            return more;
        };
        const picture::Raster scaled = converted(with({"--scale-pattern", classic_map, large_file}));
        if (mode.empty()) {
            // At 640 the large pattern scaled to the tile is the small one.
            EXPECT_EQ(scaled, converted(with({classic_map, small_file}), "plain.bmp"));
        } else {
            // Elsewhere it is not its top-left block.
            EXPECT_NE(scaled, converted(with({"-q", classic_map, large_file}), "cut.bmp"));
        }
    }
    const Outcome warned = run_converter({classic_map, large_file, folder_.file("cut.bmp")});
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.err, "kovrel-convert: warning: " + large_file
                              + " is 180 x 120, larger than the 60 x 40 tile; only its top-left block is used "
                                "(--scale-pattern scales the whole pattern to the tile)\n");
    EXPECT_EQ(run_converter({"-q", classic_map, large_file, folder_.file("cut.bmp")}).err, "");
    EXPECT_EQ(run_converter({"--scale-pattern", classic_map, large_file, folder_.file("cut.bmp")}).err, "");
    // The tile follows --dpi: 150 an inch makes it round(60 * 187.5 / 68) x round(40 * 187.5 / 68).
    const Outcome at_dpi = run_converter({"--symmetric", "--dpi", "150", classic_map, small_file, folder_.file("d.bmp")});
    EXPECT_EQ(at_dpi.err, "");
    const Outcome larger_at_dpi = run_converter({"--symmetric", "--dpi", "150", classic_map, large_file, folder_.file("d.bmp")});
    EXPECT_EQ(larger_at_dpi.err, "kovrel-convert: warning: " + large_file
                                     + " is 180 x 120, larger than the 165 x 110 tile; only its top-left block is used "
                                       "(--scale-pattern scales the whole pattern to the tile)\n");
}

} // namespace
