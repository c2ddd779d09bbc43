// Depth made of text and models as the converter keeps it, and the depth a
// stereogram used saved beside it: read back as a depth map, the same picture.
#include "model_files.h"
#include "temp_folder.h"

#include "convert/fitted_map.h"
#include "convert/scene_depth.h"
#include "convert/stereogram.h"
#include "picture/depth_map.h"
#include "picture/input.h"

#include <gtest/gtest.h>

namespace {

using namespace kovrel::convert;
using testing_support::TempFolder;

constexpr const char* font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

scene::Model sphere()
{
    const testing_support::Mesh mesh = testing_support::sphere_mesh(24, 48);
    return {mesh.positions, mesh.triangles};
}

TEST(FrameDepthName, FirstFrameTheNameItselfTheOthersNumberedBeforeTheExtension)
{
    struct Case {
        const char* file;
        std::size_t frame;
        const char* expected;
    };
    const Case cases[] = {
        {"depth.png", 0, "depth.png"},
        {"depth.png", 1, "depth_000002.png"},
        {"out/depth.png", 59, "out/depth_000060.png"},
        {"depth", 2, "depth_000003"},
        {"some.dir/depth", 1, "some.dir/depth_000002"},  // a dot in a folder's name is no extension
        {".hidden", 1, ".hidden_000002"},
        {"d.png", 1234567, "d_1234568.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame_depth_name(c.file, c.frame), c.expected) << c.file << " " << c.frame;
}

// The saved depth read as a depth map fitted to the output's own size.
FittedDepthMap read_back(const std::string& file, stereo::OutputSize size)
{
    PictureSettings settings;
    settings.fit = true;
    settings.size = size;
    return read_fitted_depth_map(file, settings);
}

TEST(SavedDepth, ReadBackItDrawsTheSameStereogram)
{
    const TempFolder folder;
    const stereo::OutputSize size{480, 270};
    struct Case {
        const char* name;
        scene::DepthImage image;
        int png_bit_depth;
    };
    const Case cases[] = {
        {"text", text_depth_image("Kovrel\nŽluťoučký", font_file, size), 8},
        {"model", model_depth_image(sphere(), {20, -15, 5}, size), 16},
    };
    for (const Case& c : cases)
        for (const bool invert : {false, true}) {
            PictureSettings settings;
            settings.size = size;
            settings.fit = true;
            settings.random_dot_seed = 7;
            settings.invert = invert;
            const StereogramMaker maker(settings, nullptr, "random dots");
            const std::string file = folder.file(std::string(c.name) + (invert ? "_inverted.png" : ".png"));
            save_depth_png(file, c.image, invert);
            const testing_support::Bytes bytes = testing_support::read_bytes(file);
            ASSERT_GT(bytes.size(), 25u);
            EXPECT_EQ(bytes[24], c.png_bit_depth) << c.name;  // the header's bit depth
            PictureSettings plain = settings;
            plain.invert = false;  // the saved depth is turned over already
            const StereogramMaker plain_maker(plain, nullptr, "random dots");
            const FittedDepthMap saved = read_back(file, size);
            EXPECT_EQ(*render_fitted(plain_maker, saved), *render_fitted(maker, fitted_from(c.image)))
                << c.name << (invert ? " inverted" : "");
            // The levels read back are those the stereogram drew.
            std::vector<std::uint8_t> drawn;
            for (const std::uint16_t v : drawn_depth(fitted_from(c.image), invert).levels)
                drawn.push_back(scene::level_8(v));
            EXPECT_EQ(saved.levels.samples, drawn) << c.name;
        }
}

TEST(SavedDepth, OfADepthMapItsFittedLevelsTurnedOverWhereTheMapLies)
{
    FittedDepthMap map;
    map.levels.width = 4;
    map.levels.height = 2;
    map.levels.samples = {0, 10, 20, 0, 0, 30, 40, 0};
    map.place = {2, 2, 1, 0};  // columns 1 and 2; the others margin
    const scene::DepthImage plain = drawn_depth(map, false);
    const scene::DepthImage turned = drawn_depth(map, true);
    EXPECT_EQ(plain.bits, 8);
    const std::vector<std::uint16_t> expected_plain{0, 2570, 5140, 0, 0, 7710, 10280, 0};
    const std::vector<std::uint16_t> expected_turned{0, 245 * 257, 235 * 257, 0, 0, 225 * 257, 215 * 257, 0};
    EXPECT_EQ(plain.levels, expected_plain);
    EXPECT_EQ(turned.levels, expected_turned);

    // A map that kept its 16-bit levels gives them, turned over as 65535 - v.
    map.levels_16 = {0, 2600, 5100, 0, 0, 7700, 10300, 0};
    const scene::DepthImage wide = drawn_depth(map, false);
    const scene::DepthImage wide_turned = drawn_depth(map, true);
    EXPECT_EQ(wide.bits, 16);
    EXPECT_EQ(wide.levels, map.levels_16);
    EXPECT_EQ(wide_turned.levels, (std::vector<std::uint16_t>{0, 62935, 60435, 0, 0, 57835, 55235, 0}));
}

} // namespace
