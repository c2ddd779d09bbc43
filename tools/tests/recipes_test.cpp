// The README's recipes for making a depth map, run as they stand in a
// folder of their own, when their tools are installed.
#include "converter_run.h"
#include "depth_maps.h"
#include "pixels.h"
#include "temp_folder.h"

#include "picture/bmp_writer.h"
#include "picture/input.h"
#include "picture/png.h"
#include "stereo/layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using namespace converter_testing;
using testing_support::read_bytes;
using testing_support::TempFolder;

// The shell lines of the block that follows the marker in the README.
std::string recipe_block()
{
    std::ifstream readme(KOVREL_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << readme.rdbuf();
    const std::string all = text.str();
    const auto marker = all.find("<!-- depth-map recipes");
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
    const std::string block = recipe_block();
    ASSERT_NE(block.find("depth.png"), std::string::npos) << "no recipes found in the README";
    const auto python = python_with_pillow();
    if (!testing_support::have_imagemagick() || !python)
        GTEST_SKIP() << "ImageMagick or Pillow is not installed";
    TempFolder folder;
    // Any picture: a colour gradient of another size, as a JPEG.
    testing_support::write_picture(folder.file("picture.bmp"), testing_support::gradient(800, 500));
    ASSERT_TRUE(succeeds("cd '" + folder.path().string() + "' && convert picture.bmp picture.jpg"));
    const std::string path = python->empty() ? "" : "PATH=" + *python + ":$PATH ";
    ASSERT_TRUE(succeeds("cd '" + folder.path().string() + "' && " + path + "sh -e -c '"
                         + [&] {
                               std::string quoted;
                               for (const char c : block)
                                   quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
                               return quoted;
                           }()
                         + "'"));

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
    EXPECT_EQ(testing_support::depth_levels(bmp), picture::read_png_gray(input, 640, 480));
    EXPECT_EQ(read_bytes(folder.file("depth.png.out.bmp")), read_bytes(folder.file("depth.bmp.out.bmp")));
    const auto levels = testing_support::depth_levels(bmp);
    EXPECT_LT(levels.front(), levels.back());  // dark top left, light bottom right, as the gradient
}

} // namespace
