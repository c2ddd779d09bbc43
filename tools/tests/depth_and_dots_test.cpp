// --depth, --dpi in every sized mode and --dot-colours through the real
// kovrel-convert: the pictures against the renderers' own drawn from the
// same map, in single pictures, batches and animations; the warning of a
// far plane wider than the eyes; values out of range and options without
// their mode.
#include "animations.h"
#include "converter_run.h"
#include "png_bytes.h"
#include "scenes.h"
#include "temp_folder.h"

#include "picture/picture_file.h"
#include "stereo/random_dots.h"
#include "stereo/sized_conversion.h"
#include "stereo/symmetric.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace converter_testing;
using testing_support::Scene;
using testing_support::TempFolder;

// A test gets a fresh folder with one 1000 x 700 torus map in it. The converter's file is compared
// with a picture that the renderers draw here from the same depth levels, so what is tested is how
// the options reach them.
class DepthAndDotsTest : public ::testing::Test {
protected:
    DepthAndDotsTest()
        : torus_(testing_support::scene_depth(Scene::torus, 1000, 700)),
          torus_map_(folder_.write("torus.png", testing_support::gray_png(torus_.samples, 1000, 700, 8)))
    {
    }

    // The arguments are taken by value, since the output path is appended. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value; after a failed run the empty raster
    // makes the caller's comparison fail. A warning on standard error counts as a failure too.
    picture::Raster converted(std::vector<std::string> arguments, const std::string& name = "out.bmp")
    {
        const std::string output = folder_.file(name);
        arguments.push_back(output);
        const Outcome outcome = run_converter(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        return outcome.status == 0 ? picture::load_picture_file(output) : picture::Raster{};
    }

    // What the renderers draw of the torus at 1000 x 700, its own size.
    picture::Raster symmetric(int q, std::optional<int> dpi, std::optional<int> depth, int colours = 2) const
    {
        // The depth is in thousandths: the tests pair --depth 0.05 with 50 and .9 with 900, and
        // nullopt with the option left out. The tile's 1 matches --random-dot without a number,
        // and q is 4 when --oversample is absent.
        const stereo::SymmetricGeometry g = stereo::symmetric_geometry({1000, 700}, q, dpi, depth);
        picture::Raster picture = picture::Raster::unset(1000, 700);
        stereo::render_symmetric_rows({picture.data(), 1000, 700, 1000}, g,
                                      stereo::random_dot_tile(g.tile_width, g.tile_height, 1, colours), torus_, 0, 700);
        return picture;
    }
    picture::Raster sized(std::optional<int> dpi, int colours = 2, bool smooth = false) const
    {
        const stereo::Geometry g = stereo::geometry_for({1000, 700}, smooth, dpi);
        picture::Raster picture = picture::Raster::unset(1000, 700);
        stereo::render_stereogram({picture.data(), 1000, 700, 1000}, g,
                                  stereo::random_dot_tile(g.tile_width, g.tile_height, 1, colours), torus_);
        return picture;
    }

    // The order of these members matters: they are initialised in it, and torus_map_ is written
    // into folder_ from the samples of torus_.
    TempFolder folder_;
    stereo::DepthLevels torus_;
    std::string torus_map_;
};

TEST_F(DepthAndDotsTest, TheDepthLawDrawsTheRenderersPicture)
{
    EXPECT_EQ(converted({"--symmetric", "--random-dot", "--size", "1000x700", "--depth", "0.5", torus_map_}),
              symmetric(4, std::nullopt, 500));
    // The smallest depth allowed, together with options that change the geometry. With -j 3 the
    // picture must equal the one symmetric() draws in a single call over rows 0 to 700.
    EXPECT_EQ(converted({"--symmetric", "--random-dot", "--size", "1000x700", "--depth=0.05", "--oversample", "2", "--dpi",
                         "96", "-j", "3", torus_map_}),
              symmetric(2, 96, 50));
    EXPECT_EQ(converted({"--symmetric", "--random-dot", "--size", "1000x700", "--depth", ".9", torus_map_}),
              symmetric(4, std::nullopt, 900));
    // Without it the linear law, as before.
    EXPECT_EQ(converted({"--symmetric", "--random-dot", "--size", "1000x700", torus_map_}), symmetric(4, std::nullopt, std::nullopt));
    // Guards the comparisons above: were both laws to draw the same picture, a converter that
    // ignored --depth would pass.
    EXPECT_NE(symmetric(4, std::nullopt, 500), symmetric(4, std::nullopt, std::nullopt));
}

TEST_F(DepthAndDotsTest, TheDpiSizesEverySizedMode)
{
    EXPECT_EQ(converted({"--random-dot", "--size", "1000x700", "--dpi", "96", torus_map_}), sized(96));
    EXPECT_EQ(converted({"--random-dot", "--fit", "--size", "1000x700", "--smooth", "--dpi=68", torus_map_}),
              sized(68, 2, true));
    EXPECT_EQ(converted({"--random-dot", "--size", "1000x700", torus_map_}), sized(std::nullopt));
    // Shows that 96 dpi changes this picture; otherwise an ignored --dpi would go unnoticed.
    EXPECT_NE(sized(96), sized(std::nullopt));
    EXPECT_EQ(converted({"--symmetric", "--random-dot", "--size", "1000x700", "--dpi", "300", torus_map_}),
              symmetric(4, 300, std::nullopt));
}

// Dots in N colours: each of them in its share of the picture, N = 2 the
// black and white picture byte for byte.
TEST_F(DepthAndDotsTest, DotsInManyColoursTakeTheirShares)
{
    // The number after --random-dot is the same for both files, so --dot-colours 2 is the one
    // difference between the two commands.
    const std::vector<std::string> plain{"--random-dot=7", "--size", "1000x700", torus_map_};
    std::vector<std::string> two = plain;
    two.insert(two.begin(), {"--dot-colours", "2"});
    const std::string plain_output = folder_.file("plain.png");
    const std::string two_output = folder_.file("two.png");
    ASSERT_EQ(run_converter({plain[0], plain[1], plain[2], plain[3], plain_output}).status, 0);
    std::vector<std::string> with_two = two;
    with_two.push_back(two_output);
    ASSERT_EQ(run_converter(with_two).status, 0);
    EXPECT_EQ(testing_support::read_bytes(two_output), testing_support::read_bytes(plain_output));

    for (const int count : {5, 16}) {
        const picture::Raster picture =
            converted({"--random-dot", "--dot-colours", std::to_string(count), "--size", "1000x700", torus_map_});
        EXPECT_EQ(picture, sized(std::nullopt, count));
        std::map<std::uint32_t, double> counted;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ++counted[picture.pixel(x, y)];
        // No colour beside the chosen ones may appear, so a picture with blended dots fails here.
        ASSERT_EQ(counted.size(), std::size_t(count));
        // For 5 colours the share is 1000 * 700 / 5 = 140000 pixels and the tolerance 49000, so
        // 91000 to 189000 pass; for 16 it is 43750, give or take 15312.5.
        const double share = double(picture.width()) * picture.height() / count;
        for (const std::uint32_t colour : stereo::dot_colours(count)) {
            // The tile's dots repeat across the picture: about their shares in the tile.
            EXPECT_NEAR(counted[colour], share, 0.35 * share) << count << " colours, " << std::hex << colour;
        }
    }
    // Under --symmetric their means appear beside them.
    EXPECT_EQ(converted({"--symmetric", "--random-dot", "--dot-colours=3", "--size", "1000x700", "--depth", "0.3", torus_map_}),
              symmetric(4, std::nullopt, 300, 3));
}

TEST_F(DepthAndDotsTest, BatchesAndAnimationsTakeTheOptionsForEveryFrame)
{
    const stereo::DepthLevels ramp = testing_support::scene_depth(Scene::ramp, 1000, 700);
    const std::string ramp_map = folder_.write("rampa.png", testing_support::gray_png(ramp.samples, 1000, 700, 8));
    const std::vector<std::string> options{"--symmetric", "--depth", "0.4", "--dpi", "120", "--random-dot=3",
                                           "--dot-colours", "4", "--size", "1000x700"};
    std::vector<picture::Raster> singles;
    // Both singles go to the same file; converted() has loaded the first before the second run
    // overwrites it. singles[0] is the torus and singles[1] the ramp, the order in which batch and
    // frames are checked.
    for (const std::string& map : {torus_map_, ramp_map}) {
        std::vector<std::string> arguments = options;
        arguments.push_back(map);
        singles.push_back(converted(arguments, "single.bmp"));
    }
    std::vector<std::string> batch = options;
    // With -o the positional arguments are maps alone, and the outputs take their names from them:
    // torus.png becomes davka/torus.bmp. The test does not create davka itself.
    batch.insert(batch.end(), {"-o", folder_.file("davka"), torus_map_, ramp_map});
    const Outcome batched = run_converter(batch);
    ASSERT_EQ(batched.status, 0) << batched.err;
    EXPECT_EQ(picture::load_picture_file(folder_.file("davka/torus.bmp")), singles[0]);
    EXPECT_EQ(picture::load_picture_file(folder_.file("davka/rampa.bmp")), singles[1]);

    // A GIF's palette holds the four colours' means in fours, 35 of them, as a pattern's.
    for (const char* name : {"anim.webp", "anim.gif"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> animation = options;
        animation.insert(animation.end(), {"--animate", folder_.file(name), torus_map_, ramp_map});
        const Outcome outcome = run_converter(animation);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        const testing_support::Bytes bytes = testing_support::read_bytes(folder_.file(name));
        const auto decoded = std::string(name).ends_with(".gif") ? testing_support::decode_gif(bytes)
                                                                 : testing_support::decode_webp(bytes);
        ASSERT_EQ(decoded.frames.size(), 2u);
        // Four dots drawn with repetition from four colours give 7 * 6 * 5 / 6 = 35 mixtures,
        // under the 256 entries of a GIF palette, so the GIF too can be held to the single
        // pictures pixel by pixel.
        EXPECT_EQ(decoded.frames[0], singles[0]);
        EXPECT_EQ(decoded.frames[1], singles[1]);
    }
}

// Without --dpi, a far plane wider than 240 pixels is said, and how wide;
// not with -q, nor with a dpi, nor below it.
TEST_F(DepthAndDotsTest, AFarPlaneWiderThanTheEyesIsSaid)
{
    // A map at level 0 throughout, as wide as the widest output and 40 rows high to keep the
    // pictures small.
    const stereo::DepthLevels flat{4032, 40, std::vector<std::uint8_t>(4032 * 40, 0)};
    const std::string wide_map = folder_.write("wide.png", testing_support::gray_png(flat.samples, 4032, 40, 8));
    const std::string output = folder_.file("wide.bmp");
    struct Case {
        std::vector<std::string> options;
        bool said;
    };
    // The separation grows with the width: 212.5 pixels at 2000 give 212.5 * 4032 / 2000 = 428.4,
    // reported as 428. At 96 dpi 240 pixels are 2.5 inches, the eyes' 63.5 mm, and 428 are 113 mm.
    // At 2000 wide it stays below 240, so nothing is said.
    const std::vector<Case> cases{
        {{"--size", "4032x40"}, true},
        {{"--size", "4032x40", "--symmetric"}, true},
        {{"--size", "4032x40", "-q"}, false},
        {{"--size", "4032x40", "--dpi", "96"}, false},
        {{"--size", "2000x40"}, false},  // 212.5 pixels
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--random-dot", wide_map, output});
        const Outcome outcome = run_converter(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        if (c.said) {
            EXPECT_EQ(outcome.err, "kovrel-convert: warning: the far plane's separation is 428 pixels, 113 mm on a 96 dpi "
                                   "screen, wider than the eyes' 63.5 mm; --dpi sizes the separations for the screen or "
                                   "print it is seen on\n");
        } else {
            EXPECT_EQ(outcome.err, "") << c.options.back();
        }
    }
}

TEST_F(DepthAndDotsTest, BadValuesAndOptionsWithoutTheirModeAreNamedAndExitTwo)
{
    struct Case {
        std::vector<std::string> options;
        std::string complaint;
    };
    // Both texts stop after the opening quote; a case adds the value as it was given and the
    // closing quote.
    const std::string depth = "kovrel-convert: --depth needs a share of the viewing distance from 0.05 to 0.9, in at most "
                              "three decimals, not '";
    const std::string colours = "kovrel-convert: --dot-colours needs a whole number of colours from 2 to 256, not '";
    // 0.04, 0.91 and 257 lie just outside the ranges, 0.1234 has a fourth decimal and 0,5 a comma.
    // -0.5 begins with a dash yet must be taken as the value of --depth, not as an option. An
    // equals sign with nothing after it is an empty value. In the last case 1500 pixels at 1200
    // dpi are 1.25 inches, more than twice the 640 pixels of the picture's width.
    const std::vector<Case> cases{
        {{"--symmetric", "--depth", "0.04"}, depth + "0.04'"},
        {{"--symmetric", "--depth=0.91"}, depth + "0.91'"},
        {{"--symmetric", "--depth", "1"}, depth + "1'"},
        {{"--symmetric", "--depth", "0.1234"}, depth + "0.1234'"},
        {{"--symmetric", "--depth", "deep"}, depth + "deep'"},
        {{"--symmetric", "--depth", "-0.5"}, depth + "-0.5'"},
        {{"--symmetric", "--depth", "0,5"}, depth + "0,5'"},
        {{"--symmetric", "--depth="}, depth + "'"},
        {{"--dot-colours", "1"}, colours + "1'"},
        {{"--dot-colours", "257"}, colours + "257'"},
        {{"--dot-colours", "many"}, colours + "many'"},
        {{"--depth", "0.5"}, "kovrel-convert: --depth belongs to the symmetric rendering: give --symmetric with it"},
        {{"--dpi", "96"}, "kovrel-convert: --dpi belongs to a sized picture: give --fit, --size or --symmetric with it"},
        {{"--fit", "--dpi", "1200"},
         "kovrel-convert: at 1200 dpi the far plane's separation (1500 pixels) and the tile (1324 pixels) do not fit a "
         "picture 640 pixels wide"},
    };
    const std::string output = folder_.file("never.bmp");
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        // --random-dot is added to every case, so that --dot-colours has its mode and the value is
        // what is complained of.
        arguments.insert(arguments.end(), {"--random-dot", torus_map_, output});
        const Outcome outcome = run_converter(arguments);
        EXPECT_EQ(outcome.status, 2) << c.complaint;
        // The complaint is the first line of standard error; the usage text comes after it.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.complaint);
        EXPECT_NE(outcome.err.find("usage: kovrel-convert"), std::string::npos) << c.complaint;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.complaint;
    }
    // --dot-colours without random dots, given a pattern.
    const std::string pattern = folder_.write("vzor.png", testing_support::gray_png(std::vector<std::uint8_t>(60 * 40, 9), 60, 40, 8));
    // The pattern stands between map and output in place of --random-dot. The value 4 is within
    // range, so the missing mode is what has to be named.
    const Outcome outcome = run_converter({"--dot-colours", "4", torus_map_, pattern, output});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')),
              "kovrel-convert: --dot-colours belongs to random dots: give --random-dot with it");
    EXPECT_FALSE(std::filesystem::exists(output));
}

} // namespace
