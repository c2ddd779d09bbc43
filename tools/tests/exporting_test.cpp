// Pictures and animations made through the converter's library, as another
// program makes them (a map read and fitted once, the picture rendered from
// it, then saved), against the files kovrel-convert writes for the same
// options, byte for byte, and against its messages.
#include "converter_run.h"
#include "depth_maps.h"
#include "pixels.h"
#include "png_bytes.h"
#include "temp_folder.h"

#include "convert/conversion_job.h"
#include "convert/exporting.h"
#include "convert/fitted_map.h"
#include "convert/stereogram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace converter_testing;
using namespace kovrel::convert;
using testing_support::read_bytes;
using testing_support::TempFolder;

// One set of options as the command line gives them and as settings.
struct OptionSet {
    std::vector<std::string> arguments;
    // Has to say the same as the arguments, since nothing here derives one from the other.
    PictureSettings settings;
};

// What --size alone means: giving a size turns fit on as well.
PictureSettings sized(int width, int height)
{
    PictureSettings settings;
    settings.fit = true;
    settings.size = stereo::OutputSize{width, height};
    return settings;
}

// Sets all three switches on a copy, so a stretch chosen earlier is replaced by the default false.
PictureSettings with(PictureSettings settings, bool invert, bool smooth, bool stretch = false)
{
    settings.invert = invert;
    settings.smooth = smooth;
    settings.stretch = stretch;
    return settings;
}

class ExportTest : public ::testing::Test {
protected:
    ExportTest()
    {
        // A wide map and a tall one, so that a fit keeping the aspect leaves
        // margins, which --invert leaves at level 0; one a 16-bit PNG.
        wide_ = folder_.write("wide.bmp", testing_support::gray_bmp(testing_support::gray_map(500, 280, [](int x, int y) {
            // A cone of level 220 at the centre, falling to about 120 at radius 100, over a
            // diagonal ramp that repeats every 64 pixels. Fitted to 640x480, this 500x280 map
            // fills the width and leaves bands above and below; the 210x390 one fills the height
            // and leaves them at the sides.
            const double r = std::hypot(x - 250.0, y - 140.0);
            return static_cast<std::uint8_t>(r < 100 ? 220 - r : (x + y) % 64);
        })));
        tall_ = folder_.write("tall.png", testing_support::gray16_png(210, 390, [](int x, int y) {
            // Neighbours in a row differ by 97, less than the 256 of one 8-bit step, so the low
            // byte matters. The sum reaches 102352 and wraps at 65536.
            return static_cast<std::uint16_t>((x * 97 + y * 211) % 65536);
        }));
        pattern_ = folder_.write("pattern.bmp", testing_support::gray_bmp24(testing_support::gray_map(70, 45, [](int x, int y) {
            return static_cast<std::uint8_t>(x * 3 + y * 5);
        })));
    }

    // The converter's file for the options, and the library's.
    std::pair<testing_support::Bytes, testing_support::Bytes> both(const OptionSet& set, const std::string& map,
                                                                   const std::string& output)
    {
        std::vector<std::string> arguments = set.arguments;
        // Taken from the settings, not from the arguments: with a seed the command gets no pattern
        // and the maker a null pointer.
        const bool random_dots = set.settings.random_dot_seed.has_value();
        arguments.push_back(map);
        if (!random_dots)
            arguments.push_back(pattern_);
        arguments.push_back(folder_.file("convert-" + output));
        const Outcome run = run_converter(arguments);
        EXPECT_EQ(run.status, 0) << run.err;

        const picture::Raster pattern = load_pattern(pattern_);
        const StereogramMaker maker(set.settings, random_dots ? nullptr : &pattern, pattern_);
        const FittedDepthMap fitted = read_fitted_depth_map(map, set.settings);
        const std::optional<picture::Raster> picture = render_fitted(maker, fitted);
        EXPECT_TRUE(picture.has_value());
        // A failed EXPECT does not leave the function, so the optional is tested again before it
        // is used. format_for() gets the name whose ending the converter's output shares, and the
        // format set for --format, if there is one.
        if (picture)
            export_picture(folder_.file("library-" + output), *picture,
                           format_for(output, set.settings.format));
        return {read_bytes(folder_.file("convert-" + output)), read_bytes(folder_.file("library-" + output))};
    }

    TempFolder folder_;
    std::string wide_;
    std::string tall_;
    std::string pattern_;
};

TEST_F(ExportTest, APictureRenderedFromTheKeptMapIsTheConvertersFile)
{
    PictureSettings dots = with(sized(960, 540), true, false);
    dots.random_dot_seed = 7;
    PictureSettings plain_fit;
    plain_fit.fit = true;
    PictureSettings chosen_png = sized(700, 500);
    chosen_png.format = Format::png;
    const OptionSet sets[]{
        {{"--size", "640x480"}, sized(640, 480)},
        {{"--size", "1000x700", "--invert"}, with(sized(1000, 700), true, false)},
        {{"--size", "800x600", "--fit=stretch", "--smooth", "--invert"}, with(sized(800, 600), true, true, true)},
        {{"--size", "333x901", "--smooth"}, with(sized(333, 901), false, true)},
        {{"--size", "960x540", "--invert", "--random-dot=7"}, dots},
        {{"--fit", "--invert"}, with(plain_fit, true, false)},
        {{"--size", "700x500", "--format", "png"}, chosen_png},
    };
    int i = 0;
    for (const OptionSet& set : sets) {
        for (const std::string& map : {wide_, tall_}) {
            // i is even for the wide map and odd for the tall one, so each set writes one name
            // ending in .bmp and one in .png. The last set has i = 12 and 13: out12.bmp is written
            // under --format png, so there the format and the ending differ.
            const std::string output = "out" + std::to_string(i) + (i % 2 ? ".png" : ".bmp");
            ++i;
            const auto [converted, exported] = both(set, map, output);
            // Two empty files would count as equal, hence this check first.
            ASSERT_FALSE(converted.empty()) << set.arguments[0] << " " << map;
            // Compared inside EXPECT_TRUE, so that a failure names the options and the map instead
            // of printing bytes.
            EXPECT_TRUE(converted == exported) << set.arguments[0] << " " << set.arguments[1] << " " << map;
        }
    }
}

TEST_F(ExportTest, InvertAndSmoothChangedOnTheKeptMapAndTileGiveTheConvertersPictures)
{
    const picture::Raster pattern = load_pattern(pattern_);
    const PictureSettings base = sized(900, 640);
    // Made once, without invert or smooth, and used for the four pictures below. with_depth()
    // gives a maker with other switches while the pattern and the fitted map stay as they are, so
    // the kept map must not be inverted or smoothed already.
    const StereogramMaker maker(base, &pattern, pattern_);
    const FittedDepthMap fitted = read_fitted_depth_map(wide_, base);
    for (const bool invert : {false, true}) {
        for (const bool smooth : {false, true}) {
            std::vector<std::string> arguments{"--size", "900x640"};
            if (invert)
                arguments.push_back("--invert");
            if (smooth)
                arguments.push_back("--smooth");
            const std::string output = folder_.file("c.bmp");
            arguments.insert(arguments.end(), {wide_, pattern_, output});
            const Outcome run = run_converter(arguments);
            ASSERT_EQ(run.status, 0) << run.err;
            const std::optional<picture::Raster> picture = render_fitted(maker.with_depth(invert, smooth), fitted);
            ASSERT_TRUE(picture);
            export_picture(folder_.file("l.bmp"), *picture, Format::bmp);
            EXPECT_TRUE(read_bytes(output) == read_bytes(folder_.file("l.bmp"))) << invert << smooth;
        }
    }
}

TEST_F(ExportTest, AMapKeptAtItsOwnSizeIsTheConvertersPictureAtThatSize)
{
    PictureSettings settings;
    settings.fit = true;
    // With SizeFrom::map the output's size comes from the map: widening 210 to 320 makes the
    // height 390 * 320 / 210 = 594.3, kept as 594.
    const FittedDepthMap fitted = read_fitted_depth_map(tall_, settings, SizeFrom::map);
    // 210 wide is below the narrowest output: widened to 320, the aspect kept.
    ASSERT_EQ(fitted.levels.width, 320);
    ASSERT_EQ(fitted.levels.height, 594);
    EXPECT_EQ(fitted.map_width, 210);
    EXPECT_EQ(fitted.map_height, 390);
    // The maker is given the size the levels were fitted to; the same 320x594 goes to the
    // converter as --size below.
    settings.size = stereo::OutputSize{fitted.levels.width, fitted.levels.height};
    const picture::Raster pattern = load_pattern(pattern_);
    const std::optional<picture::Raster> picture = render_fitted(StereogramMaker(settings, &pattern, pattern_), fitted);
    ASSERT_TRUE(picture);
    export_picture(folder_.file("l.png"), *picture, Format::png);
    const Outcome run = run_converter({"--size", "320x594", tall_, pattern_, folder_.file("c.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(read_bytes(folder_.file("c.png")) == read_bytes(folder_.file("l.png")));
}

TEST_F(ExportTest, FilesThatCannotBeReadGiveTheConvertersMessages)
{
    const std::string folder = folder_.path().string();
    const std::string text = folder_.write("notes.bmp", {'h', 'e', 'l', 'l', 'o'});
    testing_support::Bytes cut = read_bytes(tall_);
    cut.resize(cut.size() / 2);
    const std::string short_png = folder_.write("short.png", cut);
    // Four ways to fail: no file, a folder, a file that is no picture, and a PNG cut to half its
    // length.
    for (const std::string& map : {folder_.file("missing.bmp"), folder, text, short_png}) {
        // Stays empty when nothing is thrown, which the assertion after the catch turns into a
        // failure.
        std::string message;
        try {
            read_fitted_depth_map(map, sized(640, 480));
        } catch (const std::exception& error) {
            message = failure_message(map, error);
        }
        ASSERT_FALSE(message.empty()) << map;
        // -q does not silence errors: the line is expected in full. Status 1 sets a file that
        // cannot be read apart from a wrong command line, which ends with 2.
        const Outcome run = run_converter({"-q", "--size", "640x480", map, pattern_, folder_.file("o.bmp")});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "kovrel-convert: " + message + "\n");
    }
    for (const std::string& pattern : {folder_.file("missing.bmp"), text}) {
        std::string message;
        try {
            load_pattern(pattern);
        } catch (const std::exception& error) {
            message = failure_message(pattern, error);
        }
        ASSERT_FALSE(message.empty()) << pattern;
        const Outcome run = run_converter({"--size", "640x480", wide_, pattern, folder_.file("o.bmp")});
        EXPECT_EQ(run.err, "kovrel-convert: " + message + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.file("o.bmp")));
}

// Adds six maps and a pattern of many colours to the folder. The base constructor runs first, so
// its wide, tall and pattern files are there too and count among the folder's entries.
class AnimationExportTest : public ExportTest {
protected:
    AnimationExportTest()
    {
        for (int i = 0; i < 6; ++i)
            maps_.push_back(folder_.write("frame" + std::to_string(i) + ".bmp",
                                          testing_support::depth_map_file([i](int x, int y) {
                                              // The cone's centre moves 60 pixels to the right per
                                              // frame, from x = 150 to 450, so frames in a wrong
                                              // order would show.
                                              const double r = std::hypot(x - 150.0 - 60 * i, y - 240.0);
                                              return static_cast<std::uint8_t>(r < 100 ? 200 - r : y / 4);
                                          })));
        // More colours than a GIF holds: the tile is reduced, with a note.
        many_colours_ = folder_.file("colours.bmp");
        // 60 * 40 = 2400 distinct colours, against the 256 of a GIF palette.
        testing_support::write_picture(many_colours_, colourful_pattern(60, 40));
    }

    StereogramMaker maker(const std::string& pattern) const
    {
        const picture::Raster picture = load_pattern(pattern);
        return StereogramMaker(settings_, &picture, pattern);
    }

    std::vector<std::string> maps_;
    std::string many_colours_;
    // The counterpart of --size 640x480 --invert, which the argument lists of these tests spell
    // out; a change here needs the same change there.
    PictureSettings settings_ = with(sized(640, 480), true, false);
};

TEST_F(AnimationExportTest, AGifAndAWebpAreTheConvertersBytes)
{
    struct Case {
        std::string name;
        Format format;
        picture::AnimationTiming timing;
    };
    const Case cases[]{
        {"a.gif", Format::gif, {25, 0}},
        {"b.webp", Format::webp, {12, 3}},
    };
    for (const Case& c : cases) {
        // -q stands first because the GIF case later erases the first argument to hear the note.
        // -j 3 matches the 3 at the end of the export's options.
        std::vector<std::string> arguments{"-q", "-j", "3", "--size", "640x480", "--invert", "--fps",
                                           std::to_string(c.timing.fps), "--loop", std::to_string(c.timing.loop_count),
                                           "--animate", folder_.file("convert-" + c.name), "-p", many_colours_};
        arguments.insert(arguments.end(), maps_.begin(), maps_.end());
        const Outcome run = run_converter(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::size_t> progress;
        const ExportOutcome outcome =
            export_animation(folder_.file(c.name), maker(many_colours_), {maps_, c.format, c.timing, 3},
                             [&](std::size_t done) { progress.push_back(done); });
        ASSERT_EQ(outcome.result, ExportOutcome::Result::written) << outcome.message;
        EXPECT_TRUE(read_bytes(folder_.file(c.name)) == read_bytes(folder_.file("convert-" + c.name))) << c.name;
        // Progress is reported once per frame and in rising order, also with a job count of 3.
        EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
        if (c.format == Format::gif) {
            // The note the converter prints without -q.
            arguments.erase(arguments.begin());
            // The bytes have been compared by now, so this second run may overwrite the
            // converter's file. The note is looked for in the first line of standard error alone.
            const Outcome noisy = run_converter(arguments);
            ASSERT_EQ(outcome.notes.size(), 1u);
            EXPECT_EQ(outcome.notes[0].kind, Note::Kind::gif_colours_reduced);
            EXPECT_EQ(noisy.err.substr(0, noisy.err.find('\n') + 1),
                      "kovrel-convert: note: " + english(outcome.notes[0]) + "\n");
        } else {
            EXPECT_TRUE(outcome.notes.empty());
        }
    }
}

TEST_F(AnimationExportTest, CancelLeavesAnOldFileAsItWasAndNothingElse)
{
    const std::string output = folder_.write("old.gif", {'o', 'l', 'd'});
    // 0 cancels before a frame is done, 2 in the middle, and 6 after the last frame is reported:
    // even then the old file must not be replaced.
    for (const std::size_t after : {std::size_t{0}, std::size_t{2}, maps_.size()}) {
        std::atomic<std::size_t> done{0};
        const ExportOutcome outcome = export_animation(
            output, maker(many_colours_), {maps_, Format::gif, {}, 2}, [&](std::size_t n) { done = n; },
            [&] { return done >= after; });
        EXPECT_EQ(outcome.result, ExportOutcome::Result::cancelled) << after;
        // The count may reach the value of after and go no further, except that after = 0 still
        // lets 1 through.
        EXPECT_LE(done.load(), std::max<std::size_t>(after, 1)) << "frames encoded after the cancel";
        EXPECT_EQ(read_bytes(output), (testing_support::Bytes{'o', 'l', 'd'}));
        // 6 maps and 5 other files make 11: a temporary file left behind by the cancelled save
        // would make it 12.
        EXPECT_EQ(folder_.entries().size(), maps_.size() + 5);  // maps, wide, tall, pattern, colours, old.gif
    }
    // Cancelled before it began: no file at all.
    const ExportOutcome never = export_animation(folder_.file("new.webp"), maker(many_colours_),
                                                 {maps_, Format::webp, {}, 2}, {}, [] { return true; });
    EXPECT_EQ(never.result, ExportOutcome::Result::cancelled);
    EXPECT_FALSE(std::filesystem::exists(folder_.file("new.webp")));
}

TEST_F(AnimationExportTest, AFailingMapOrOutputFailsWithTheConvertersMessageAndWritesNothing)
{
    std::vector<std::string> maps = maps_;
    // The first two letters of a BMP and then next to nothing, as the fourth frame: three good
    // maps come before it.
    maps[3] = folder_.write("broken.bmp", {'B', 'M', 1, 2, 3});
    const std::string output = folder_.file("out.gif");
    const ExportOutcome outcome = export_animation(output, maker(pattern_), {maps, Format::gif, {}, 2});
    ASSERT_EQ(outcome.result, ExportOutcome::Result::failed);
    std::vector<std::string> arguments{"-q", "--size", "640x480", "--invert", "--animate", output, "-p", pattern_};
    arguments.insert(arguments.end(), maps.begin(), maps.end());
    const Outcome run = run_converter(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kovrel-convert: " + outcome.message + "\n");
    EXPECT_FALSE(std::filesystem::exists(output));

    // Here the maps are good and the folder is missing, so the failure comes from the output.
    const std::string unwritable = folder_.file("no/such/folder/out.webp");
    const ExportOutcome unsaved = export_animation(unwritable, maker(pattern_), {maps_, Format::webp, {}, 2});
    ASSERT_EQ(unsaved.result, ExportOutcome::Result::failed);
    arguments = {"-q", "--size", "640x480", "--invert", "--animate", unwritable, "-p", pattern_};
    arguments.insert(arguments.end(), maps_.begin(), maps_.end());
    EXPECT_EQ(run_converter(arguments).err, "kovrel-convert: " + unsaved.message + "\n");

    // A timing of 0 frames per second is refused. No converter run is compared here; the message
    // has to name the output, and no file may appear.
    const ExportOutcome refused = export_animation(output, maker(pattern_), {maps_, Format::gif, {0, 0}, 2});
    ASSERT_EQ(refused.result, ExportOutcome::Result::failed);
    EXPECT_NE(refused.message.find(output), std::string::npos) << refused.message;
    EXPECT_FALSE(std::filesystem::exists(output));
}

} // namespace
