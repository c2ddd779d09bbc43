// The converter's formats and streams: PNG out and in, depth maps whose
// header is not what the conversion reads, standard input and output, and
// the options every run shares.
#include "converter_run.h"
#include "depth_maps.h"
#include "pixels.h"
#include "png_bytes.h"
#include "temp_folder.h"

#include "picture/bmp_format.h"
#include "picture/bmp_writer.h"
#include "picture/picture_file.h"
#include "picture/png.h"
#include "picture/png_writer.h"
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

using namespace converter_testing;
using testing_support::Bytes;
using testing_support::read_bytes;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// The fixture the tests share. GoogleTest builds a new object for each test, so each starts with
// its own folder holding one depth map and one pattern, and with the picture the two must give.
// Tests write variants of these inputs beside them, run the converter and compare its result with
// expected_, or with a fresh expected_output() where the depth map's bytes differ.
class FormatsTest : public ::testing::Test {
protected:
    FormatsTest()
    {
        // The order matters: expected_output() takes the two paths, so both files have to be
        // written before it is called.
        depth_bytes_ = testing_support::sample_depth_map();
        depth_ = folder_.write("hloubka.bmp", depth_bytes_);
        pattern_ = folder_.write("vzor.bmp", picture::encode_bmp(colourful_pattern(60, 40)));
        expected_ = expected_output(pattern_, depth_);
    }

    std::string file(const std::string& name) const { return folder_.file(name); }

    TempFolder folder_;
    // Kept beside the file so that a test can patch a copy, or feed it to standard input, without
    // reading the file back.
    Bytes depth_bytes_;
    std::string depth_;
    std::string pattern_;
    // The pixels that depth_ and pattern_ give. BMP output is compared with their encoding byte
    // for byte, PNG output by its decoded pixels.
    picture::Raster expected_;
};

TEST_F(FormatsTest, PngOutputByNameOrByChoiceHasTheBmpsPixels)
{
    // png tells what the written bytes must be, which may differ from what the output's name
    // suggests.
    struct Case {
        std::string output;
        std::vector<std::string> options;
        bool png;
    };
    // The format chosen with --format wins over the name, in both directions. Without it the last
    // extension decides, in either letter case: out.PNG is a PNG, while out.png.bmp is a BMP. A
    // name with no extension gives a BMP.
    const Case cases[]{
        {"out.png", {}, true},
        {"out.PNG", {}, true},
        {"out.bmp", {"--format", "png"}, true},
        {"out.png", {"--format=bmp"}, false},
        {"out", {}, false},
        {"out.png.bmp", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {depth_, pattern_, file(c.output)});
        const Outcome outcome = run_converter(arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        const Bytes written = read_bytes(file(c.output));
        // The signature is checked in the bytes themselves, so a BMP written under the name
        // out.png is told apart from a real PNG.
        EXPECT_EQ(picture::has_png_signature(written), c.png);
        // A BMP must match the encoder's bytes exactly. For a PNG the pixels are compared below
        // instead, so its compression may change without breaking the test.
        if (!c.png) {
            EXPECT_EQ(written, picture::encode_bmp(expected_));
        }
        EXPECT_EQ(picture::load_picture_file(file(c.output)), expected_);
        // And another decoder altogether.
        if (c.png && testing_support::have_imagemagick()) {
            EXPECT_EQ(testing_support::read_with_imagemagick(file(c.output)), expected_);
        }
        // out.png and others recur in the table, so each file is removed to make sure the next
        // case reads what its own run wrote.
        fs::remove(file(c.output));
    }
}

TEST_F(FormatsTest, PngDepthMapsAndPatternsGiveTheBmpsStereogram)
{
    // The same levels go into every PNG depth map below, so each of them has to give the very
    // picture the BMP gives.
    const std::vector<std::uint8_t> levels = testing_support::depth_levels(depth_bytes_);
    const std::string png8 = folder_.write("depth8.png", testing_support::gray_png(levels, 640, 480, 8));
    // The low byte 0x7F makes a reader that scales samples wrongly show. Brought from 65535 down
    // to 255, level 0 is stored as 127 and becomes 0.494, which rounds to 0; level 255 is stored
    // as 65407 and becomes 254.502, which rounds to 255.
    const std::string png16 = folder_.write("depth16.png", testing_support::gray_png(levels, 640, 480, 16, 0x7F));
    // PNG bytes under a .bmp name: the run succeeds only if the depth map's format is told from
    // its content and not from its extension.
    const std::string png_named_bmp = folder_.write("depth-png.bmp", read_bytes(png8));
    // The pattern's pixels with an alpha channel that varies.
    testing_support::PngFields pattern{60, 40, 8, 6, {}, {}};
    const picture::Raster colours = colourful_pattern(60, 40);
    for (std::size_t i = 0; i < colours.pixel_count(); ++i) {
        const std::uint32_t pixel = colours.data()[i];
        // A raster pixel holds red in bits 16 to 23, then green, then blue, and PNG stores them in
        // that order with alpha last. The alpha is i * 7 modulo 256, so pixel 37 gets 259 - 256 =
        // 3. As the expected picture comes from the opaque BMP, alpha must have no effect.
        pattern.rows.insert(pattern.rows.end(), {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                                                 static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(i * 7)});
    }
    const std::string png_pattern = folder_.write("vzor.png", testing_support::png_bytes(pattern));
    struct Case {
        std::string depth;
        std::string pattern;
    };
    // Each PNG input is tried with a BMP partner first, so that a failure points to one side; the
    // last case has both as PNG.
    for (const auto& c : {Case{png8, pattern_}, Case{png16, pattern_}, Case{png_named_bmp, pattern_}, Case{depth_, png_pattern},
                          Case{png16, png_pattern}}) {
        SCOPED_TRACE(c.depth + " " + c.pattern);
        const Outcome outcome = run_converter({c.depth, c.pattern, file("out.bmp")});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(read_bytes(file("out.bmp")), picture::encode_bmp(expected_));
    }
}

// A PNG map of the classic size in any colour is read as --fit reads it,
// as a map of every other format is: the levels of its colours.
TEST_F(FormatsTest, PngDepthMapsOfTheClassicSizeInAnyColourGiveTheirLevels)
{
    const std::vector<std::uint8_t> levels = testing_support::depth_levels(depth_bytes_);
    // The fourth field is the PNG colour type: 2 is RGB, 4 is gray with alpha and 3 is a palette.
    // For the palette the levels themselves serve as indices.
    testing_support::PngFields rgb{640, 480, 8, 2, {}, {}};
    testing_support::PngFields gray_alpha{640, 480, 8, 4, {}, {}};
    testing_support::PngFields palette{640, 480, 8, 3, levels, {}};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // With three equal channels the gray of a pixel is its level, whatever weights the
        // channels are given, as long as these add up to one.
        rgb.rows.insert(rgb.rows.end(), {levels[i], levels[i], levels[i]});
        // The alpha varies as i * 13 modulo 256, so pixel 20 gets 260 - 256 = 4. The result must
        // still be the one the levels alone give.
        gray_alpha.rows.insert(gray_alpha.rows.end(), {levels[i], std::uint8_t(i * 13)});
    }
    // Entry v is the gray with v in all three channels, for example 0x80 becomes 0x808080, so
    // index and level are the same number.
    for (std::uint32_t v = 0; v < 256; ++v)
        palette.palette.push_back(v * 0x010101u);
    // All three pairs have the same type, a C string and a PngFields, which the braced list needs
    // to be iterated over.
    for (const auto& [name, fields] : {std::pair{"rgb.png", rgb}, std::pair{"seda-alfa.png", gray_alpha}, std::pair{"paleta.png", palette}}) {
        SCOPED_TRACE(name);
        const std::string depth = folder_.write(name, testing_support::png_bytes(fields));
        const Outcome outcome = run_converter({depth, pattern_, file("out.bmp")});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(read_bytes(file("out.bmp")), picture::encode_bmp(expected_));
    }
}

TEST_F(FormatsTest, UnsuitablePngDepthMapsAreRefusedWithWhatTheyAre)
{
    struct Case {
        testing_support::PngFields fields;
        std::string message;
    };
    // The first map is one column too wide. The second claims 100000 x 100000, which is
    // 10,000,000,000 pixels, yet carries 200 bytes of rows; the message has to come from the
    // claimed size, before missing data could be noticed. The pattern check after the loop takes
    // its message by index, so this entry must stay second.
    const Case cases[]{
        // Pointing to --fit, which reads it.
        {{641, 480, 8, 0, Bytes(641 * 480, 9), {}},
         "PNG depth map is 641 x 480; a depth map must be 640 x 480 (--fit reads it as a picture of any size).\n"},
        {{100000, 100000, 8, 0, Bytes(200, 0), {}},
         "PNG image is too large (100000 x 100000 pixels, more than the 16777216 allowed).\n"},
    };
    for (const auto& c : cases) {
        const std::string depth = folder_.write("bad.png", testing_support::png_bytes(c.fields));
        const Outcome outcome = run_converter({depth, pattern_, file("out.png")});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "kovrel-convert: " + depth + ": " + c.message);
        // A refused input must leave no output file behind, not even an empty one.
        EXPECT_FALSE(fs::exists(file("out.png")));
    }
    // A pattern claiming a huge size costs nothing either.
    const std::string huge = folder_.write("huge.png", testing_support::png_bytes({100000, 100000, 8, 6, Bytes(200, 0), {}}));
    const Outcome outcome = run_converter({depth_, huge, file("out.png")});
    EXPECT_EQ(outcome.status, 1);
    // The text about size does not say which input it concerns, so the same wording holds for a
    // pattern; the file name in front tells them apart.
    EXPECT_EQ(outcome.err, "kovrel-convert: " + huge + ": " + cases[1].message);
}

// A header is changed field by field; the conversion still reads the bytes
// from 1078 on as it always has, and says what the header describes.
TEST_F(FormatsTest, DepthMapsWithAnotherHeaderConvertAsTheyStandWithAWarning)
{
    // Writes a 32-bit header field with its lowest byte first, as BMP stores numbers: 320 is 0x140
    // and becomes 40 01 00 00 in hexadecimal.
    const auto put32 = [](Bytes& bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    struct Case {
        std::function<void(Bytes&)> change;
        std::string described;
    };
    // The offsets are those of the BMP header: 10 is where the pixels start, 18 the width, 22 the
    // height, 28 the bits per pixel and 30 the compression. A negative height means the top row
    // comes first. The palette starts at 54 with four bytes an entry, so swapping bytes 54 and 58
    // exchanges the blue of entries 0 and 1; its 256 entries end at 54 + 1024 = 1078.
    const Case cases[]{
        {[&](Bytes& b) { b[28] = 24; put32(b, 10, 54); }, "640 x 480, 24 bits per pixel, uncompressed, pixels at byte 54"},
        {[&](Bytes& b) { put32(b, 30, 1); }, "640 x 480, 8 bits per pixel, run-length compressed (RLE8), pixels at byte 1078"},
        {[&](Bytes& b) { std::swap(b[54], b[58]); }, "640 x 480, 8 bits per pixel, uncompressed, pixels at byte 1078, a palette out of gray order"},
        {[&](Bytes& b) { put32(b, 22, static_cast<std::uint32_t>(-480)); }, "640 x 480 top row first, 8 bits per pixel, uncompressed, pixels at byte 1078"},
        {[&](Bytes& b) { put32(b, 18, 320); }, "320 x 480, 8 bits per pixel, uncompressed, pixels at byte 1078"},
        {[&](Bytes& b) { b[0] = 'X'; }, "it has no BMP header"},
    };
    for (const auto& c : cases) {
        // Each case changes a fresh copy, so that one header field's change does not carry over
        // into the next case.
        Bytes bytes = depth_bytes_;
        c.change(bytes);
        const std::string depth = folder_.write("odd.bmp", bytes);
        // A description that starts with "it " is a whole clause and stands alone in the
        // parentheses; the others are completed with "its header describes".
        const std::string warning = "kovrel-convert: warning: " + depth + " is not a 640 x 480 8-bit gray BMP ("
            + (c.described.starts_with("it ") ? c.described : "its header describes " + c.described)
            + "); converted from byte 1078 as it stands (--fit reads it as a picture)\n";
        Outcome outcome = run_converter({depth, pattern_, file("out.bmp")});
        // An odd header is no failure: the run warns on standard error and still ends with status
        // 0.
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, warning);
        // Byte for byte what the window draws from the same file.
        EXPECT_EQ(read_bytes(file("out.bmp")), picture::encode_bmp(expected_output(pattern_, depth)));
        outcome = run_converter({"-q", depth, pattern_, file("quiet.bmp")});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        // In a batch too, where quiet silences it as well.
        outcome = run_converter({"-p", pattern_, "-o", file("batch"), depth});
        // The whole text is compared, so a batch run must add nothing of its own to standard error
        // besides the warning.
        EXPECT_EQ(outcome.err, warning);
    }
}

// What ImageMagick makes of a gray picture by default: a 24-bit BMP, which
// gets a word; a good depth map gets none.
TEST_F(FormatsTest, ImageMagicksDefaultBmpIsWarnedAboutAndAGoodOneIsNot)
{
    if (!testing_support::have_imagemagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    const std::string converted = file("magick.bmp");
    // The paths are quoted for the shell. TrueColor forces 24 bits per pixel; without it a gray
    // picture could be stored with fewer bits and the warning would read differently. The rest of
    // the test needs the file, hence the assertion.
    ASSERT_EQ(std::system(("convert '" + depth_ + "' -type TrueColor '" + converted + "' 2>/dev/null").c_str()), 0);
    Outcome outcome = run_converter({converted, pattern_, file("out.bmp")});
    EXPECT_EQ(outcome.status, 0);
    // The text is matched only up to the bits per pixel, because the rest of the description
    // depends on the header ImageMagick chooses to write.
    EXPECT_NE(outcome.err.find("warning: " + converted + " is not a 640 x 480 8-bit gray BMP (its header describes 640 x 480, 24 bits per pixel"),
              std::string::npos)
        << outcome.err;
    // The expected picture is made from the converted file, not taken from expected_: with 24 bits
    // per pixel the bytes from 1078 on are no longer the original samples.
    EXPECT_EQ(read_bytes(file("out.bmp")), picture::encode_bmp(expected_output(pattern_, converted)));
    outcome = run_converter({depth_, pattern_, file("out.bmp")});
    EXPECT_EQ(outcome.err, "");
}

TEST_F(FormatsTest, StandardInputAndOutputThroughPipes)
{
    const Bytes bmp = picture::encode_bmp(expected_);
    // 16-bit samples 256 v + 127, which round to v.
    const Bytes png_depth = testing_support::gray_png(testing_support::depth_levels(depth_bytes_), 640, 480, 16, 0x7F);
    // An input without a value means that the case feeds nothing to standard input; png_out tells
    // which way the result is compared.
    struct Case {
        std::string what;
        std::vector<std::string> arguments;
        std::optional<Bytes> input;
        bool png_out;
    };
    const Case cases[]{
        {"depth map from standard input", {"-", pattern_, file("out.bmp")}, depth_bytes_, false},
        {"PNG depth map from standard input", {"-", pattern_, file("out.bmp")}, png_depth, false},
        {"pattern from standard input", {depth_, "-", file("out.bmp")}, read_bytes(pattern_), false},
        {"PNG pattern from standard input", {depth_, "-", file("out.bmp")}, picture::encode_png(colourful_pattern(60, 40)), false},
        {"output to standard output", {depth_, pattern_, "-"}, std::nullopt, false},
        {"PNG to standard output", {"--format", "png", depth_, pattern_, "-"}, std::nullopt, true},
        {"all through pipes", {"-", pattern_, "-"}, depth_bytes_, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run_converter(ConverterRun{c.arguments, c.input, std::nullopt});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // Nothing may be said on standard error in a good run, whichever of the streams carry
        // pictures.
        EXPECT_EQ(outcome.err, "");
        // In these argument lists the output comes last, so a final "-" means that the picture is
        // in the captured standard output and not in out.bmp.
        const bool to_stdout = c.arguments.back() == "-";
        const Bytes written = to_stdout ? outcome.out : read_bytes(file("out.bmp"));
        if (!c.png_out) {
            EXPECT_EQ(written, bmp);
        } else {
            // The loaders take a path, so the captured bytes are saved to a file before they are
            // decoded.
            const std::string saved = folder_.write("from-stdout.png", written);
            EXPECT_EQ(picture::load_picture_file(saved), expected_);
            if (testing_support::have_imagemagick()) {
                EXPECT_EQ(testing_support::read_with_imagemagick(saved), expected_);
            }
        }
        // For cases that wrote to standard output there is no such file; fs::remove then returns
        // false and does not throw.
        fs::remove(file("out.bmp"));
    }
    // A short depth map on standard input fails as a short file does, and a
    // failed write to standard output says so.
    Outcome outcome = run_converter(ConverterRun{{"-", pattern_, file("out.bmp")}, Bytes(2000, 0), std::nullopt});
    EXPECT_EQ(outcome.status, 1);
    // Of the 2000 bytes 1078 are header and palette, which leaves 922 samples: one full row of 640
    // and 282 of the next, so the stream ends in row 2.
    EXPECT_EQ(outcome.err, "kovrel-convert: standard input: Read beyond end of file (the stream ends in row 2 of 480).\n");
    EXPECT_FALSE(fs::exists(file("out.bmp")));
    // Every kind of output that can go to standard output, single pictures
    // and animations alike.
    const std::vector<std::string> to_standard_output[]{
        {"--format", "bmp", depth_, pattern_, "-"},
        {"--format", "png", depth_, pattern_, "-"},
        {"-q", "--animate", "-", "--format", "gif", "-p", pattern_, depth_, depth_},
        {"-q", "--animate", "-", "--format", "webp", "-p", pattern_, depth_},
    };
    for (const auto& arguments : to_standard_output) {
        SCOPED_TRACE(arguments[1] + " " + arguments[3]);
        // Writes to /dev/full fail with "no space left". Such an error may show only when buffered
        // data is flushed, so the run has to check the flush as well to end with status 1.
        outcome = run_converter(ConverterRun{arguments, std::nullopt, std::nullopt, "/dev/full"});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "kovrel-convert: standard output: Stream write error.\n");
        // Closed standard output holds /dev/null, so that no file takes its
        // number; the picture asked for it would go nowhere.
        ConverterRun closed{arguments, std::nullopt, std::nullopt};
        closed.closed = {STDOUT_FILENO};
        outcome = run_converter(closed);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "kovrel-convert: standard output: Stream write error.\n");
        // A terminal takes no picture: refused before any work, with
        // nothing shown on it but the way out.
        ConverterRun terminal{arguments, std::nullopt, std::nullopt};
        terminal.output_to_terminal = true;
        outcome = run_converter(terminal);
        EXPECT_EQ(outcome.status, 1);
        // The refusal is checked on standard error, apart from the captured output, which has to
        // stay empty so that no picture byte reaches the terminal.
        EXPECT_EQ(outcome.err, "kovrel-convert: a picture is not written to a terminal: redirect standard output "
                               "(> FILE) or name a file instead of -\n");
        EXPECT_TRUE(outcome.out.empty()) << outcome.out.size() << " bytes on the terminal";
    }
    // Standard error on a terminal changes nothing: only where the picture
    // goes counts.
    ConverterRun piped{{"--format", "png", depth_, pattern_, "-"}, std::nullopt, std::nullopt};
    piped.error_to_terminal = true;
    outcome = run_converter(piped);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(picture::load_picture_file(folder_.write("piped.png", outcome.out)), expected_);
    outcome = run_converter(ConverterRun{{"-", "-", file("out.bmp")}, depth_bytes_, std::nullopt});
    // One stream cannot supply both inputs. This is wrong usage, which ends with status 2 and the
    // usage text, while a run that fails over a file or stream ends with 1.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, std::string("kovrel-convert: standard input (-) cannot be both the depth map and the pattern\n")
                               + kovrel::convert::single_usage);
}

TEST_F(FormatsTest, HelpVersionEndOfOptionsAndWrongUsage)
{
    const Outcome help = run_converter({"-h"});
    EXPECT_EQ(help.status, 0);
    // The captured output is bytes, so it is turned into a string to be compared with the text.
    EXPECT_EQ(std::string(help.out.begin(), help.out.end()), kovrel::convert::help_text());
    EXPECT_EQ(help.err, "");
    // Closed at the start, standard output takes no help or version: a
    // failure, as the write to a closed stream was.
    for (const std::string asked : {"--help", "--version"}) {
        ConverterRun closed{{asked}, std::nullopt, std::nullopt};
        closed.closed = {STDOUT_FILENO};
        EXPECT_EQ(run_converter(closed).status, 1) << asked;
    }
    for (const std::string option : {"--help", "--version"}) {
        // A short text can sit in the output buffer until the program ends, so a full device is
        // noticed only if the final flush is checked.
        const Outcome full = run_converter(ConverterRun{{option}, std::nullopt, std::nullopt, "/dev/full"});
        EXPECT_EQ(full.status, 1) << option;
    }
    const Outcome version = run_converter({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(std::string(version.out.begin(), version.out.end()), std::string("kovrel-convert ") + KOVREL_VERSION + "\n");

    // After "--" a name may start with a dash.
    folder_.write("-hloubka.bmp", depth_bytes_);
    // The name has to begin with a dash as typed, which a path with its folder would not, so the
    // run happens inside the folder. The working directory belongs to the whole process and is put
    // back before any check.
    const fs::path before = fs::current_path();
    fs::current_path(folder_.path());
    // -q comes before "--" and still counts as an option; both the input and the output after it
    // begin with dashes and must be taken as names.
    const Outcome ended = run_converter({"-q", "--", "-hloubka.bmp", pattern_, "--out.bmp"});
    fs::current_path(before);
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_EQ(read_bytes(file("--out.bmp")), picture::encode_bmp(expected_));

    // Held as a std::string so that the literals in the table can be joined to it with +.
    const std::string usage = kovrel::convert::single_usage;
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // Short options may be joined, and the first unknown letter is the one reported: in -qx the q
    // is accepted and x is named. In -hloubka.bmp the h is a known option, so l is named, and no
    // help is shown although -h was met first. Options are also recognised after the names, as the
    // trailing --format shows. A wrong number of names gives the usage text alone.
    const Case cases[]{
        {{"--frobnicate", "a", "b", "c"}, "kovrel-convert: unknown option '--frobnicate'\n" + usage},
        {{"-qx", "a", "b", "c"}, "kovrel-convert: unknown option '-x'\n" + usage},
        {{"-hloubka.bmp", "b", "c"}, "kovrel-convert: unknown option '-l'\n" + usage},
        {{"--format", "jpeg", "a", "b", "c"}, "kovrel-convert: unknown format 'jpeg' (bmp, png, gif, webp, mkv, mp4 or webm)\n" + usage},
        {{"--format", "gif", "a", "b", "c"},
         "kovrel-convert: GIF, WebP and videos are written as animations only (--animate OUTPUT)\n" + usage},
        {{"a", "b", "c", "--format"}, "kovrel-convert: option '--format' needs a value\n" + usage},
        {{"--quiet=yes", "a", "b", "c"}, "kovrel-convert: option '--quiet' takes no value\n" + usage},
        {{"-q", "a", "b"}, usage},
        {{"--", "a"}, usage},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run_converter(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.err;
        EXPECT_EQ(outcome.err, c.err);
        // Wrong usage is told on standard error alone, so that nothing but a result or a requested
        // text goes to standard output.
        EXPECT_TRUE(outcome.out.empty());
    }
}

// Every error names its file, and the reason where the text has none.
TEST_F(FormatsTest, ErrorsNameTheFileAndTheReason)
{
    const Bytes jpeg_start{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1};
    // Builds a file that is recognised by its first bytes and is filler from there on. The start
    // is taken by value, so it can be resized and returned without touching the caller's bytes.
    const auto with_start = [](Bytes start, std::size_t size) {
        start.resize(size, 0x55);
        return start;
    };
    Bytes seven_bits = picture::encode_bmp(colourful_pattern(60, 40));
    seven_bits[28] = 7;  // bits per pixel
    const std::string seven = folder_.write("seven.bmp", seven_bits);
    const std::string jpeg_pattern = folder_.write("vzor.jpg", with_start(jpeg_start, 500));
    const std::string gif_pattern = folder_.write("vzor.gif", with_start({'G', 'I', 'F', '8', '9', 'a'}, 500));
    const std::string tiff_pattern = folder_.write("vzor.tif", with_start({'I', 'I', '*', 0}, 500));
    const std::string webp_pattern = folder_.write("vzor.webp", with_start({'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'E', 'B', 'P'}, 500));
    // 5000 bytes reach past byte 1078 but fall far short of the 1078 + 640 * 480 = 308278 a raw
    // depth map takes, so these files cannot be converted as they stand either.
    const std::string short_jpeg = folder_.write("short.jpg", with_start(jpeg_start, 5000));
    const std::string short_tiff = folder_.write("short.tif", with_start({'I', 'I', '*', 0}, 5000));
    const std::string short_codestream = folder_.write("short.j2k", with_start({0xFF, 0x4F, 0xFF, 0x51}, 5000));
    const std::string tiny = folder_.write("tiny.bmp", with_start({'B', 'M'}, 100));
    const std::string folder = folder_.file("maps");
    fs::create_directory(folder);
    struct Case {
        std::string depth;
        std::string pattern;
        std::string err;
    };
    // The filler decides some of the reasons. In the TIFF the offset of the first directory reads
    // 0x55555555, or 1431655765, far past the end of the file. In the GIF the flags byte 0x55 has
    // its top bit clear, so there is no colour table and the next 0x55 is taken as a record's
    // kind.
    const Case cases[]{
        {depth_, seven, "kovrel-convert: " + seven + ": Bitmap image is not valid (7 bits per pixel).\n"},
        {depth_, jpeg_pattern, "kovrel-convert: " + jpeg_pattern + ": JPEG image is not valid (no frame header).\n"},
        {depth_, gif_pattern, "kovrel-convert: " + gif_pattern + ": GIF image is not valid (a record of an unknown kind).\n"},
        {depth_, tiff_pattern, "kovrel-convert: " + tiff_pattern + ": Stream read error (the file ends in its TIFF data).\n"},
        {depth_, webp_pattern, "kovrel-convert: " + webp_pattern + ": WebP image is not valid (its data does not decode).\n"},
        {short_jpeg, pattern_, "kovrel-convert: " + short_jpeg + ": JPEG image is not valid (no frame header).\n"},
        {short_tiff, pattern_, "kovrel-convert: " + short_tiff + ": Stream read error (the file ends in its TIFF data).\n"},
        {short_codestream, pattern_,
         "kovrel-convert: " + short_codestream
             + ": Read beyond end of file (JPEG 2000 data; BMP, PNG, JPEG, WebP, TIFF and GIF depth maps are read).\n"},
        {tiny, pattern_, "kovrel-convert: " + tiny + ": Read beyond end of file (the file ends in its header, at byte 100 of 1078).\n"},
        {folder, pattern_, "kovrel-convert: " + folder + ": File access denied (it is a folder).\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run_converter({c.depth, c.pattern, file("out.bmp")});
        EXPECT_EQ(outcome.status, 1) << c.err;
        EXPECT_EQ(outcome.err, c.err);
        // No output may appear, whichever of the two inputs failed.
        EXPECT_FALSE(fs::exists(file("out.bmp"))) << c.err;
    }
    // In a batch, a pattern that fails is named too.
    const Outcome batch = run_converter({"-p", seven, "-o", file("made"), depth_});
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.err, "kovrel-convert: " + seven + ": Bitmap image is not valid (7 bits per pixel).\n");
}

// A file of a format that is only recognised, long enough to be read raw,
// still converts, as any file does, and its warning says what it is.
TEST_F(FormatsTest, ALongJpeg2000DepthMapConvertsRawWithAWarningThatNamesIt)
{
    Bytes codestream = depth_bytes_;
    const Bytes start{0xFF, 0x4F, 0xFF, 0x51};
    // Only the first four bytes are replaced, which removes the BMP signature. The length and the
    // samples from byte 1078 on stay as they were, so the picture must equal expected_.
    std::copy(start.begin(), start.end(), codestream.begin());
    const std::string depth = folder_.write("sken.j2k", codestream);
    const Outcome outcome = run_converter({depth, pattern_, file("out.bmp")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "kovrel-convert: warning: " + depth
                               + " is not a 640 x 480 8-bit gray BMP (it is JPEG 2000 data); converted from byte 1078 as it stands (--fit reads it as a picture)\n");
    EXPECT_EQ(picture::load_bmp_file(file("out.bmp")), expected_);  // the same samples from byte 1078
}

// An output named for a format that is not written is wrong usage, unless
// the format is chosen; any other name is a BMP as before.
TEST_F(FormatsTest, OutputNamesOfOtherFormatsNeedTheFormatChosen)
{
    for (const std::string name : {"out.jpg", "out.JPEG", "out.gif", "out.tif", "out.tiff", "out.webp"}) {
        const Outcome outcome = run_converter({depth_, pattern_, file(name)});
        EXPECT_EQ(outcome.status, 2) << name;
        // The name of the format follows "names a " and differs between the cases, so it is left
        // out here and checked below for JPEG and WebP.
        EXPECT_NE(outcome.err.find("kovrel-convert: '" + file(name) + "' names a "), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("only BMP and PNG are written: name it .bmp or .png, or give --format\n"
                                   "usage: kovrel-convert DEPTHMAP PATTERN OUTPUT\n"),
                  std::string::npos)
            << outcome.err;
        EXPECT_FALSE(fs::exists(file(name)));
    }
    EXPECT_NE(run_converter({depth_, pattern_, file("x.jpg")}).err.find("names a JPEG file"), std::string::npos);
    EXPECT_NE(run_converter({depth_, pattern_, file("x.webp")}).err.find("names a WebP file"), std::string::npos);
    const Outcome chosen = run_converter({"--format", "bmp", depth_, pattern_, file("chosen.jpg")});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    // Read with the BMP loader and not the general one, so the file must really be a BMP despite
    // its .jpg name.
    EXPECT_EQ(picture::load_bmp_file(file("chosen.jpg")), expected_);
    // No extension, an unknown one, and a .jpg that is not the last extension: none of these names
    // another format, so each gives a BMP.
    for (const std::string name : {"out", "x.dat", "x.jpg.bmp"}) {
        const Outcome outcome = run_converter({depth_, pattern_, file(name)});
        EXPECT_EQ(outcome.status, 0) << name << outcome.err;
        EXPECT_EQ(picture::load_bmp_file(file(name)), expected_) << name;
    }
}

} // namespace
