// The conversion at any size: its geometry, the classic picture at 640
// columns, whole-factor enlargements, and a plain rendering of the rules
// at sizes where f is not a whole number.
#include "depth_maps.h"
#include "plain_stereogram.h"
#include "recording_target.h"

#include "stereo/random_dots.h"
#include "stereo/sized_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using namespace stereo;
using stereo::testing::RecordingTarget;

using DepthFunction = std::function<std::uint8_t(int x, int y)>;

DepthLevels depth_levels(int width, int height, const DepthFunction& depth)
{
    DepthLevels levels{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            levels.row(y)[x] = depth(x, y);
    }
    return levels;
}

// A tile whose every pixel differs from every other.
TilePicture numbered_tile(int width, int height)
{
    TilePicture tile{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
    for (std::size_t i = 0; i < tile.pixels.size(); ++i)
        tile.pixels[i] = 0xFF000000u | std::uint32_t(i + 1);
    return tile;
}

std::vector<std::uint32_t> render(const Geometry& geometry, const TilePicture& tile, const DepthLevels& depth)
{
    std::vector<std::uint32_t> pixels(std::size_t(geometry.width) * std::size_t(geometry.height));
    render_stereogram({pixels.data(), geometry.width, geometry.height, geometry.width}, geometry, tile, depth);
    return pixels;
}

// Depth maps of many kinds, by their 640-column coordinates.
const std::vector<std::pair<const char*, DepthFunction>>& depth_shapes()
{
    static const std::vector<std::pair<const char*, DepthFunction>> shapes{
        {"far plane", [](int, int) { return std::uint8_t(0); }},
        {"near plane", [](int, int) { return std::uint8_t(255); }},
        {"slopes", [](int x, int y) { return std::uint8_t((x + 2 * y) / 5 % 256); }},
        {"disc", [](int x, int y) { return std::uint8_t((x - 320) * (x - 320) + (y - 240) * (y - 240) < 150 * 150 ? 220 : 40); }},
        {"noise", [](int x, int y) { return std::uint8_t((x * 2654435761u + y * 40503u) >> 13); }},
    };
    return shapes;
}

TEST(Geometry, At640ColumnsIsTheClassicOne)
{
    for (const bool smooth : {false, true}) {
        const Geometry g = geometry_for({picture_width, picture_height}, smooth);
        EXPECT_EQ(g.tile_width, tile_width);
        EXPECT_EQ(g.tile_height, tile_height);
        EXPECT_EQ(g.strip_start, strip_start);
        EXPECT_EQ(g.left_start, strip_start);
        EXPECT_EQ(g.right_start, strip_end - 1);
        for (int sample = 0; sample < 256; ++sample) {
            const int expected = smooth ? int(std::floor(68 - sample / 16.0 + 0.5)) : base_separation - (sample >> depth_level_shift);
            EXPECT_EQ(g.separation[sample], expected) << sample;
        }
    }
}

// Lengths worked out by hand from round(v) = floor(v + 1/2), f = W / 640.
TEST(Geometry, ScalesEveryLengthByTheWidth)
{
    struct Case {
        int width, tile_width, tile_height, strip_start, left_start, right_start, separation_0, separation_255;
        int smooth_separation_8;
    };
    const Case cases[]{
        // f = 1/2: 30, 20, 150, round(150.5) - 1, round(179.5), round(34), round(26.5), round(33.75)
        {320, 30, 20, 150, 150, 180, 34, 27, 34},
        // f = 25/16: round(93.75), round(62.5), round(468.75), round(470.3125) - 1, round(560.9375),
        // round(106.25), round(82.8125), round(104.6875)
        {1000, 94, 63, 469, 469, 561, 106, 83, 105},
        // f = 4
        {2560, 240, 160, 1200, 1203, 1436, 272, 212, 270},
        // f = 6
        {3840, 360, 240, 1800, 1805, 2154, 408, 318, 405},
    };
    for (const Case& c : cases) {
        const Geometry g = geometry_for({c.width, 100});
        EXPECT_EQ(g.tile_width, c.tile_width) << c.width;
        EXPECT_EQ(g.tile_height, c.tile_height) << c.width;
        EXPECT_EQ(g.strip_start, c.strip_start) << c.width;
        EXPECT_EQ(g.left_start, c.left_start) << c.width;
        EXPECT_EQ(g.right_start, c.right_start) << c.width;
        EXPECT_EQ(g.separation[0], c.separation_0) << c.width;
        EXPECT_EQ(g.separation[255], c.separation_255) << c.width;
        EXPECT_EQ(geometry_for({c.width, 100}, true).separation[8], c.smooth_separation_8) << c.width;
    }
}

// At every allowed width the two passes and the strip meet without a gap,
// and no pass reads outside its row or its depth row.
TEST(Geometry, EveryWidthIsCoveredAndStaysInside)
{
    for (int width = min_output_width; width <= max_output_width; ++width) {
        for (const bool smooth : {false, true}) {
            const Geometry g = geometry_for({width, 1}, smooth);
            ASSERT_GE(g.left_start, g.strip_start - 1) << width;
            ASSERT_LE(g.right_start, g.strip_end()) << width;
            ASSERT_LT(g.left_start + g.widest_separation, width) << width;
            ASSERT_LT(g.left_start + g.tile_width, width) << width;
            ASSERT_GE(g.right_start - g.widest_separation, 0) << width;
            ASSERT_GT(g.narrowest_separation, 0) << width;
        }
    }
}

// With a dpi, f = 1.25 D / 68 sizes the tile and the separations whatever
// the width, and the strip keeps its middle where the width puts it.
TEST(Geometry, FollowsTheDpi)
{
    struct Case {
        int width, dpi, tile_width, tile_height, strip_start, left_start, right_start, separation_0, separation_255;
        int smooth_separation_8;
    };
    const Case cases[]{
        // f = 480 / 272: round(105.88), round(70.59); moved by round(990) - round(582.35) = 408:
        // round(529.41) + 408, round(531.18) - 1 + 408, round(633.53) + 408; 120, round(93.53), round(119.12)
        {1920, 96, 106, 71, 937, 938, 1042, 120, 94, 119},
        // f = 5 / 4, W = 4032: 75, 50; moved by round(2079) - round(412.5) = 1666:
        // 375 + 1666, round(376.25) - 1 + 1666, round(448.75) + 1666; 85, round(66.25), round(84.375)
        {4032, 68, 75, 50, 2041, 2041, 2115, 85, 66, 84},
        // f = 1500 / 272 = 5.51: round(330.88), round(220.59); moved by round(1237.5) - round(1819.85) = -582:
        // round(1654.41) - 582, round(1659.93) - 1 - 582, round(1979.78) - 582; 375, round(292.28), round(372.24)
        {2400, 300, 331, 221, 1072, 1077, 1398, 375, 292, 372},
    };
    for (const Case& c : cases) {
        const Geometry g = geometry_for({c.width, 100}, false, c.dpi);
        EXPECT_EQ(g.tile_width, c.tile_width) << c.width;
        EXPECT_EQ(g.tile_height, c.tile_height) << c.width;
        EXPECT_EQ(g.strip_start, c.strip_start) << c.width;
        EXPECT_EQ(g.left_start, c.left_start) << c.width;
        EXPECT_EQ(g.right_start, c.right_start) << c.width;
        EXPECT_EQ(g.separation[0], c.separation_0) << c.width;
        EXPECT_EQ(g.separation[255], c.separation_255) << c.width;
        EXPECT_EQ(geometry_for({c.width, 100}, true, c.dpi).separation[8], c.smooth_separation_8) << c.width;
    }
}

// At every dpi and many widths a geometry is either refused or inside its
// row, and refused only where the far plane's separation is most of the
// width.
TEST(Geometry, WithADpiStaysInsideOrIsRefused)
{
    for (const int dpi : {min_dpi, 96, 300, 600, max_dpi}) {
        for (int width = min_output_width; width <= max_output_width; width += 7) {
            const double far = 68 * 1.25 * dpi / 68;
            try {
                const Geometry g = geometry_for({width, 1}, true, dpi);
                ASSERT_GE(g.left_start, g.strip_start - 1) << width << " at " << dpi;
                ASSERT_LE(g.right_start, g.strip_end()) << width << " at " << dpi;
                ASSERT_LT(g.left_start + g.widest_separation, width) << width << " at " << dpi;
                ASSERT_LT(g.left_start + g.tile_width, width) << width << " at " << dpi;
                ASSERT_GE(g.right_start - g.widest_separation, 0) << width << " at " << dpi;
                ASSERT_GE(g.strip_start, 0) << width << " at " << dpi;
            } catch (const std::invalid_argument&) {
                ASSERT_GT(far, 0.8 * width) << width << " at " << dpi;
            }
        }
    }
    EXPECT_THROW(geometry_for({640, 480}, false, 1200), std::invalid_argument);
    EXPECT_THROW(geometry_for({1920, 1080}, false, min_dpi - 1), std::invalid_argument);
    EXPECT_THROW(geometry_for({1920, 1080}, false, max_dpi + 1), std::invalid_argument);
}

TEST(Geometry, RefusesSizesOutOfBounds)
{
    for (const auto& [width, height] : {std::pair{319, 480}, std::pair{16385, 1}, std::pair{640, 0}, std::pair{16384, 4097}})
        EXPECT_THROW(geometry_for({width, height}), std::invalid_argument) << width << "x" << height;
}

TEST(SizedConversion, At640ColumnsEqualsTheClassicPictureByteForByte)
{
    for (const bool through_pattern : {false, true}) {
        for (const auto& [name, shape_entry] : depth_shapes()) {
            const DepthFunction& shape = shape_entry;  // Clang 14 lets no lambda capture a binding
            RecordingTarget classic;
            std::vector<DepthRow> stored(picture_height);
            for (int y = 0; y < picture_height; ++y) {
                for (int x = 0; x < picture_width; ++x)
                    stored[std::size_t(picture_height - 1 - y)][std::size_t(x)] = shape(x, y);
            }
            MemoryDepthRows rows(stored);
            convert(classic, rows);

            const Geometry g = geometry_for({picture_width, picture_height});
            // The tile made from the pattern at 640 columns is the classic tile.
            const TilePicture tile = through_pattern
                ? sized_tile({classic.tile.data(), tile_width, tile_height, tile_width}, g, 0xFF123456u)
                : tile_picture(classic.tile);
            EXPECT_EQ(render(g, tile, depth_levels(picture_width, picture_height, shape)), classic.pixels) << name;
        }
    }
}

// A depth map and a pattern enlarged f times by repeating pixels give the
// classic picture enlarged the same way.
TEST(SizedConversion, WholeFactorEnlargementsEnlargeTheClassicPicture)
{
    const TilePicture classic_tile = numbered_tile(tile_width, tile_height);
    const Geometry classic_geometry = geometry_for({picture_width, picture_height});
    for (const int f : {2, 3}) {
        const Geometry g = geometry_for({picture_width * f, picture_height * f});
        const TilePicture tile = sized_tile({classic_tile.pixels.data(), tile_width, tile_height, tile_width}, g, 0);
        ASSERT_EQ(tile.width, tile_width * f);
        for (const auto& [name, shape_entry] : depth_shapes()) {
            const DepthFunction& shape = shape_entry;  // Clang 14 lets no lambda capture a binding
            const auto classic = render(classic_geometry, classic_tile, depth_levels(picture_width, picture_height, shape));
            const auto enlarged =
                render(g, tile, depth_levels(g.width, g.height, [&](int x, int y) { return shape(x / f, y / f); }));
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    ASSERT_EQ(enlarged[std::size_t(y) * std::size_t(g.width) + std::size_t(x)],
                              classic[std::size_t(y / f) * picture_width + std::size_t(x / f)])
                        << name << " f " << f << " at " << x << ", " << y;
                }
            }
        }
    }
}

using testing_support::plain_stereogram;

TEST(SizedConversion, FollowsThePlainRulesAtWholeAndBrokenFactors)
{
    struct Case {
        int width, height;
        bool smooth;
    };
    // Heights that cut the last tile at the bottom.
    const Case cases[]{{2560, 330, true}, {2560, 170, false}, {1000, 301, false}, {1000, 301, true}, {320, 97, true}};
    for (const Case& c : cases) {
        const Geometry g = geometry_for({c.width, c.height}, c.smooth);
        const TilePicture tile = numbered_tile(g.tile_width, g.tile_height);
        for (const auto& [name, shape_entry] : depth_shapes()) {
            const DepthFunction& shape = shape_entry;  // Clang 14 lets no lambda capture a binding
            const DepthLevels depth = depth_levels(c.width, c.height, [&](int x, int y) {
                return shape(x * picture_width / c.width, y * picture_width / c.width);
            });
            // Samples of every value side by side, for the smooth separations.
            const DepthLevels ramps = depth_levels(c.width, c.height, [&](int x, int y) { return std::uint8_t((x / 3 + y) % 256); });
            EXPECT_EQ(render(g, tile, depth), plain_stereogram(c.width, c.height, c.smooth, tile, depth))
                << c.width << "x" << c.height << " " << name << (c.smooth ? " smooth" : "");
            EXPECT_EQ(render(g, tile, ramps), plain_stereogram(c.width, c.height, c.smooth, tile, ramps))
                << c.width << "x" << c.height << " ramps" << (c.smooth ? " smooth" : "");
        }
    }
}

// With a dpi whose f is exact in floating point (68, 102 and 204 dpi:
// f = 1.25, 1.875, 3.75), pictures follow the plain rules too.
TEST(SizedConversion, FollowsThePlainRulesWithADpi)
{
    struct Case {
        int width, height, dpi;
        bool smooth;
    };
    const Case cases[]{{1920, 97, 68, false}, {1000, 130, 102, true}, {2560, 170, 204, false}, {640, 41, 68, true}};
    for (const Case& c : cases) {
        const Geometry g = geometry_for({c.width, c.height}, c.smooth, c.dpi);
        const TilePicture tile = numbered_tile(g.tile_width, g.tile_height);
        const double f = 1.25 * c.dpi / 68;
        for (const auto& [name, shape_entry] : depth_shapes()) {
            const DepthFunction& shape = shape_entry;
            const DepthLevels depth = depth_levels(c.width, c.height, [&](int x, int y) {
                return shape(x * picture_width / c.width, y * picture_width / c.width);
            });
            EXPECT_EQ(render(g, tile, depth), plain_stereogram(c.width, c.height, c.smooth, tile, depth, f))
                << c.width << "x" << c.height << " at " << c.dpi << " dpi " << name << (c.smooth ? " smooth" : "");
        }
    }
}

TEST(SizedConversion, SmoothSeparationsTakeTheWholeSample)
{
    const Geometry plain = geometry_for({2560, 1});
    const Geometry smooth = geometry_for({2560, 1}, true);
    std::set<int> plain_values(plain.separation.begin(), plain.separation.end());
    std::set<int> smooth_values(smooth.separation.begin(), smooth.separation.end());
    EXPECT_EQ(plain_values.size(), 16u);
    // round(4 (68 - s / 16)) = round(272 - s / 4) for s from 0 to 255: every
    // whole number from 272 down to round(208.25) = 208.
    EXPECT_EQ(smooth_values.size(), 65u);
    EXPECT_EQ(*smooth_values.begin(), 208);
    EXPECT_EQ(*smooth_values.rbegin(), 272);
}

TEST(SizedConversion, WritesEveryPixel)
{
    for (const int width : {320, 641, 1000, 1279, 4097}) {
        const Geometry g = geometry_for({width, 3});
        const TilePicture tile = numbered_tile(g.tile_width, g.tile_height);
        const DepthLevels depth = depth_levels(width, 3, [](int x, int y) { return std::uint8_t(x * 7 + y * 91); });
        std::vector<std::uint32_t> pixels(std::size_t(width) * 3, 0u);  // no tile pixel is 0
        render_stereogram({pixels.data(), width, 3, width}, g, tile, depth);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), 0) << width;
    }
}

TEST(SizedConversion, RefusesAMapOrATileOfAnotherSize)
{
    const Geometry g = geometry_for({1000, 10});
    std::vector<std::uint32_t> pixels(1000 * 10);
    const Raster picture{pixels.data(), 1000, 10, 1000};
    const TilePicture tile = numbered_tile(g.tile_width, g.tile_height);
    const DepthLevels depth = depth_levels(1000, 10, [](int, int) { return std::uint8_t(0); });
    EXPECT_THROW(render_stereogram(picture, g, tile, depth_levels(640, 10, [](int, int) { return std::uint8_t(0); })),
                 std::invalid_argument);
    EXPECT_THROW(render_stereogram(picture, g, numbered_tile(60, 40), depth), std::invalid_argument);
    EXPECT_NO_THROW(render_stereogram(picture, g, tile, depth));
}

TEST(SizedTile, LargePatternsGiveTheirTopLeftBlockAsTheyAre)
{
    const TilePicture pattern = numbered_tile(400, 300);
    const Geometry g = geometry_for({3840, 2160});  // a 360 x 240 tile
    const TilePicture tile = sized_tile({pattern.pixels.data(), 400, 300, 400}, g, 0xFF00FF00u);
    ASSERT_EQ(tile.width, 360);
    ASSERT_EQ(tile.height, 240);
    for (int y = 0; y < tile.height; ++y) {
        for (int x = 0; x < tile.width; ++x)
            ASSERT_EQ(tile.pixel(x, y), pattern.pixel(x, y)) << x << ", " << y;
    }
}

// A smaller pattern is enlarged by f, (x, y) taking (floor(x / f), floor(y / f)),
// to round(w f) x round(h f), and the background fills the rest.
TEST(SizedTile, SmallPatternsAreEnlargedByTheFactorAndCut)
{
    struct Case {
        int width, pattern_width, pattern_height, enlarged_width, enlarged_height;
    };
    const Case cases[]{
        {1000, 60, 40, 94, 63},   // round(93.75), round(62.5): the whole tile
        {1000, 30, 20, 47, 31},   // round(46.875), round(31.25)
        {2560, 60, 20, 240, 80},  // as wide as the tile but not as high
        {1920, 100, 10, 240, 30}, // wider than the tile but not as high: cut at 180
        {640, 30, 20, 30, 20},
    };
    constexpr std::uint32_t background = 0xFFABCDEFu;
    for (const Case& c : cases) {
        const TilePicture pattern = numbered_tile(c.pattern_width, c.pattern_height);
        const Geometry g = geometry_for({c.width, 100});
        const TilePicture tile = sized_tile({pattern.pixels.data(), pattern.width, pattern.height, pattern.width}, g, background);
        const double f = c.width / 640.0;
        for (int y = 0; y < tile.height; ++y) {
            for (int x = 0; x < tile.width; ++x) {
                const bool inside = x < c.enlarged_width && y < c.enlarged_height;
                const std::uint32_t expected =
                    inside ? pattern.pixel(int(std::floor(x / f)), int(std::floor(y / f))) : background;
                ASSERT_EQ(tile.pixel(x, y), expected) << c.width << " " << c.pattern_width << "x" << c.pattern_height
                                                      << " at " << x << ", " << y;
            }
        }
    }
}

TEST(SizedTile, NoPatternGivesThePlainBackground)
{
    const TilePicture tile = sized_tile({nullptr, 0, 0, 0}, geometry_for({1000, 10}), 0xFF010203u);
    EXPECT_EQ(std::count(tile.pixels.begin(), tile.pixels.end(), 0xFF010203u), std::ptrdiff_t(tile.pixels.size()));
}

// Values worked out from SplitMix64's definition; 0x599ED017FB08FC85
// (6457827717110365317) for seed 1234567 is also the generator's published
// first value.
TEST(RandomDots, TheGeneratorGivesItsKnownValues)
{
    SplitMix64 zero(0);
    EXPECT_EQ(zero.next(), 0xE220A8397B1DCDAFu);
    EXPECT_EQ(zero.next(), 0x6E789E6AA1B965F4u);
    SplitMix64 one(1);
    EXPECT_EQ(one.next(), 0x910A2DEC89025CC1u);
    EXPECT_EQ(one.next(), 0xBEEB8DA1658EEC67u);
    SplitMix64 published(1234567);
    EXPECT_EQ(published.next(), 6457827717110365317u);
    EXPECT_EQ(published.next(), 3203168211198807973u);
}

TEST(RandomDots, DotsFollowTheBitsLowestFirst)
{
    const TilePicture tile = random_dot_tile(65, 2, 1);
    // 0x...5CC1: bits 0 to 7 are 1000 0011, bit 8 is 0, bits 10 to 12 are 1.
    const std::uint32_t B = black_dot, W = white_dot;
    const std::vector<std::uint32_t> first(tile.pixels.begin(), tile.pixels.begin() + 13);
    EXPECT_EQ(first, (std::vector<std::uint32_t>{B, W, W, W, W, W, B, B, W, W, B, B, B}));
    // Dot 64 (the 65th of the top row) is bit 0 of the second value, ...EC67.
    EXPECT_EQ(tile.pixel(64, 0), B);
    // 0x67 is 0110 0111: dots 65 to 70 are bits 1 to 6.
    const std::vector<std::uint32_t> second_row(tile.pixels.begin() + 65, tile.pixels.begin() + 71);
    EXPECT_EQ(second_row, (std::vector<std::uint32_t>{B, B, W, W, B, B}));
}

TEST(RandomDots, TheSameSeedGivesTheSameTileAndAnotherAnother)
{
    const Geometry g = geometry_for({1920, 1080});
    const TilePicture one = random_dot_tile(g.tile_width, g.tile_height, 1);
    EXPECT_EQ(random_dot_tile(g.tile_width, g.tile_height).pixels, one.pixels);  // 1 is the default
    EXPECT_EQ(random_dot_tile(g.tile_width, g.tile_height, 1).pixels, one.pixels);
    const TilePicture two = random_dot_tile(g.tile_width, g.tile_height, 2);
    EXPECT_NE(two.pixels, one.pixels);
    EXPECT_NE(random_dot_tile(g.tile_width, g.tile_height, std::uint64_t{1} << 40).pixels, one.pixels);

    for (const TilePicture* tile : {&one, &two}) {
        const auto black = std::count(tile->pixels.begin(), tile->pixels.end(), black_dot);
        const auto white = std::count(tile->pixels.begin(), tile->pixels.end(), white_dot);
        EXPECT_EQ(black + white, std::ptrdiff_t(tile->pixels.size()));  // nothing else
        // 180 x 120 dots, each black with probability 1/2: far inside 45 % to 55 %.
        EXPECT_GT(black, std::ptrdiff_t(tile->pixels.size()) * 45 / 100);
        EXPECT_LT(black, std::ptrdiff_t(tile->pixels.size()) * 55 / 100);
    }
}

// Two colours are the dots one bit each as they always were: the picture
// made from the stream directly, bit by bit.
TEST(RandomDots, TwoColoursAreOneBitADot)
{
    for (const std::uint64_t seed : {std::uint64_t{1}, std::uint64_t{77}, std::uint64_t{1} << 40}) {
        SplitMix64 stream(seed);
        std::vector<std::uint32_t> expected(191 * 127);
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (i % 64 == 0)
                bits = stream.next();
            expected[i] = (bits >> (i % 64) & 1u) != 0 ? black_dot : white_dot;
        }
        EXPECT_EQ(random_dot_tile(191, 127, seed, 2).pixels, expected) << seed;
        EXPECT_EQ(random_dot_tile(191, 127, seed).pixels, expected) << seed;
    }
}

// More colours take fields of as many bits as count to N - 1, lowest
// first, a field of N or more passed over.
TEST(RandomDots, MoreColoursTakeFieldsOfBitsLowestFirst)
{
    // The first value for seed 1 ends in 0x5CC1: two-bit fields 1, 0, 0, 3, 0, 3, 1, 1.
    const std::vector<std::uint32_t> four = dot_colours(4);
    const TilePicture tile4 = random_dot_tile(8, 1, 1, 4);
    EXPECT_EQ(tile4.pixels, (std::vector<std::uint32_t>{four[1], four[0], four[0], four[3], four[0], four[3], four[1], four[1]}));
    const std::vector<std::uint32_t> three = dot_colours(3);
    const TilePicture tile3 = random_dot_tile(6, 1, 1, 3);
    EXPECT_EQ(tile3.pixels, (std::vector<std::uint32_t>{three[1], three[0], three[0], three[0], three[1], three[1]}));
}

TEST(RandomDots, ColoursAreDistinctOpaqueAndBeginWithWhiteAndBlack)
{
    const std::vector<std::uint32_t> all = dot_colours(max_dot_colours);
    for (int count = min_dot_colours; count <= max_dot_colours; ++count) {
        const std::vector<std::uint32_t> colours = dot_colours(count);
        ASSERT_EQ(colours.size(), std::size_t(count));
        ASSERT_TRUE(std::equal(colours.begin(), colours.end(), all.begin())) << count;  // each a start of the next
    }
    EXPECT_EQ(all[0], white_dot);
    EXPECT_EQ(all[1], black_dot);
    EXPECT_EQ(std::set<std::uint32_t>(all.begin(), all.end()).size(), all.size());
    for (const std::uint32_t colour : all)
        EXPECT_EQ(colour >> 24, 0xFFu);
    // The first few told apart at a glance: hue and lightness spread.
    const auto distance = [](std::uint32_t a, std::uint32_t b) {
        double sum = 0;
        for (int channel = 0; channel < 3; ++channel) {
            const double d = double(a >> (8 * channel) & 0xFFu) - double(b >> (8 * channel) & 0xFFu);
            sum += d * d;
        }
        return std::sqrt(sum);
    };
    const std::vector<std::uint32_t> eight = dot_colours(8);
    for (std::size_t i = 0; i < eight.size(); ++i)
        for (std::size_t j = i + 1; j < eight.size(); ++j)
            EXPECT_GT(distance(eight[i], eight[j]), 100) << std::hex << eight[i] << " " << eight[j];
    EXPECT_THROW(dot_colours(1), std::invalid_argument);
    EXPECT_THROW(dot_colours(257), std::invalid_argument);
    EXPECT_THROW(random_dot_tile(10, 10, 1, 0), std::invalid_argument);
}

// Each of N colours is used about as often as every other, and only they.
TEST(RandomDots, EveryColourTakesItsShare)
{
    for (const int count : {3, 5, 16, 100, 256}) {
        const TilePicture tile = random_dot_tile(1000, 500, 9, count);
        const std::vector<std::uint32_t> colours = dot_colours(count);
        std::map<std::uint32_t, std::ptrdiff_t> counted;
        for (const std::uint32_t pixel : tile.pixels)
            ++counted[pixel];
        ASSERT_EQ(counted.size(), std::size_t(count)) << count;
        const double share = double(tile.pixels.size()) / count;
        for (const std::uint32_t colour : colours) {
            // Within 10 % of its share: over four standard deviations at 256 colours.
            EXPECT_NEAR(double(counted[colour]), share, 0.1 * share) << count << " colours, " << std::hex << colour;
        }
        EXPECT_NE(random_dot_tile(200, 100, 9, count).pixels, random_dot_tile(200, 100, 10, count).pixels);
        EXPECT_EQ(random_dot_tile(200, 100, 9, count).pixels, random_dot_tile(200, 100, 9, count).pixels);
    }
}

TEST(InvertedDepthRows, TurnsEverySampleOver)
{
    std::vector<DepthRow> stored(picture_height);
    std::vector<DepthRow> turned(picture_height);
    std::mt19937 random(5);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        for (std::size_t x = 0; x < depth_row_size; ++x) {
            stored[i][x] = std::uint8_t(random());
            turned[i][x] = std::uint8_t(255 - stored[i][x]);
        }
    }
    RecordingTarget inverted;
    MemoryDepthRows rows(stored);
    InvertedDepthRows inverted_rows(rows);
    convert(inverted, inverted_rows);
    RecordingTarget expected;
    MemoryDepthRows turned_rows(turned);
    convert(expected, turned_rows);
    EXPECT_EQ(inverted.pixels, expected.pixels);
}

} // namespace
