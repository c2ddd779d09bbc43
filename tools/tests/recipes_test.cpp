// The README's recipes: a wallpaper from a depth estimator's PNG, depth
// maps for the window, and animations from a sequence, run as they stand in
// a folder of their own, when their tools are installed.
#include "animations.h"
#include "converter_run.h"
#include "depth_maps.h"
#include "ffmpeg_tool.h"
#include "pixels.h"
#include "temp_folder.h"

#include "png_bytes.h"

#include "picture/bmp_writer.h"
#include "picture/depth_map.h"
#include "picture/input.h"
#include "picture/picture_file.h"
#include "picture/png.h"
#include "stereo/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using namespace converter_testing;
using testing_support::read_bytes;
using testing_support::TempFolder;

// The shell lines of the block that follows the marker in the README.
std::string recipe_block(const std::string& name)
{
    std::ifstream readme(KOVREL_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << readme.rdbuf();
    const std::string all = text.str();
    const auto marker = all.find("<!-- " + name);
    if (marker == std::string::npos)
        return {};
    const auto start = all.find("```sh\n", marker);
    const auto end = all.find("```\n", start + 6);
    if (start == std::string::npos || end == std::string::npos)
        return {};
    return all.substr(start + 6, end - start - 6);
}

bool succeeds(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs the lines in the folder under sh -e, with `path` (when not empty)
// in front of PATH.
bool run_block(const TempFolder& folder, const std::string& block, const std::string& path)
{
    std::string quoted;
    for (const char c : block)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const std::string in_path = path.empty() ? "" : "PATH=" + path + ":$PATH ";
    return succeeds("cd '" + folder.path().string() + "' && " + in_path + "sh -e -c '" + quoted + "'");
}

TEST(Recipes, AWallpaperFromADepthEstimatorsPng)
{
    const std::string block = recipe_block("wallpaper recipe");
    ASSERT_NE(block.find("kovrel-convert"), std::string::npos) << "no recipe found in the README";
    TempFolder folder;
    // As an estimator writes one: 16 bits, at the photo's size, near bright.
    const int width = 1200, height = 800;
    testing_support::PngFields fields{width, height, 16, 0, {}, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = std::hypot(x - 600.0, y - 400.0) / 400.0;
            const auto level = std::uint16_t(d < 1 ? 65535 * (1 - d * d) : 0);
            fields.rows.insert(fields.rows.end(), {std::uint8_t(level >> 8), std::uint8_t(level & 0xFF)});
        }
    }
    folder.write("depth.png", testing_support::png_bytes(fields));
    ASSERT_TRUE(run_block(folder, block, std::filesystem::path(KOVREL_CONVERT).parent_path().string()));

    const picture::Raster wallpaper = picture::load_picture_file(folder.file("wallpaper.png"));
    ASSERT_EQ(wallpaper.width(), 3840);
    ASSERT_EQ(wallpaper.height(), 2160);
    const std::set<std::uint32_t> colours(wallpaper.data(), wallpaper.data() + wallpaper.pixel_count());
    EXPECT_EQ(colours, (std::set<std::uint32_t>{0xFF000000u, 0xFFFFFFFFu}));
    // Right of the strip a far row repeats at the far plane's separation,
    // 6 x 68 pixels at 3840 columns; a row through the dome does not.
    const auto repeats_far = [&](int y) {
        for (int x = 2154; x < 3840; ++x) {
            if (wallpaper.pixel(x, y) != wallpaper.pixel(x - 408, y))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(repeats_far(10));
    EXPECT_FALSE(repeats_far(1080));
}

// A folder in front of PATH where python3 has Pillow, if one has it.
std::optional<std::string> python_with_pillow()
{
    for (const std::string python : {"python3", "/usr/bin/python3"}) {
        if (succeeds(python + " -c 'import PIL'"))
            return python == "python3" ? std::string() : std::string("/usr/bin");
    }
    return std::nullopt;
}

TEST(Recipes, BothDepthMapsAreReadAsMeantAndShowTheSamePicture)
{
    const std::string block = recipe_block("depth-map recipes");
    ASSERT_NE(block.find("depth.png"), std::string::npos) << "no recipes found in the README";
    const auto python = python_with_pillow();
    if (!testing_support::have_imagemagick() || !python)
        GTEST_SKIP() << "ImageMagick or Pillow is not installed";
    TempFolder folder;
    // Any picture: a colour gradient of another size, as a JPEG.
    testing_support::write_picture(folder.file("picture.bmp"), testing_support::gradient(800, 500));
    ASSERT_TRUE(succeeds("cd '" + folder.path().string() + "' && convert picture.bmp picture.jpg"));
    ASSERT_TRUE(run_block(folder, block, *python));

    const std::string pattern = folder.write("vzor.bmp", picture::encode_bmp(colourful_pattern(60, 40)));
    for (const std::string depth : {"depth.png", "depth.bmp"}) {
        const Outcome outcome = run_converter({folder.file(depth), pattern, folder.file(depth + ".out.bmp")});
        EXPECT_EQ(outcome.status, 0) << depth;
        EXPECT_EQ(outcome.err, "") << depth;  // no warning either
    }
    // The BMP's samples from byte 1078 are the PNG's, bottom row first, so
    // both give the same stereogram, and one of the picture.
    const auto bmp = read_bytes(folder.file("depth.bmp"));
    ASSERT_EQ(bmp.size(), std::size_t(stereo::depth_file_min_size));
    const auto png = read_bytes(folder.file("depth.png"));
    picture::MemoryInput input(png);
    EXPECT_EQ(testing_support::depth_levels(bmp), picture::read_depth_map(input, {stereo::OutputSize{640, 480}}).samples);
    EXPECT_EQ(read_bytes(folder.file("depth.png.out.bmp")), read_bytes(folder.file("depth.bmp.out.bmp")));
    const auto levels = testing_support::depth_levels(bmp);
    EXPECT_LT(levels.front(), levels.back());  // dark top left, light bottom right, as the gradient
}

TEST(Recipes, TheAnimationRecipeMakesAGifAWebpVideosAndTheFrames)
{
    const std::string block = recipe_block("animation recipe");
    ASSERT_NE(block.find("--animate"), std::string::npos) << "no animation recipe found in the README";
    TempFolder folder;
    // A pattern of 240 colours, which a GIF holds as they are.
    picture::Raster pattern = picture::Raster::unset(60, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x)
            pattern.set_pixel(x, y, 0xFF000000u | std::uint32_t(x * 4) << 16 | std::uint32_t(y % 4 * 60));
    }
    folder.write("vzor.bmp", picture::encode_bmp(pattern));
    std::filesystem::create_directory(folder.file("maps"));
    constexpr int frames = 5;
    for (int i = 1; i <= frames; ++i) {
        const std::string name = "maps/000" + std::to_string(i) + ".png";
        folder.write(name, testing_support::gray_png(testing_support::depth_levels(testing_support::depth_map_file(
                                                         [i](int x, int y) {
                                                             return static_cast<std::uint8_t>((x + 40 * i) % 256 > 200 ? 180 : y / 4);
                                                         })),
                                                     640, 480, 8));
    }
    ASSERT_TRUE(run_block(folder, block, std::filesystem::path(KOVREL_CONVERT).parent_path().string()));
    const auto gif = testing_support::decode_gif(read_bytes(folder.file("torus.gif")));
    const auto webp = testing_support::decode_webp(read_bytes(folder.file("torus.webp")));
    ASSERT_EQ(gif.frames.size(), std::size_t{frames});
    ASSERT_EQ(webp.frames.size(), std::size_t{frames});
    EXPECT_EQ(webp.loop_count, 3);
    for (int i = 1; i <= frames; ++i) {
        const std::string frame = folder.file("out/000" + std::to_string(i) + ".png");
        const picture::Raster png = testing_support::decode_rgb_png(read_bytes(frame));
        EXPECT_TRUE(gif.frames[std::size_t(i - 1)] == png) << frame;
        EXPECT_TRUE(webp.frames[std::size_t(i - 1)] == png) << frame;
    }
    // The lossless video holds the frames' very pixels; the lossy one as many frames.
    testing_support::Bytes pixels;
    for (int i = 1; i <= frames; ++i) {
        const picture::Raster png = testing_support::decode_rgb_png(read_bytes(folder.file("out/000" + std::to_string(i) + ".png")));
        const auto* first = reinterpret_cast<const std::uint8_t*>(png.data());
        pixels.insert(pixels.end(), first, first + png.pixel_count() * 4);
    }
    EXPECT_EQ(testing_support::decode_raw_video(folder.file("torus.mkv"), "bgra"), pixels);
    EXPECT_EQ(testing_support::probe_video(folder.file("torus.mp4"), "nb_read_frames"), std::to_string(frames));
}

} // namespace
