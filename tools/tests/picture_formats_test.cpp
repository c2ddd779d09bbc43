// The converter on pictures of every format read: JPEG, TIFF and GIF
// patterns, WebP, JPEG, TIFF and GIF depth maps with and without --fit, an
// animation's first frame with its warning, a reader's library that cannot
// be loaded, and the help and the output names that come from the table of
// formats.
#include "converter_run.h"
#include "depth_maps.h"
#include "encoded_pictures.h"
#include "picture_writers.h"
#include "temp_folder.h"

#include "picture/bmp_writer.h"
#include "picture/formats.h"
#include "picture/picture_file.h"
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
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

// The map's levels as a 16-bit gray TIFF, each 8-bit level v stored as
// 257 v + `more` (below 129, so that it still rounds to v).
Bytes gray16_tiff(const GrayMap& map, std::uint16_t more = 0, int orientation = 0)
{
    testing_support::TiffPageFields page;
    page.width = std::uint32_t(map.width);
    page.height = std::uint32_t(map.height);
    page.bits = 16;
    page.compression = 8;  // deflate
    page.rows.resize(std::size_t(map.width) * std::size_t(map.height) * 2);
    for (std::size_t i = 0; i < map.levels.size(); ++i) {
        const auto sample = std::uint16_t(map.levels[i] * 257 + more);
        std::memcpy(page.rows.data() + 2 * i, &sample, sizeof sample);
    }
    page.orientation = orientation;
    return testing_support::tiff_bytes({page});
}

// The map's levels as a GIF of 256 grays in order, interlaced or not.
Bytes gray_gif(const GrayMap& map, bool interlaced = false)
{
    testing_support::GifFields gif;
    gif.width = map.width;
    gif.height = map.height;
    for (std::uint32_t level = 0; level < 256; ++level)
        gif.palette.push_back(level * 0x010101u);
    testing_support::GifFrameFields frame;
    frame.width = map.width;
    frame.height = map.height;
    frame.indices.assign(map.levels.begin(), map.levels.end());
    frame.interlaced = interlaced;
    gif.frames.push_back(frame);
    return testing_support::gif_bytes(gif);
}

// A 640 x 480 TIFF or GIF depth map without --fit is read as with it; a
// 16-bit TIFF's levels and a gray GIF's give the stereogram of the BMP of
// the same levels, from a file, from standard input and in a batch. A TIFF
// is 640 x 480 as its Orientation tag shows it.
TEST_F(PictureFormatsTest, TiffAndGifDepthMapsOfTheClassicSizeNeedNoFit)
{
    const Bytes from_bmp = converted({depth_bmp_, pattern_, file("bmp.bmp")});
    const Bytes fitted_bmp = converted({"--fit", depth_bmp_, pattern_, file("bmp-fit.bmp")});
    const struct {
        const char* name;
        Bytes bytes;
    } cases[]{
        {"hloubka.tif", gray16_tiff(map_, 100)},
        {"hloubka.gif", gray_gif(map_)},
        {"prokladana.gif", gray_gif(map_, true)},
        // Stored 480 x 640, turned a quarter clockwise to be shown (a
        // phone's upright picture of a landscape): its size as shown is the
        // classic one. Shown (x, y) is stored (y, 639 - x).
        {"otocena.tif", gray16_tiff(gray_map(480, 640, [&](int x, int y) { return map_.at(639 - y, x); }), 100, 6)},
        // Stored upside down.
        {"obracena.tif", gray16_tiff(gray_map(640, 480, [&](int x, int y) { return map_.at(639 - x, 479 - y); }), 100, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string depth = folder_.write(c.name, c.bytes);
        EXPECT_EQ(converted({depth, pattern_, file("out.bmp")}), from_bmp);
        EXPECT_EQ(converted({"--size", "640x480", depth, pattern_, file("sized.bmp")}), from_bmp);
        EXPECT_EQ(converted({"--fit", depth, pattern_, file("fit.bmp")}), fitted_bmp);
        const Outcome piped = run_converter({{"-", pattern_, file("piped.bmp")}, c.bytes, std::nullopt});
        ASSERT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(read_bytes(file("piped.bmp")), from_bmp);
    }
    // Four at a time, each reader's library loaded by whichever comes first.
    std::vector<std::string> arguments{"-q", "-j", "4", "-p", pattern_, "-o", file("made")};
    for (const std::string name : {"t1.tif", "t2.tif", "g1.gif", "g2.gif"})
        arguments.push_back(folder_.write(name, name[0] == 't' ? cases[0].bytes : cases[1].bytes));
    const Outcome batch = run_converter(arguments);
    ASSERT_EQ(batch.status, 0) << batch.err;
    for (const std::string name : {"t1", "t2", "g1", "g2"})
        EXPECT_EQ(read_bytes(file("made/" + name + ".bmp")), from_bmp) << name;
}

// A TIFF of several pages gives its first and a GIF of several frames its
// first, each with a warning naming the file, which -q leaves out.
TEST_F(PictureFormatsTest, MorePagesOrFramesAreNamedInAWarning)
{
    const GrayMap flat = gray_map(640, 480, [](int, int) { return std::uint8_t(40); });
    testing_support::TiffPageFields first;
    first.width = 640;
    first.height = 480;
    first.rows = map_.levels;
    testing_support::TiffPageFields second = first;
    second.rows = flat.levels;
    testing_support::GifFields gif;
    gif.width = 640;
    gif.height = 480;
    for (std::uint32_t level = 0; level < 256; ++level)
        gif.palette.push_back(level * 0x010101u);
    testing_support::GifFrameFields frame;
    frame.width = 640;
    frame.height = 480;
    frame.indices = map_.levels;
    testing_support::GifFrameFields later = frame;
    later.indices = flat.levels;
    gif.frames = {frame, later, later};
    const std::string pages = folder_.write("stranky.tif", testing_support::tiff_bytes({first, second}));
    const std::string frames = folder_.write("snimky.gif", testing_support::gif_bytes(gif));
    const Bytes from_bmp = converted({depth_bmp_, pattern_, file("bmp.bmp")});
    for (const auto& [depth, note] : {std::pair{pages, "first page of 2"}, std::pair{frames, "first frame of 3"}}) {
        const Outcome outcome = run_converter({depth, pattern_, file("out.bmp")});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "kovrel-convert: warning: " + depth + ": " + note + "\n");
        EXPECT_EQ(read_bytes(file("out.bmp")), from_bmp) << depth;
        EXPECT_EQ(run_converter({"-q", depth, pattern_, file("quiet.bmp")}).err, "");
    }
}

// A TIFF and a GIF pattern: the stereogram is that of a BMP of the pixels
// they were written with; a GIF's transparent pixels show its background.
TEST_F(PictureFormatsTest, TiffAndGifPatternsGiveTheStereogramOfTheirPixels)
{
    const picture::Raster colours = colourful_pattern(60, 40);
    testing_support::TiffPageFields page;
    page.width = 60;
    page.height = 40;
    page.samples = 3;
    page.photometric = 2;  // RGB
    page.compression = 5;  // LZW
    for (std::size_t i = 0; i < colours.pixel_count(); ++i) {
        const std::uint32_t pixel = colours.data()[i];
        page.rows.insert(page.rows.end(), {std::uint8_t(pixel >> 16), std::uint8_t(pixel >> 8), std::uint8_t(pixel)});
    }

    // Sixteen colours in stripes, index 5 transparent over a background of
    // palette entry 2.
    const std::vector<std::uint32_t> palette{0x102030, 0xF0E0D0, 0x00FF00, 0x808080, 0xFF0000, 0x0000FF, 0x123456, 0xABCDEF,
                                             0x010203, 0x405060, 0x706050, 0xC0FFEE, 0xBADA55, 0xFACADE, 0x0F0F0F, 0xF0F0F0};
    testing_support::GifFields gif;
    gif.width = 60;
    gif.height = 40;
    gif.palette = palette;
    gif.background = 2;
    testing_support::GifFrameFields frame;
    frame.width = 60;
    frame.height = 40;
    frame.transparent = 5;
    picture::Raster shown = picture::Raster::unset(60, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const int index = (x / 3 + y) % 16;
            frame.indices.push_back(std::uint8_t(index));
            shown.row(y)[x] = 0xFF000000u | palette[std::size_t(index == 5 ? 2 : index)];
        }
    }
    gif.frames.push_back(frame);

    const struct {
        const char* name;
        Bytes bytes;
        const picture::Raster& pixels;
    } cases[]{
        {"vzor.tif", testing_support::tiff_bytes({page}), colours},
        {"vzor.gif", testing_support::gif_bytes(gif), shown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pattern = folder_.write(c.name, c.bytes);
        const std::string as_bmp = folder_.write("as.bmp", picture::encode_bmp(c.pixels));
        const Outcome outcome = run_converter({depth_bmp_, pattern, file("out.bmp")});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(picture::load_bmp_file(file("out.bmp")), expected_output(as_bmp, depth_bmp_));
        const Outcome batch = run_converter({"-q", "-p", pattern, "-o", file("made"), depth_bmp_});
        ASSERT_EQ(batch.status, 0) << batch.err;
        EXPECT_EQ(read_bytes(file("made/hloubka.bmp")), read_bytes(file("out.bmp")));
    }
}

// With no libtiff to load (a copy of the program away from its modules, a
// broken libtiff first on the library path), a TIFF fails with an error
// naming the library; other pictures convert as before.
TEST_F(PictureFormatsTest, ATiffWithoutItsLibraryFailsNamingIt)
{
    const std::string program = file("kovrel-convert");
    fs::copy_file(KOVREL_CONVERT, program);
    fs::create_directory(file("lib"));
    std::ofstream(file("lib/" KOVREL_TIFF_LIBRARY)) << "not a library\n";
    const std::string tiff = folder_.write("hloubka.tif", gray16_tiff(map_));
    ConverterRun run{{tiff, pattern_, file("out.bmp")}, std::nullopt};
    run.program = program;
    run.environment = {{"LD_LIBRARY_PATH", file("lib")}};
    const Outcome outcome = run_converter(run);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err.rfind("kovrel-convert: " + tiff + ": TIFF pictures need " KOVREL_TIFF_LIBRARY ", which could not be loaded: ", 0), 0u)
        << outcome.err;
    EXPECT_FALSE(fs::exists(file("out.bmp")));
    // As a pattern too; a BMP conversion by the same copy needs no libtiff.
    run.arguments = {depth_bmp_, tiff, file("out.bmp")};
    EXPECT_NE(run_converter(run).err.find("TIFF pictures need " KOVREL_TIFF_LIBRARY), std::string::npos);
    run.arguments = {depth_bmp_, pattern_, file("out.bmp")};
    const Outcome plain = run_converter(run);
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(read_bytes(file("out.bmp")), converted({depth_bmp_, pattern_, file("bmp.bmp")}));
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
        {"velka.tif", gray16_tiff(large), "TIFF"},
        {"velka.gif", gray_gif(large), "GIF"},
    };
    for (const auto& c : cases) {
        const std::string depth = folder_.write(c.name, c.bytes);
        const Outcome outcome = run_converter({depth, pattern_, file("out.bmp")});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "kovrel-convert: " + depth + ": " + c.format
                                   + " depth map is 800 x 600; a depth map must be 640 x 480 (--fit reads it as a picture of any size).\n");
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

// Small files that claim large memory, read under an address-space limit
// that a buffer of what they claim would break: a 16 x 16 TIFF in one tile
// of 16384 x 16384 pixels (256 MiB), and an animated WebP of two 1 x 1
// frames on a canvas of 4096 x 4096 (64 MiB a canvas, of which libwebp's
// animation decoder holds two besides the picture's). What is held follows
// the picture and the output.
TEST_F(PictureFormatsTest, SmallFilesClaimingLargeBuffersAreReadInMemoryThatFollowsThePicture)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit gives";
#endif
    const auto level = [](std::uint32_t x, std::uint32_t y) { return std::uint8_t(x * 16 + y); };
    const Bytes tiled = testing_support::gray_tiff_in_a_larger_tile(16, 16, 16384, 16384, level);
    const GrayMap small = gray_map(16, 16, [&](int x, int y) { return level(std::uint32_t(x), std::uint32_t(y)); });
    picture::Raster dark = picture::Raster::unset(1, 1);
    dark.fill(0xFF000000u);
    const Bytes canvas = testing_support::webp_frames_on_a_canvas(4096, 4096, {{0, 0, dark}, {2, 2, dark}});
    const GrayMap far = gray_map(640, 480, [](int, int) { return std::uint8_t(0); });
    const struct {
        const char* name;
        Bytes bytes;
        std::string warning;
        GrayMap same_as;  // the map as a BMP, converted with --fit
    } cases[]{
        {"dlazdice.tif", tiled, "", small},
        {"platno.webp", canvas, "an animated WebP of 2 frames: the first is read", far},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.bytes.size(), std::size_t{8192});
        const std::string depth = folder_.write(c.name, c.bytes);
        const std::string bmp = folder_.write("stejna.bmp", testing_support::gray_bmp(c.same_as));
        ConverterRun run{{"--fit", depth, pattern_, file("out.bmp")}, std::nullopt, std::nullopt};
        run.address_space_limit = rlim_t{96} << 20;
        const Outcome outcome = run_converter(run);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        if (outcome.status != 0)
            continue;
        EXPECT_EQ(outcome.err, c.warning.empty() ? "" : "kovrel-convert: warning: " + depth + ": " + c.warning + "\n");
        EXPECT_EQ(read_bytes(file("out.bmp")), converted({"--fit", bmp, pattern_, file("expected.bmp")}));
    }
}

// The help names every format read and the names that need --format, from
// the table, in lines that fit a terminal.
TEST(PictureFormatsHelp, TheHelpNamesTheFormatsFromTheTable)
{
    const std::string help = kovrel::convert::help_text();
    std::string flat = help;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    EXPECT_NE(flat.find("Pictures are read as " + picture::read_format_names() + ", whatever their names."), std::string::npos) << help;
    EXPECT_NE(flat.find("a JPEG, a WebP, a TIFF or a GIF; with --fit or --size a picture of any size"), std::string::npos) << help;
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
