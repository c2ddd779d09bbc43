// The converter on pictures of every format read: a JPEG pattern, WebP and
// JPEG depth maps with and without --fit, an animation's first frame with
// its warning, and the help and the output names that come from the table
// of formats.
#include "converter_run.h"
#include "depth_maps.h"
#include "encoded_pictures.h"
#include "temp_folder.h"

#include "picture/bmp_writer.h"
#include "picture/formats.h"
#include "picture/picture_file.h"
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace converter_testing;
using testing_support::Bytes;
using testing_support::gray_map;
using testing_support::gray_picture;
using testing_support::GrayMap;
using testing_support::read_bytes;
using testing_support::TempFolder;
namespace fs = std::filesystem;

class PictureFormatsTest : public ::testing::Test {
protected:
    PictureFormatsTest()
    {
        map_ = gray_map(640, 480, [](int x, int y) {
            const int dx = x - 320;
            const int dy = y - 240;
            return std::uint8_t(dx * dx + dy * dy < 150 * 150 ? 200 : (x + y) / 5 % 256);
        });
        depth_bmp_ = folder_.write("hloubka.bmp", testing_support::gray_bmp(map_));
        pattern_ = folder_.write("vzor.bmp", picture::encode_bmp(colourful_pattern(60, 40)));
    }

    std::string file(const std::string& name) const { return folder_.file(name); }
    // The stereogram kovrel-convert makes of this depth map with the BMP pattern.
    Bytes converted(const std::vector<std::string>& arguments)
    {
        const Outcome outcome = run_converter(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        return read_bytes(arguments.back());
    }

    TempFolder folder_;
    GrayMap map_;
    std::string depth_bmp_;
    std::string pattern_;
};

TEST_F(PictureFormatsTest, AJpegPatternGivesTheStereogramOfItsPixels)
{
    // A picture larger than the tile, of which the top-left 60 x 40 counts.
    const picture::Raster colours = colourful_pattern(90, 70);
    const std::string jpeg = folder_.write("vzor.jpg", testing_support::jpeg_of(colours));
    // What the reader makes of it, as a BMP: the stereogram must be that one's.
    const std::string decoded = folder_.write("decoded.bmp", picture::encode_bmp(picture::load_picture_file(jpeg)));
    const Outcome outcome = run_converter({depth_bmp_, jpeg, file("out.bmp")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "kovrel-convert: warning: " + jpeg + " is 90 x 70, larger than the 60 x 40 tile; only its "
                           "top-left block is used (--scale-pattern scales the whole pattern to the tile)\n");
    EXPECT_EQ(picture::load_bmp_file(file("out.bmp")), expected_output(decoded, depth_bmp_));
    // From standard input too, and in a batch.
    const Outcome piped = run_converter({{depth_bmp_, "-", file("piped.bmp")}, read_bytes(jpeg), std::nullopt});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(read_bytes(file("piped.bmp")), read_bytes(file("out.bmp")));
    const Outcome batch = run_converter({"-q", "-p", jpeg, "-o", file("made"), depth_bmp_});
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(read_bytes(file("made/hloubka.bmp")), read_bytes(file("out.bmp")));
}

// A 640 x 480 depth map of a format that is read is taken without --fit as
// with it: the same levels, so the same stereogram as the BMP of them.
TEST_F(PictureFormatsTest, WebpAndJpegDepthMapsOfTheClassicSizeNeedNoFit)
{
    const std::string webp = folder_.write("hloubka.webp", testing_support::lossless_webp(gray_picture(map_)));
    const Bytes from_bmp = converted({depth_bmp_, pattern_, file("bmp.bmp")});
    EXPECT_EQ(converted({webp, pattern_, file("webp.bmp")}), from_bmp);
    EXPECT_EQ(converted({"--fit", webp, pattern_, file("webp-fit.bmp")}), converted({"--fit", depth_bmp_, pattern_, file("bmp-fit.bmp")}));
    EXPECT_EQ(converted({"--invert", webp, pattern_, file("webp-inverted.bmp")}),
              converted({"--invert", depth_bmp_, pattern_, file("bmp-inverted.bmp")}));
    // From standard input, as from a file.
    const Outcome piped = run_converter({{"-", pattern_, file("piped.bmp")}, read_bytes(webp), std::nullopt});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(read_bytes(file("piped.bmp")), from_bmp);

    // A JPEG's levels are what --fit makes of them at the same size.
    const std::string jpeg = folder_.write("hloubka.jpg", testing_support::gray_jpeg(map_, 90));
    EXPECT_EQ(converted({jpeg, pattern_, file("jpeg.bmp")}), converted({"--size", "640x480", jpeg, pattern_, file("jpeg-fit.bmp")}));

    // A batch on several threads at once, each library loaded by whichever
    // comes first: every picture as alone.
    std::vector<std::string> arguments{"-q", "-j", "4", "-p", pattern_, "-o", file("made")};
    for (const std::string name : {"j1.jpg", "j2.jpg", "w1.webp", "w2.webp"})
        arguments.push_back(folder_.write(name, read_bytes(name[0] == 'j' ? jpeg : webp)));
    const Outcome batch = run_converter(arguments);
    ASSERT_EQ(batch.status, 0) << batch.err;
    for (const std::string name : {"j1", "j2"})
        EXPECT_EQ(read_bytes(file("made/" + name + ".bmp")), read_bytes(file("jpeg.bmp"))) << name;
    for (const std::string name : {"w1", "w2"})
        EXPECT_EQ(read_bytes(file("made/" + name + ".bmp")), from_bmp) << name;
}

TEST_F(PictureFormatsTest, DepthMapsOfAnotherSizeWithoutFitPointToIt)
{
    const GrayMap large = gray_map(800, 600, [](int x, int y) { return std::uint8_t((x ^ y) & 0xFF); });
    const struct {
        const char* name;
        Bytes bytes;
        const char* format;
    } cases[]{
        {"velka.webp", testing_support::lossless_webp(gray_picture(large)), "WebP"},
        {"velka.jpg", testing_support::gray_jpeg(large), "JPEG"},
    };
    for (const auto& c : cases) {
        const std::string depth = folder_.write(c.name, c.bytes);
        const Outcome outcome = run_converter({depth, pattern_, file("out.bmp")});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "kovrel-convert: " + depth + ": " + c.format
                                   + " depth map is 800 x 600; a depth map must be 640 x 480 (--fit reads it as a picture of any size)\n");
        EXPECT_FALSE(fs::exists(file("out.bmp")));
        const Outcome fitted = run_converter({"--fit", depth, pattern_, file("fitted.bmp")});
        EXPECT_EQ(fitted.status, 0) << fitted.err;
    }
}

TEST_F(PictureFormatsTest, AnAnimatedWebpGivesItsFirstFrameWithAWarningNamingIt)
{
    const GrayMap flat = gray_map(640, 480, [](int, int) { return std::uint8_t(40); });
    const std::string animation = folder_.write("pohyb.webp", testing_support::animated_webp({gray_picture(map_), gray_picture(flat)}));
    const std::string warning = "kovrel-convert: warning: " + animation + ": an animated WebP of 2 frames: the first is read\n";
    const Bytes from_bmp = converted({depth_bmp_, pattern_, file("bmp.bmp")});
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{"--fit"}}) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {animation, pattern_, file("out.bmp")});
        const Outcome outcome = run_converter(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, warning);
        if (options.empty()) {
            EXPECT_EQ(read_bytes(file("out.bmp")), from_bmp);
        }
        arguments.insert(arguments.begin(), "-q");
        EXPECT_EQ(run_converter(arguments).err, "");
    }
    // As a pattern, and in a batch, where each depth map's warning names it.
    const Outcome pattern = run_converter({depth_bmp_, animation, file("pattern.bmp")});
    EXPECT_EQ(pattern.status, 0);
    EXPECT_EQ(pattern.err, warning + "kovrel-convert: warning: " + animation + " is 640 x 480, larger than the 60 x 40 "
                                     "tile; only its top-left block is used (--scale-pattern scales the whole pattern "
                                     "to the tile)\n");
    const Outcome batch = run_converter({"-p", pattern_, "-o", file("made"), animation, depth_bmp_});
    EXPECT_EQ(batch.status, 0);
    EXPECT_NE(batch.err.find(warning), std::string::npos) << batch.err;
}

// The help names every format read and the names that need --format, from
// the table, in lines that fit a terminal.
TEST(PictureFormatsHelp, TheHelpNamesTheFormatsFromTheTable)
{
    const std::string help = kovrel::convert::help_text();
    std::string flat = help;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    EXPECT_NE(flat.find("Pictures are read as " + picture::read_format_names() + ", whatever their names."), std::string::npos) << help;
    EXPECT_NE(flat.find("a JPEG or a WebP; with --fit or --size a picture of any size"), std::string::npos) << help;
    const std::string_view written[]{"BMP", "PNG"};
    EXPECT_NE(flat.find("(a name ending in " + picture::extensions_except(written) + " needs --format)"), std::string::npos) << help;
    // The paragraphs made from the table, up to the batch's.
    const std::size_t begin = help.find("Turns DEPTHMAP");
    std::istringstream lines(help.substr(begin, help.find("A batch writes") - begin));
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(PictureFormatsTest, OutputNamesOfEveryFormatNotWrittenNeedTheFormat)
{
    for (const picture::PictureFormat& format : picture::picture_formats()) {
        if (format.name == "BMP" || format.name == "PNG")
            continue;
        const std::string extension(format.extensions.substr(0, format.extensions.find(' ')));
        const Outcome outcome = run_converter({depth_bmp_, pattern_, file("out" + extension)});
        EXPECT_EQ(outcome.status, 2) << extension;
        EXPECT_EQ(outcome.err.rfind("kovrel-convert: '" + file("out" + extension) + "' names a " + std::string(format.name) + " file", 0), 0u)
            << outcome.err;
    }
}

} // namespace
