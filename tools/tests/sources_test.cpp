// Text and 3-D models in DEPTHMAP's place, through the real kovrel-convert:
// a turntable's frames against single views, the saved depth drawing the
// same stereogram, and each way of asking wrongly or failing.
#include "converter_run.h"

#include "animations.h"
#include "model_files.h"
#include "png_bytes.h"
#include "temp_folder.h"

#include "picture/depth_map.h"
#include "picture/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using converter_testing::run_converter;
using testing_support::TempFolder;

// The text case below and the check that --font needs --text name this path, so the text case
// needs a font file installed at exactly this place.
constexpr const char* font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// GoogleTest builds a new fixture for each test, so each starts with its own folder that holds
// only box.obj, and the tests can reuse names such as d.png without meeting one another's output.
class SourcesTest : public ::testing::Test {
protected:
    SourcesTest()
    {
        model_ = folder_.write("box.obj", testing_support::model_file(testing_support::box_mesh(2, 1.2f, 0.6f),
                                                                      testing_support::ModelFile::obj));
    }

    std::string file(const std::string& name) const { return folder_.file(name); }

    TempFolder folder_;
    std::string model_;
};

// Four frames share a full turn, so they stand 90 degrees apart, starting from the yaw that --view
// gives: 10, 100, 190 and 280, with pitch 25 and roll 5 unchanged. One animation run is compared
// with four separate runs.
TEST_F(SourcesTest, TurntableFramesAreTheSingleViewsOfTheirYaw)
{
    // Both kinds of run take these arguments, so only the view can make their pictures differ; a
    // different --random-dot value or size on one side would make the comparison meaningless.
    const std::vector<std::string> common{"--random-dot=5", "--size", "320x200", "--model", model_};
    std::vector<std::string> animation = common;
    animation.insert(animation.end(), {"--view", "10,25,5", "--turntable", "4", "--animate", file("spin.gif")});
    const auto made = run_converter(animation);
    ASSERT_EQ(made.status, 0) << made.err;
    const testing_support::DecodedAnimation decoded =
        testing_support::decode_gif(testing_support::read_bytes(file("spin.gif")));
    // The loop indexes frames 0 to 3, so a wrong count has to end the test here.
    ASSERT_EQ(decoded.frames.size(), 4u);
    for (int frame = 0; frame < 4; ++frame) {
        std::vector<std::string> single = common;
        const std::string name = file("view" + std::to_string(frame) + ".png");
        single.insert(single.end(), {"--view", std::to_string(10 + 90 * frame) + ",25,5", name});
        const auto one = run_converter(single);
        ASSERT_EQ(one.status, 0) << one.err;
        // Exact equality of the decoded pixels: the GIF must keep each colour of the PNG as it is,
        // with no tolerance.
        EXPECT_EQ(decoded.frames[std::size_t(frame)], testing_support::decode_rgb_png(testing_support::read_bytes(name)))
            << "frame " << frame;
    }
    // If the converter ignored the yaw, the frames and the single views would all be alike and the
    // loop would still pass; this shows that the turn changes the picture.
    EXPECT_NE(decoded.frames[0], decoded.frames[1]);
}

// A round trip in two runs: the first draws from text or a model and saves its depth, the second
// is given that depth as its DEPTHMAP. The two PNG files must match byte for byte, so the saved
// depth has to carry all that the drawing takes from the source.
TEST_F(SourcesTest, SavedDepthAsADepthMapDrawsTheSamePicture)
{
    struct Case {
        const char* name;
        std::vector<std::string> source;
        int bit_depth;
    };
    // Text saves its depth at 8 bits and a model at 16, inverted or not. The text has a line break
    // and accented letters, so it also passes through the command line as more than plain ASCII.
    const Case cases[] = {
        {"text", {"--text", "Kovrel\nŽluťoučký kůň", "--font", font_file}, 8},
        {"model", {"--model", model_, "--view", "30,20"}, 16},
        {"model inverted", {"--model", model_, "--view", "-40,10", "--invert"}, 16},
        {"model symmetric", {"--model", model_, "--symmetric", "--dots"}, 16},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.source;
        // Each case writes over the same depth.png and first.png, so both have to be read before
        // the next turn of the loop.
        arguments.insert(arguments.end(), {"--random-dot=3", "--size", "400x240", "--save-depth", file("depth.png"),
                                           file("first.png")});
        const auto first = run_converter(arguments);
        ASSERT_EQ(first.status, 0) << c.name << ": " << first.err;
        const testing_support::Bytes depth = testing_support::read_bytes(file("depth.png"));
        // Guards the index 24 below against an empty or cut-off file.
        ASSERT_GT(depth.size(), 25u);
        // Byte 24 of a PNG is the bit depth: 8 bytes of signature, 4 of chunk length, 4 of chunk
        // type, then 4 each of width and height come before it.
        EXPECT_EQ(depth[24], c.bit_depth) << c.name;
        std::vector<std::string> again{"--random-dot=3", "--size", "400x240", file("depth.png"), file("again.png")};
        // Only the options that change how the depth is drawn are repeated. --view and --invert
        // are left out because the saved depth already holds their effect; giving --invert again
        // would turn the depth back.
        for (const char* kept : {"--symmetric", "--dots"})
            if (std::ranges::find(c.source, std::string(kept)) != c.source.end())
                again.insert(again.begin(), kept);
        const auto second = run_converter(again);
        ASSERT_EQ(second.status, 0) << c.name << ": " << second.err;
        EXPECT_EQ(testing_support::read_bytes(file("first.png")), testing_support::read_bytes(file("again.png")))
            << c.name;
    }
}

TEST_F(SourcesTest, AnAnimationsDepthsFollowItsFirstNumbered)
{
    const auto made = run_converter({"--random-dot", "--size", "320x200", "--model", model_, "--turntable", "3",
                                     "--animate", file("spin.webp"), "--save-depth", file("d.png")});
    ASSERT_EQ(made.status, 0) << made.err;
    // The whole listing is compared, so a stray or missing file fails as well. The first frame
    // takes the name as given, and the numbers start at 2 for the second.
    EXPECT_EQ(folder_.entries(), (std::vector<std::string>{"box.obj", "d.png", "d_000002.png", "d_000003.png",
                                                            "spin.webp"}));
}

// The saved depth's levels at its own bit depth, rows from the top, read
// as a depth map is read.
std::vector<std::uint32_t> saved_levels(const testing_support::Bytes& file)
{
    picture::MemoryInput input(file);
    std::vector<std::string> notes;
    const std::unique_ptr<picture::LumaRows> rows = picture::open_depth_rows(input, notes);
    // The rows come on the 16-bit scale times luma_scale whatever the file's depth. An 8-bit level
    // v stands there as 257 * v, since 255 * 257 = 65535, so level 200 is read as 51400 *
    // luma_scale and divides back to 200.
    const std::uint32_t per_level = rows->bits() > 8 ? picture::luma_scale : 257 * picture::luma_scale;
    std::vector<std::uint32_t> levels;
    // One row's buffer, filled afresh by each read and emptied into levels before the next.
    std::vector<std::uint32_t> row(std::size_t(rows->width()));
    for (int y = 0; y < rows->height(); ++y) {
        rows->read(row);
        for (const std::uint32_t luma : row)
            levels.push_back(luma / per_level);
    }
    return levels;
}

// A map fitted to 400 x 240 with its aspect kept, margins left and right:
// its saved depth holds the map's bits, 16 of a 16-bit map with each level
// v the 8-bit level round(v / 257) drawn, and draws the same picture.
TEST_F(SourcesTest, ADepthMapsSavedDepthIsItsFittedLevels)
{
    // 300 x 200 grows by 240 / 200 = 1.2 to 360 x 240, which leaves 40 of the 400 columns to the
    // margins.
    const testing_support::Bytes eight = testing_support::gray_png(
        [] {
            std::vector<std::uint8_t> levels;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 300; ++x)
                    levels.push_back(std::uint8_t((x + 2 * y) % 256));
            return levels;
        }(),
        300, 200, 8);
    // The sum passes 65535 towards the bottom right corner and wraps, and most of its values are
    // not multiples of 257, so the low byte carries detail that 8 bits would lose.
    const testing_support::Bytes sixteen = testing_support::gray16_png(
        301, 199, [](int x, int y) { return std::uint16_t((x * 211 + y * 347 + (x * y) % 1000) % 65536); });
    struct Case {
        const char* name;
        // A reference to one of the two maps above, which outlive the cases.
        const testing_support::Bytes& map;
        bool invert;
        int bit_depth;
    };
    const Case cases[] = {
        {"8 bits", eight, true, 8},
        {"16 bits", sixteen, false, 16},
        {"16 bits inverted", sixteen, true, 16},
    };
    for (const Case& c : cases) {
        const std::string map = folder_.write("map.png", c.map);
        std::vector<std::string> arguments{"--random-dot", "--size", "400x240", "--save-depth", file("d.png"), map,
                                           file("first.png")};
        if (c.invert)
            arguments.insert(arguments.begin(), "--invert");
        const auto made = run_converter(arguments);
        ASSERT_EQ(made.status, 0) << c.name << ": " << made.err;
        const testing_support::Bytes depth = testing_support::read_bytes(file("d.png"));
        ASSERT_GT(depth.size(), 25u);
        EXPECT_EQ(depth[24], c.bit_depth) << c.name;  // the header's bit depth

        // The 8-bit levels drawn: the map fitted as the converter fits it.
        picture::MemoryInput input(c.map);
        // The expected levels come from the library in this process, with the same size, fit and
        // inversion as the converter is given, and not from the converter's own output.
        const stereo::DepthLevels drawn = picture::read_depth_map(input, {{400, 240}, picture::Fit::keep_aspect, c.invert});
        const std::vector<std::uint32_t> saved = saved_levels(depth);
        // The loop reads both lists by one index, so their lengths must agree first.
        ASSERT_EQ(saved.size(), drawn.samples.size()) << c.name;
        int between = 0;
        for (std::size_t i = 0; i < saved.size(); ++i) {
            // Adding 128 before the division rounds to the nearest level: 385 gives 513 / 257 = 1,
            // and 386 gives 514 / 257 = 2. An 8-bit map's levels are compared as they are.
            const std::uint32_t level = c.bit_depth == 16 ? (saved[i] + 128) / 257 : saved[i];
            ASSERT_EQ(level, drawn.samples[i]) << c.name << ", pixel " << i << ": " << saved[i];
            // Counts the 16-bit levels that are no multiple of 257. Depth merely widened from 8
            // bits would have none, yet would pass the comparison above.
            between += c.bit_depth == 16 && saved[i] % 257 != 0;
        }
        if (c.bit_depth == 16)
            EXPECT_GT(between, int(saved.size() / 2)) << c.name;  // more than the 8-bit levels

        // The saved depth is already 400 x 240 and already inverted, so it is drawn without
        // --invert.
        const auto again = run_converter({"--random-dot", "--size", "400x240", file("d.png"), file("again.png")});
        ASSERT_EQ(again.status, 0) << c.name << ": " << again.err;
        EXPECT_EQ(testing_support::read_bytes(file("first.png")), testing_support::read_bytes(file("again.png")))
            << c.name;

        // An animation's frames save the same depth, of the same bits.
        std::vector<std::string> animation{"--random-dot", "--size", "400x240", "--save-depth", file("a.png"),
                                           "--animate", file("a.webp"), map, map};
        if (c.invert)
            animation.insert(animation.begin(), "--invert");
        const auto animated = run_converter(animation);
        ASSERT_EQ(animated.status, 0) << c.name << ": " << animated.err;
        // The animation is given the same map twice, so both of its depth files must equal the
        // single picture's byte for byte.
        EXPECT_EQ(testing_support::read_bytes(file("a.png")), depth) << c.name;
        EXPECT_EQ(testing_support::read_bytes(file("a_000002.png")), depth) << c.name;
    }
}

// No argument here gives a size, and no --font is given either, so the converter has to find a
// font by itself.
TEST_F(SourcesTest, WithoutASizeThePictureIs1280By720)
{
    const auto made = run_converter({"--text", "K", "--random-dot", file("k.png")});
    ASSERT_EQ(made.status, 0) << made.err;
    const picture::Raster picture = testing_support::decode_rgb_png(testing_support::read_bytes(file("k.png")));
    EXPECT_EQ(picture.width(), 1280);
    EXPECT_EQ(picture.height(), 720);
}

// Status 1 stands for a run that was asked for properly but failed on its font, text or model;
// status 2 for options that are wrong or do not go together. Each case must also say why on
// standard error.
TEST_F(SourcesTest, EachWrongUseAndFailureIsNamed)
{
    // A file that exists and opens but holds only the words "no model", to tell a bad model from a
    // missing one.
    const std::string words = folder_.write("words.obj", {'n', 'o', ' ', 'm', 'o', 'd', 'e', 'l'});
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // A part of the message, looked for anywhere in the error output, so the text around it
        // may change.
        std::string said;
    };
    const Case cases[] = {
        {{"--text", "A", "--font", "No Such Family:bold", "--random-dot", "o.png"}, 1, "Font not found: No Such Family"},
        {{"--text", " ", "--random-dot", "o.png"}, 1, "nothing to draw"},
        {{"--model", "missing.obj", "--random-dot", "o.png"}, 1, "Cannot open model missing.obj"},
        {{"--model", words, "--random-dot", "o.png"}, 1, "Not a 3-D model: " + words},
        {{"--model", model_, "--turntable", "4", "--random-dot", "o.png"}, 2, "--turntable"},
        {{"--text", "A", "--turntable", "4", "--animate", "a.gif", "--random-dot"}, 2, "--model"},
        {{"--model", model_, "--animate", "a.gif", "--random-dot"}, 2, "--turntable N"},
        {{"--model", model_, "--turntable", "0", "--animate", "a.gif", "--random-dot"}, 2, "--turntable needs"},
        {{"--text", "A", "--model", model_, "--random-dot", "o.png"}, 2, "give one of them"},
        {{"--text", "A", "--random-dot", "d.png", "o.png"}, 2, "no DEPTHMAP"},
        {{"--model", model_, "p.bmp", "d.png", "o.png"}, 2, "no DEPTHMAP"},
        {{"--text", "A", "--random-dot", "-o", "folder"}, 2, "batch"},
        {{"--font", font_file, "--random-dot", "d.png", "o.png"}, 2, "--font goes with --text"},
        {{"--save-depth", "d.png", "--random-dot", "-o", "folder", "m.png"}, 2, "--save-depth names one file"},
        {{"--model", model_, "--view", "30", "--random-dot", "o.png"}, 2, "--view needs YAW,PITCH[,ROLL]"},
    };
    for (const Case& c : cases) {
        // A copy, because the cases are const and the output names are replaced below.
        std::vector<std::string> arguments = c.arguments;
        // Only the bare names o.png and a.gif become paths in the test's folder, so a run that
        // wrongly succeeds writes its picture there. The rest stays as written; missing.obj, for
        // one, must appear unchanged in its message.
        for (std::string& argument : arguments)
            if (argument == "o.png" || argument == "a.gif")
                argument = file(argument);
        const auto outcome = run_converter(arguments);
        EXPECT_EQ(outcome.status, c.status) << c.said << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(c.said), std::string::npos) << outcome.err;
    }
}

} // namespace
