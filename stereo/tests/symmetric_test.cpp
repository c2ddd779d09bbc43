// The symmetric stereogram: its geometry, its rows against the rules
// worked out one virtual pixel at a time, the depth its pictures carry as
// a decoder finds it, and the pattern scaled whole.
#include "plain_symmetric.h"
#include "scenes.h"
#include "separation_decoder.h"

#include "stereo/pattern_scaling.h"
#include "stereo/random_dots.h"
#include "stereo/symmetric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace stereo;
using testing_support::plain_symmetric_row;

// A tile of colours made from a hash, every channel varied, so that a
// mean taken wrongly or a pixel taken from the wrong column or row shows.
TilePicture hashed_tile(int width, int height)
{
    TilePicture tile{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
    for (std::size_t i = 0; i < tile.pixels.size(); ++i)
        tile.pixels[i] = 0xFF000000u | (std::uint32_t(i * 2654435761u) >> 8);
    return tile;
}

std::vector<std::uint8_t> row_of(int width, const std::function<std::uint8_t(int x)>& depth)
{
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        row[std::size_t(x)] = depth(x);
    return row;
}

struct RowCase {
    const char* name;
    std::function<std::uint8_t(int x, int width)> depth;
};

const std::vector<RowCase>& row_cases()
{
    static const std::vector<RowCase> cases{
        {"flat plane", [](int, int) { return std::uint8_t(0); }},
        {"near flat plane", [](int, int) { return std::uint8_t(255); }},
        {"step up", [](int x, int w) { return std::uint8_t(x < w / 2 ? 0 : 200); }},
        {"step down", [](int x, int w) { return std::uint8_t(x < w / 2 ? 200 : 0); }},
        {"post", [](int x, int w) { return std::uint8_t(std::abs(x - w / 2) < w / 32 ? 255 : 96); }},
        {"ramp", [](int x, int w) { return std::uint8_t(x * 256 / w); }},
    };
    return cases;
}

TEST(SymmetricGeometry, FollowsTheWidthOrTheDpi)
{
    const SymmetricGeometry plain = symmetric_geometry({1920, 1080});
    EXPECT_EQ(plain.oversample, 4);
    EXPECT_EQ(plain.tile_width, 180);
    EXPECT_EQ(plain.tile_height, 120);
    EXPECT_DOUBLE_EQ(plain.far_separation(), 204);
    EXPECT_EQ(plain.separation[0], 4 * 204);
    EXPECT_EQ(plain.separation[255], int(std::floor(4 * 3 * (68 - 255 / 16.0) + 0.5)));  // 4 * 3 * 52.0625
    // The far plane repeats every 31.75 mm, 1.25 inches: 120 pixels at 96 an inch.
    const SymmetricGeometry screen = symmetric_geometry({1920, 1080}, 2, 96);
    EXPECT_DOUBLE_EQ(screen.far_separation(), 120);
    EXPECT_EQ(screen.separation[0], 240);
    EXPECT_EQ(screen.tile_width, 106);   // round(60 * 120 / 68) = round(105.88)
    EXPECT_EQ(screen.tile_height, 71);   // round(70.59)
    const SymmetricGeometry print = symmetric_geometry({4000, 3000}, 1, 300);
    EXPECT_DOUBLE_EQ(print.far_separation(), 375);
    for (int sample = 0; sample < 256; ++sample)
        EXPECT_EQ(print.separation[std::size_t(sample)], int(std::floor(375.0 / 68 * (68 - sample / 16.0) + 0.5))) << sample;
}

TEST(SymmetricGeometry, RefusesValuesOutOfRange)
{
    EXPECT_THROW(symmetric_geometry({640, 480}, 0), std::invalid_argument);
    EXPECT_THROW(symmetric_geometry({640, 480}, 9), std::invalid_argument);
    EXPECT_THROW(symmetric_geometry({640, 480}, 4, 49), std::invalid_argument);
    EXPECT_THROW(symmetric_geometry({640, 480}, 4, 1201), std::invalid_argument);
    EXPECT_THROW(symmetric_geometry({100, 480}), std::invalid_argument);
    EXPECT_NO_THROW(symmetric_geometry({640, 480}, 8, 1200));
    EXPECT_NO_THROW(symmetric_geometry({640, 480}, 1, 50));
}

// Every row kind at sizes where f is exact in floating point, oversampled
// by several factors: which virtual pixels are hidden, which chain each
// belongs to, and the output row, as the rules give them one by one.
TEST(SymmetricRows, FollowThePlainRules)
{
    struct Size {
        int width;
        int q;
    };
    for (const Size size : {Size{640, 1}, Size{640, 2}, Size{640, 4}, Size{640, 8}, Size{1280, 3}}) {
        const SymmetricGeometry g = symmetric_geometry({size.width, 32}, size.q);
        const TilePicture tile = hashed_tile(g.tile_width, g.tile_height);
        const double f = size.width / 640.0;
        for (const RowCase& row_case : row_cases()) {
            SCOPED_TRACE(std::string(row_case.name) + " at " + std::to_string(size.width) + ", q = " + std::to_string(size.q));
            const auto depth = row_of(size.width, [&](int x) { return row_case.depth(x, size.width); });
            DepthLevels levels{size.width, g.height, {}};
            for (int y = 0; y < g.height; ++y)
                levels.samples.insert(levels.samples.end(), depth.begin(), depth.end());
            std::vector<std::uint32_t> pixels(levels.samples.size());
            render_symmetric_rows({pixels.data(), g.width, g.height, g.width}, g, tile, levels, 0, g.height);

            const auto plain = plain_symmetric_row(depth, size.q, f, tile, 0);
            EXPECT_EQ(hidden_virtual_pixels(g, depth.data()), plain.hidden);
            EXPECT_EQ(chain_ends(g, depth.data()), plain.chain_end);
            for (const int y : {0, 13, 31}) {
                const auto expected = y == 0 ? plain.pixels : plain_symmetric_row(depth, size.q, f, tile, y).pixels;
                const std::vector<std::uint32_t> row(pixels.begin() + std::ptrdiff_t(y) * g.width,
                                                     pixels.begin() + std::ptrdiff_t(y + 1) * g.width);
                EXPECT_EQ(row, expected) << "row " << y;
            }
        }
    }
}

// Rows drawn at random, so that chains meet in every way the table above
// does not foresee: smooth slopes up and down of every steepness, where
// the separation grows and shrinks by a pixel or more from column to
// column, broken by jumps to nearer and farther surfaces.
TEST(SymmetricRows, FollowThePlainRulesOnRandomRows)
{
    std::mt19937 random(2207);
    for (int trial = 0; trial < 24; ++trial) {
        const int q = min_oversample + trial % (max_oversample - min_oversample + 1);
        const SymmetricGeometry g = symmetric_geometry({640, 1}, q);
        const TilePicture tile = hashed_tile(g.tile_width, g.tile_height);
        std::vector<std::uint8_t> depth(640);
        int level = int(random() % 256);
        int slope = 0;
        for (std::uint8_t& sample : depth) {
            if (random() % 64 == 0)
                level = int(random() % 256);
            if (random() % 16 == 0)
                slope = int(random() % 9) - 4;
            level = std::clamp(level + slope, 0, 255);
            sample = std::uint8_t(level);
        }
        SCOPED_TRACE("trial " + std::to_string(trial) + ", q = " + std::to_string(q));
        std::vector<std::uint32_t> pixels(640);
        render_symmetric_rows({pixels.data(), 640, 1, 640}, g, tile, DepthLevels{640, 1, depth}, 0, 1);
        const auto plain = plain_symmetric_row(depth, q, 1.0, tile, 0);
        EXPECT_EQ(hidden_virtual_pixels(g, depth.data()), plain.hidden);
        EXPECT_EQ(chain_ends(g, depth.data()), plain.chain_end);
        EXPECT_EQ(pixels, plain.pixels);
    }
}

// What the rules mean for a viewer, row by row.
TEST(SymmetricRows, HideOnlyBesideNearerSurfacesAndLinkNoWrap)
{
    const SymmetricGeometry g = symmetric_geometry({640, 1}, 4);
    const int v = g.virtual_width();
    const auto flat = row_of(640, [](int) { return std::uint8_t(0); });
    const auto hidden_flat = hidden_virtual_pixels(g, flat.data());
    EXPECT_EQ(std::count(hidden_flat.begin(), hidden_flat.end(), true), 0);
    // A flat plane: every pixel is in the chain of the one a separation to
    // its right, and the last separation's pixels end their chains: no
    // pair wraps round the row.
    const auto ends = chain_ends(g, flat.data());
    const int s = g.separation[0];
    for (int x = 0; x + s < v; ++x)
        EXPECT_EQ(ends[std::size_t(x)], ends[std::size_t(x + s)]) << x;
    for (int x = v - s; x < v; ++x)
        EXPECT_EQ(ends[std::size_t(x)], x) << x;
    // A post: the wall just beside it is hidden from one eye, the post and
    // the wall far from it from neither.
    const auto post = row_of(640, [](int x) { return std::uint8_t(std::abs(x - 320) < 20 ? 255 : 96); });
    const auto hidden_post = hidden_virtual_pixels(g, post.data());
    EXPECT_FALSE(hidden_post[std::size_t(320 * 4)]);
    EXPECT_TRUE(hidden_post[std::size_t(341 * 4)]);
    EXPECT_TRUE(hidden_post[std::size_t(298 * 4)]);
    EXPECT_FALSE(hidden_post[std::size_t(100 * 4)]);
    EXPECT_FALSE(hidden_post[std::size_t(540 * 4)]);
}

TEST(SymmetricRows, RefuseAMapOrATileOfAnotherSize)
{
    const SymmetricGeometry g = symmetric_geometry({640, 4});
    std::vector<std::uint32_t> pixels(640 * 4);
    const Raster picture{pixels.data(), 640, 4, 640};
    const DepthLevels depth{640, 4, std::vector<std::uint8_t>(640 * 4)};
    const DepthLevels short_depth{640, 3, std::vector<std::uint8_t>(640 * 3)};
    EXPECT_THROW(render_symmetric_rows(picture, g, hashed_tile(60, 40), short_depth, 0, 4), std::invalid_argument);
    EXPECT_THROW(render_symmetric_rows(picture, g, hashed_tile(61, 40), depth, 0, 4), std::invalid_argument);
    EXPECT_THROW(render_symmetric_rows(picture, g, hashed_tile(60, 40), depth, 2, 5), std::invalid_argument);
    EXPECT_NO_THROW(render_symmetric_rows(picture, g, hashed_tile(60, 40), depth, 1, 3));
}

// The separation the law gives each output pixel, f (68 - d / 16).
double law(const SymmetricGeometry& g, std::uint8_t sample)
{
    return g.far_separation() / 68 * (68 - sample / 16.0);
}

std::vector<std::uint32_t> symmetric_picture(const SymmetricGeometry& g, const DepthLevels& depth)
{
    const TilePicture tile = random_dot_tile(g.tile_width, g.tile_height);
    std::vector<std::uint32_t> pixels(std::size_t(g.width) * std::size_t(g.height));
    render_symmetric_rows({pixels.data(), g.width, g.height, g.width}, g, tile, depth, 0, g.height);
    return pixels;
}

// A sphere decoded back out of its picture alone: where both eyes see the
// surface, the separation at which the picture repeats is the law's
// within a pixel, nearly everywhere.
TEST(SymmetricDecoding, FindsTheSphereWithinAPixel)
{
    const SymmetricGeometry g = symmetric_geometry({640, 480}, 4);
    const DepthLevels depth = testing_support::scene_depth(testing_support::Scene::sphere, 640, 480);
    const auto pixels = symmetric_picture(g, depth);
    const auto decoded = testing_support::decode_separations({pixels.data(), 640, 480}, 50, 71, 2);
    int visible = 0;
    int within = 0;
    for (int y = 0; y < 480; ++y) {
        const auto hidden = hidden_virtual_pixels(g, depth.row(y));
        for (int x = 0; x < 640; ++x) {
            const bool seen = std::none_of(hidden.begin() + x * 4, hidden.begin() + x * 4 + 4, [](bool h) { return h; });
            if (!seen || decoded.at(x, y) == 0)
                continue;
            ++visible;
            within += std::abs(decoded.at(x, y) - law(g, depth.row(y)[x])) <= 1.0;
        }
    }
    ASSERT_GT(visible, 640 * 480 / 2);
    EXPECT_GE(double(within) / visible, 0.98) << within << " of " << visible;
}

// A flat row repeats at its separation and nowhere at the tile's width,
// where the classic picture's wrap at its centre strip makes it repeat.
TEST(SymmetricDecoding, AFlatRowNeverRepeatsAtTheTilesWidth)
{
    const SymmetricGeometry g = symmetric_geometry({640, 48}, 4);
    const DepthLevels flat{640, 48, std::vector<std::uint8_t>(640 * 48, 0)};
    const auto symmetric = symmetric_picture(g, flat);
    const Geometry classic_geometry = geometry_for({640, 48});
    std::vector<std::uint32_t> classic(640 * 48);
    render_stereogram({classic.data(), 640, 48, 640}, classic_geometry, random_dot_tile(60, 40), flat);

    int classic_matches = 0;
    const int y = 24;
    for (int x = 0; x < 640; ++x) {
        const double at_tile = testing_support::repeat_cost({symmetric.data(), 640, 48}, x, y, g.tile_width, 2);
        if (at_tile < 0)
            continue;
        EXPECT_GT(at_tile, 0) << x;
        const double at_law = testing_support::repeat_cost({symmetric.data(), 640, 48}, x, y, 68, 2);
        if (at_law >= 0) {
            EXPECT_EQ(at_law, 0) << x;
        }
        classic_matches += testing_support::repeat_cost({classic.data(), 640, 48}, x, y, tile_width, 2) == 0;
    }
    EXPECT_GT(classic_matches, 0);
}

TEST(ScaledTile, AveragesWhenShrinkingAndIsBilinearWhenGrowing)
{
    const auto view = [](const std::vector<std::uint32_t>& pixels, int width, int height) {
        return PatternView{pixels.data(), width, height, width};
    };
    // 4 x 2 to 2 x 1: each pixel the rounded mean of a 2 x 2 block.
    const std::vector<std::uint32_t> block{0x000000, 0x010203, 0x646464, 0x646464,
                                           0x020202, 0x030303, 0xC8C8C8, 0xC8C8C9};
    EXPECT_EQ(scaled_tile(view(block, 4, 2), 2, 1).pixels, (std::vector<std::uint32_t>{0xFF020202u, 0xFF969696u}));
    // 2 x 1 to 4 x 1: the edge pixels held, a quarter and three quarters between.
    const std::vector<std::uint32_t> pair{0x000000, 0x6464C8};
    EXPECT_EQ(scaled_tile(view(pair, 2, 1), 4, 1).pixels,
              (std::vector<std::uint32_t>{0xFF000000u, 0xFF191932u, 0xFF4B4B96u, 0xFF6464C8u}));
    // The same size: as it is, made opaque.
    EXPECT_EQ(scaled_tile(view(pair, 2, 1), 2, 1).pixels, (std::vector<std::uint32_t>{0xFF000000u, 0xFF6464C8u}));
    // Shrinking across and growing down at once: 2 x 1 to 1 x 2.
    EXPECT_EQ(scaled_tile(view(pair, 2, 1), 1, 2).pixels, (std::vector<std::uint32_t>{0xFF323264u, 0xFF323264u}));
    // A pattern enlarged by repeating its pixels scales back to itself.
    const TilePicture original = random_dot_tile(60, 40, 9);
    std::vector<std::uint32_t> enlarged;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 180; ++x)
            enlarged.push_back(original.pixel(x / 3, y / 3));
    EXPECT_EQ(scaled_tile(view(enlarged, 180, 120), 60, 40).pixels, original.pixels);
}

} // namespace
