// Depth maps read as pictures and fitted to an output: sizes, colours and
// depths as they come, scaled with their precision kept.
#include "depth_maps.h"
#include "picture_files.h"
#include "png_bytes.h"
#include "recording_target.h"

#include "picture/depth_map.h"
#include "picture/input.h"
#include "picture/sized_view.h"
#include "picture/stereo_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <utility>

namespace picture::testing {
namespace {

using testing_support::enlarged;
using testing_support::gray_bmp;
using testing_support::gray16_png;
using testing_support::gray_bmp24;
using testing_support::gray_map;
using testing_support::GrayMap;
using testing_support::png_bytes;
using testing_support::PngFields;

// A 640 x 480 map with a bit of everything: slopes, a raised disc, noise.
GrayMap classic_map()
{
    std::mt19937 random(11);
    return gray_map(640, 480, [&](int x, int y) {
        const int dx = x - 320;
        const int dy = y - 240;
        if (dx * dx + dy * dy < 120 * 120)
            return std::uint8_t(150 + random() % 106);
        return std::uint8_t((x + 2 * y) / 7 % 256);
    });
}

Bytes gray8_png(const GrayMap& map, bool interlaced = false)
{
    PngFields fields{std::uint32_t(map.width), std::uint32_t(map.height), 8, 0, map.levels, {}};
    fields.interlaced = interlaced;
    return png_bytes(fields);
}

GrayMap fitted(const Bytes& file, DepthFit how = {})
{
    MemoryInput input(file);
    const stereo::DepthLevels levels = read_depth_map(input, how);
    return {levels.width, levels.height, levels.samples};
}

DepthFit at_size(int width, int height, Fit fit = Fit::keep_aspect)
{
    return {{width, height}, fit, false};
}

TEST(DepthMapFit, AMapOfTheOutputsSizeIsTakenAsItIs)
{
    const GrayMap map = classic_map();
    EXPECT_EQ(fitted(gray8_png(map)), map);
    EXPECT_EQ(fitted(gray_bmp(map)), map);
    EXPECT_EQ(fitted(gray_bmp24(map)), map);
    EXPECT_EQ(fitted(gray8_png(map, true)), map);
}

// The box filter gives back the map that was enlarged by repeating pixels.
TEST(DepthMapFit, WholeFactorEnlargementsGiveTheMapBack)
{
    const GrayMap map = classic_map();
    for (const int f : {2, 3}) {
        const GrayMap big = enlarged(map, f, f);
        EXPECT_EQ(fitted(gray8_png(big)), map) << f;
        EXPECT_EQ(fitted(gray_bmp(big)), map) << f;
        EXPECT_EQ(fitted(gray_bmp24(big), at_size(640, 480, Fit::stretch)), map) << f;
    }
}

// Each 2 x 2 block of a 16-bit map averages to 257 v + r with |r| < 128, so
// that v is its level, while its four samples lie up to 2000 apart: their
// high bytes alone, or any rounding before the average, would give others.
TEST(DepthMapFit, SixteenBitSamplesKeepTheirPrecisionThroughTheScaling)
{
    const GrayMap map = classic_map();
    const auto centre = [&](int x, int y) {
        const int v = map.at(x, y);
        const int r = (x * 31 + y * 17) % 255 - 127;
        return std::clamp(257 * v + r, 2000, 65535 - 2000);  // room for the spread
    };
    // round(s / 257) for a 16-bit s, in whole numbers.
    const auto level_of = [](int s) { return std::uint8_t((2 * s + 257) / 514); };
    const auto expected = gray_map(640, 480, [&](int x, int y) { return level_of(centre(x, y)); });
    const int spread[2][2]{{-2000, 2000}, {1500, -1500}};
    const Bytes big = gray16_png(1280, 960, [&](int x, int y) {
        return std::uint16_t(centre(x / 2, y / 2) + spread[y % 2][x % 2]);
    });
    const GrayMap got = fitted(big);
    EXPECT_EQ(got, expected);
    // Far from the clamped ends that is the map itself.
    int same = 0;
    for (std::size_t i = 0; i < got.levels.size(); ++i)
        same += got.levels[i] == map.levels[i];
    EXPECT_GT(same, int(got.levels.size() * 97 / 100));

    // At the output's own size a 16-bit sample s is round(s / 257).
    const Bytes exact = gray16_png(640, 480, [&](int x, int y) { return std::uint16_t(257 * map.at(x, y) + (x % 2 == 0 ? 128 : -128) * (map.at(x, y) % 255 != 0)); });
    EXPECT_EQ(fitted(exact), map);
}

// The 16-bit levels of a fit beside its 8-bit ones: v for each level l
// drawn with round(v / 257) = l, whichever way the map is scaled, turned
// over or framed; at the map's own size the samples themselves.
TEST(DepthMapFit, SixteenBitLevelsRoundToTheEightBitOnesDrawn)
{
    std::mt19937 random(5);
    const auto noise = [&](int width, int height) {
        return gray16_png(width, height, [&](int x, int y) { return std::uint16_t((x * 611 + y * 97 + random() % 3000) % 65536); });
    };
    const struct {
        int map_width, map_height;
        DepthFit how;
    } cases[] = {
        {640, 480, at_size(640, 480)},                // the samples as they are
        {1280, 960, at_size(640, 480)},               // down by a whole factor
        {999, 333, at_size(320, 240, Fit::stretch)},  // down by others
        {301, 207, at_size(640, 480)},                // up, with margins left and right
        {700, 100, at_size(160, 120)},                // down, with margins above and below
    };
    for (const auto& c : cases) {
        for (const bool invert : {false, true}) {
            SCOPED_TRACE(std::to_string(c.map_width) + "x" + std::to_string(c.map_height) + (invert ? " inverted" : ""));
            DepthFit how = c.how;
            how.invert = invert;
            const Bytes file = noise(c.map_width, c.map_height);
            MemoryInput input(file), again(file);
            std::vector<std::string> notes;
            const std::unique_ptr<LumaRows> rows = open_depth_rows(input, notes);
            EXPECT_EQ(rows->bits(), 16);
            std::vector<std::uint16_t> levels_16;
            const stereo::DepthLevels levels = fit_depth_map(*rows, how, levels_16);
            EXPECT_EQ(levels.samples, read_depth_map(again, how).samples);
            ASSERT_EQ(levels_16.size(), levels.samples.size());
            const Placement place = placement(c.map_width, c.map_height, how);
            int between = 0;  // levels that are no 257 l
            for (int y = 0; y < how.size.height; ++y) {
                for (int x = 0; x < how.size.width; ++x) {
                    const std::size_t i = std::size_t(y) * std::size_t(how.size.width) + std::size_t(x);
                    const int v = levels_16[i];
                    ASSERT_EQ((v + 128) / 257, levels.samples[i]) << x << ", " << y << ": " << v;
                    const bool margin = x < place.left || x >= place.left + place.width || y < place.top
                        || y >= place.top + place.height;
                    if (margin)
                        ASSERT_EQ(v, 0) << x << ", " << y;
                    between += v % 257 != 0;
                }
            }
            EXPECT_GT(between, place.width * place.height / 2);
        }
    }
    // At its own size a 16-bit map's levels are its samples, or 65535 less them.
    const Bytes exact = gray16_png(64, 48, [](int x, int y) { return std::uint16_t(x * 1000 + y * 17); });
    for (const bool invert : {false, true}) {
        MemoryInput input(exact);
        std::vector<std::string> notes;
        const std::unique_ptr<LumaRows> rows = open_depth_rows(input, notes);
        std::vector<std::uint16_t> levels_16;
        fit_depth_map(*rows, {{64, 48}, Fit::keep_aspect, invert}, levels_16);
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                const int sample = x * 1000 + y * 17;
                ASSERT_EQ(levels_16[std::size_t(y * 64 + x)], invert ? 65535 - sample : sample) << x << ", " << y;
            }
        }
    }
}

// The readers say how many bits their levels hold: 16 for 16-bit PNG
// samples, 8 for the rest.
TEST(DepthMapLevels, RowsSayTheirSamplesBits)
{
    const GrayMap map = gray_map(4, 3, [](int x, int y) { return std::uint8_t(x * 50 + y); });
    const struct {
        const char* name;
        Bytes file;
        int bits;
    } cases[] = {
        {"PNG, gray, 16 bits", gray16_png(4, 3, [](int x, int y) { return std::uint16_t(x * 9000 + y); }), 16},
        {"PNG, RGB, 16 bits", png_bytes({1, 1, 16, 2, Bytes(6, 0x40), {}}), 16},
        {"PNG, gray, 8 bits", gray8_png(map), 8},
        {"PNG, gray, 4 bits", png_bytes({2, 1, 4, 0, {0x3C}, {}}), 8},
        {"BMP", gray_bmp(map), 8},
    };
    for (const auto& c : cases) {
        MemoryInput input(c.file);
        std::vector<std::string> notes;
        EXPECT_EQ(open_depth_rows(input, notes)->bits(), c.bits) << c.name;
    }
}

TEST(DepthMapFit, AWideMapIsLetterboxedWithFarMargins)
{
    const GrayMap content = gray_map(640, 240, [](int x, int y) { return std::uint8_t(1 + (x * 3 + y * 5) % 255); });
    const GrayMap got = fitted(gray8_png(enlarged(content, 2, 2)));  // 1280 x 480
    ASSERT_EQ(got.width, 640);
    ASSERT_EQ(got.height, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool margin = y < 120 || y >= 360;
            ASSERT_EQ(got.at(x, y), margin ? 0 : content.at(x, y - 120)) << x << ", " << y;
        }
    }
}

TEST(DepthMapFit, ATallMapIsCentredBetweenFarColumns)
{
    const GrayMap content = gray_map(480, 480, [](int x, int y) { return std::uint8_t(1 + (x + y) % 250); });
    const GrayMap got = fitted(gray8_png(enlarged(content, 3, 3)));  // 1440 x 1440
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool margin = x < 80 || x >= 560;
            ASSERT_EQ(got.at(x, y), margin ? 0 : content.at(x - 80, y)) << x << ", " << y;
        }
    }
}

TEST(DepthMapFit, StretchFillsTheWholeOutput)
{
    const GrayMap map = classic_map();
    EXPECT_EQ(fitted(gray8_png(enlarged(map, 2, 1)), at_size(640, 480, Fit::stretch)), map);
    EXPECT_EQ(fitted(gray8_png(enlarged(map, 1, 3)), at_size(640, 480, Fit::stretch)), map);
    // Kept in its aspect, the same 1280 x 480 map leaves margins.
    EXPECT_EQ(fitted(gray8_png(enlarged(map, 2, 1))).at(0, 0), 0);
}

// The fit's rules in whole numbers, written out plainly: for one axis of
// `from` source pixels scaled to `to`, each output pixel's weights on the
// source pixels it takes, over a common denominator.
struct PlainAxis {
    std::vector<std::vector<std::pair<int, std::int64_t>>> weights;  // [output]: (source, weight)
    std::int64_t denominator = 0;
};

PlainAxis plain_axis(int from, int to)
{
    PlainAxis axis{std::vector<std::vector<std::pair<int, std::int64_t>>>(std::size_t(to)), 0};
    if (from >= to) {
        // Output i covers [i from, (i + 1) from), source j [j to, (j + 1) to):
        // j weighs their overlap.
        axis.denominator = from;
        for (int i = 0; i < to; ++i) {
            const std::int64_t begin = std::int64_t{i} * from, end = begin + from;
            for (int j = int(begin / to); j < from && std::int64_t{j} * to < end; ++j) {
                const std::int64_t overlap
                    = std::min<std::int64_t>(end, std::int64_t{j + 1} * to) - std::max<std::int64_t>(begin, std::int64_t{j} * to);
                axis.weights[std::size_t(i)].emplace_back(j, overlap);
            }
        }
    } else {
        // Output i's centre at (2i + 1) from - to in units of 1 / (2 to),
        // between two source centres; at the edges the edge pixel.
        axis.denominator = 2 * std::int64_t{to};
        for (int i = 0; i < to; ++i) {
            const std::int64_t position = (2 * std::int64_t{i} + 1) * from - to;
            auto& row = axis.weights[std::size_t(i)];
            if (position <= 0) {
                row.emplace_back(0, axis.denominator);
            } else if (position >= axis.denominator * (from - 1)) {
                row.emplace_back(from - 1, axis.denominator);
            } else {
                const int left = int(position / axis.denominator);
                const std::int64_t right_weight = position % axis.denominator;
                row.emplace_back(left, axis.denominator - right_weight);
                row.emplace_back(left + 1, right_weight);
            }
        }
    }
    return axis;
}

// Each level of the picture stretched to width x height: the exact
// weighted sum of 16-bit lumas times 10000, rounded half up to 8 bits.
GrayMap plainly_stretched(const Raster& picture, int width, int height)
{
    const PlainAxis across = plain_axis(picture.width(), width);
    const PlainAxis down = plain_axis(picture.height(), height);
    const std::int64_t divisor = across.denominator * down.denominator * 257 * luma_scale;
    return gray_map(width, height, [&](int x, int y) {
        std::int64_t sum = 0;
        for (const auto& [j, down_weight] : down.weights[std::size_t(y)]) {
            for (const auto& [i, across_weight] : across.weights[std::size_t(x)]) {
                const std::uint32_t pixel = picture.pixel(i, j);
                const std::uint32_t l = luma((pixel >> 16 & 0xFFu) * 257, (pixel >> 8 & 0xFFu) * 257, (pixel & 0xFFu) * 257);
                sum += down_weight * across_weight * l;
            }
        }
        return std::uint8_t((2 * sum + divisor) / (2 * divisor));
    });
}

// Whatever the shapes, and whichever axis the fit takes first, its levels
// are the exact ones: maps long on one axis and short on the other, maps
// wider than the columns read at once, down and up on each axis.
TEST(DepthMapFit, EveryShapeGivesTheExactlyRoundedAverages)
{
    const struct {
        int map_width, map_height, width, height;
    } cases[] = {
        {7, 5, 3, 2},        {9, 9, 20, 20},     {33, 17, 33, 17},    {3, 200, 64, 8},     {200, 3, 8, 64},
        {5000, 3, 7, 2},     {2, 9000, 300, 4},  {1, 700, 5, 3},      {700, 1, 3, 5},      {64, 48, 640, 1},
        {6, 7, 6, 30},
        // Rows wider than the columns read at once: long runs, and short
        // ones across the boundaries, down and up.
        {40000, 2, 3, 2},    {33000, 1, 16500, 2}, {16500, 2, 16384, 1}, {9000, 2, 16384, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.map_width) + "x" + std::to_string(c.map_height) + " to " + std::to_string(c.width)
                     + "x" + std::to_string(c.height));
        const Raster picture = testing_support::dotted_pattern(c.map_width, c.map_height, unsigned(c.width + c.map_height));
        RasterLumaRows rows(picture);
        const stereo::DepthLevels levels = fit_depth_map(rows, at_size(c.width, c.height, Fit::stretch));
        EXPECT_EQ((GrayMap{levels.width, levels.height, levels.samples}), plainly_stretched(picture, c.width, c.height));
    }
}

// Up, each output pixel's centre mixes the two source centres around it,
// and beyond the outer centres takes the edge: 2 pixels to 4 puts the
// centres at -1/4, 1/4, 3/4 and 5/4 of a source pixel.
TEST(DepthMapFit, UpScalingIsBilinear)
{
    const GrayMap two = gray_map(2, 1, [](int x, int) { return std::uint8_t(x == 0 ? 0 : 255); });
    EXPECT_EQ(fitted(gray8_png(two), at_size(4, 1, Fit::stretch)).levels,
              (std::vector<std::uint8_t>{0, 64, 191, 255}));  // 0, 63.75, 191.25, 255
    // 3 rows to 7: centres at -2/7, 1/7, 4/7, 1, 10/7, 13/7 and 16/7.
    const GrayMap three = gray_map(1, 3, [](int, int y) { return std::uint8_t(y * 70); });
    EXPECT_EQ(fitted(gray8_png(three), at_size(1, 7, Fit::stretch)).levels,
              (std::vector<std::uint8_t>{0, 10, 40, 70, 100, 130, 140}));
    // A flat map stays flat at any factor.
    const GrayMap flat = gray_map(320, 240, [](int, int) { return std::uint8_t(77); });
    const GrayMap big = fitted(gray8_png(flat), at_size(1000, 750));
    EXPECT_EQ(big, gray_map(1000, 750, [](int, int) { return std::uint8_t(77); }));
}

TEST(DepthMapFit, InvertTurnsTheMapOverAndKeepsTheMarginsFar)
{
    const GrayMap map = classic_map();
    const GrayMap turned = gray_map(640, 480, [&](int x, int y) { return std::uint8_t(255 - map.at(x, y)); });
    DepthFit how = at_size(640, 480);
    how.invert = true;
    EXPECT_EQ(fitted(gray8_png(map), how), turned);
    EXPECT_EQ(fitted(gray8_png(enlarged(map, 3, 3)), how), turned);

    const GrayMap wide = fitted(gray8_png(gray_map(1280, 480, [](int, int) { return std::uint8_t(5); })), how);
    EXPECT_EQ(wide.at(0, 0), 0);
    EXPECT_EQ(wide.at(0, 479), 0);
    EXPECT_EQ(wide.at(320, 240), 250);
}

TEST(DepthMapFit, ATwentyFourBitBmpEqualsItsEightBitTwin)
{
    const GrayMap map = classic_map();
    EXPECT_EQ(fitted(gray_bmp24(map)), fitted(gray_bmp(map)));
    const GrayMap big = enlarged(map, 2, 2);
    EXPECT_EQ(fitted(gray_bmp24(big)), fitted(gray_bmp(big)));
    EXPECT_EQ(fitted(gray_bmp24(big)), map);
}

// round(0.2126 R + 0.7152 G + 0.0722 B) in whole numbers, for 8-bit samples.
std::uint8_t luma8(std::uint32_t rgb)
{
    const std::uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    return std::uint8_t((2126 * r + 7152 * g + 722 * b + 5000) / 10000);
}

std::vector<std::uint32_t> some_colours(std::size_t count)
{
    std::vector<std::uint32_t> colours{0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0x123456, 0xFEDCBA};
    std::mt19937 random(3);
    while (colours.size() < count)
        colours.push_back(random() & 0xFFFFFF);
    return colours;
}

TEST(DepthMapLevels, ColourBecomesGrayByItsLuma)
{
    const int width = 16;
    const int height = 16;
    const std::vector<std::uint32_t> colours = some_colours(std::size_t(width * height));
    std::vector<std::uint8_t> expected;
    for (const std::uint32_t colour : colours)
        expected.push_back(luma8(colour));
    const DepthFit how = at_size(width, height);

    // RGB, then RGBA with every alpha, then the same as a 24-bit BMP.
    PngFields rgb{std::uint32_t(width), std::uint32_t(height), 8, 2, {}, {}};
    PngFields rgba{std::uint32_t(width), std::uint32_t(height), 8, 6, {}, {}};
    PngFields rgb16{std::uint32_t(width), std::uint32_t(height), 16, 2, {}, {}};
    std::vector<std::vector<std::uint32_t>> bmp_rows(static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint8_t channels[3]{std::uint8_t(colours[i] >> 16), std::uint8_t(colours[i] >> 8), std::uint8_t(colours[i])};
        for (const std::uint8_t c : channels) {
            rgb.rows.push_back(c);
            rgba.rows.push_back(c);
            rgb16.rows.insert(rgb16.rows.end(), {c, c});  // 257 c
        }
        rgba.rows.push_back(std::uint8_t(i * 37));
        bmp_rows[std::size_t(height - 1) - i / width].push_back(colours[i]);
    }
    EXPECT_EQ(fitted(png_bytes(rgb), how).levels, expected);
    EXPECT_EQ(fitted(png_bytes(rgba), how).levels, expected);
    EXPECT_EQ(fitted(png_bytes(rgb16), how).levels, expected);
    BmpFields bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.pixels = stored_rows(bmp_rows, 24);
    EXPECT_EQ(fitted(bmp_bytes(bmp), how).levels, expected);

    // A palette of those colours, 8 bits an index.
    PngFields palette{std::uint32_t(width), std::uint32_t(height), 8, 3, {}, std::vector<std::uint32_t>(colours.begin(), colours.end())};
    for (std::size_t i = 0; i < colours.size(); ++i)
        palette.rows.push_back(std::uint8_t(i));
    EXPECT_EQ(fitted(png_bytes(palette), how).levels, expected);
}

// 16-bit colour keeps its precision: round(luma16 / 257), in whole numbers.
TEST(DepthMapLevels, SixteenBitColourIsWeighedBeforeItIsRounded)
{
    const std::uint16_t samples[][3]{{0x80FF, 0x7F00, 0x0001}, {0xFFFF, 0x0000, 0x0000}, {0x1234, 0xABCD, 0xFFFF}, {0x0101, 0x0100, 0x0102}};
    PngFields rgb16{4, 1, 16, 2, {}, {}};
    std::vector<std::uint8_t> expected;
    for (const auto& s : samples) {
        for (const std::uint16_t c : s)
            rgb16.rows.insert(rgb16.rows.end(), {std::uint8_t(c >> 8), std::uint8_t(c)});
        const std::uint64_t weighed = 2126ull * s[0] + 7152ull * s[1] + 722ull * s[2];
        expected.push_back(std::uint8_t((2 * weighed + 2570000) / 5140000));
    }
    EXPECT_EQ(fitted(png_bytes(rgb16), at_size(4, 1)).levels, expected);
}

TEST(DepthMapLevels, AlphaIsDroppedAndLowDepthsAreScaled)
{
    struct Case {
        const char* name;
        PngFields fields;
        std::vector<std::uint8_t> expected;
    };
    const Case cases[]{
        {"gray + alpha, 8 bits", {4, 1, 8, 4, {0, 255, 100, 0, 200, 17, 255, 255}, {}}, {0, 100, 200, 255}},
        {"gray + alpha, 16 bits", {2, 1, 16, 4, {0x80, 0x80, 0, 0, 0x12, 0x34, 0xFF, 0xFF}, {}}, {128, 18}},
        // v * 255 / (2^d - 1): 1 bit 0, 255; 2 bits 0, 85, 170, 255; 4 bits v * 17.
        {"gray, 1 bit", {8, 1, 1, 0, {0b10110000}, {}}, {255, 0, 255, 255, 0, 0, 0, 0}},
        {"gray, 2 bits", {4, 1, 2, 0, {0b00011011}, {}}, {0, 85, 170, 255}},
        {"gray, 4 bits", {3, 1, 4, 0, {0x0F, 0x70}, {}}, {0, 255, 119}},
        {"palette, 4 bits", {3, 1, 4, 3, {0x10, 0x20}, {0x000000, 0xFFFFFF, 0x646464}}, {255, 0, 100}},
        {"palette, 1 bit", {3, 1, 1, 3, {0b01000000}, {0x0000FF, 0x00FF00}}, {18, 182, 18}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitted(png_bytes(c.fields), at_size(int(c.fields.width), 1)).levels, c.expected) << c.name;
}

TEST(DepthMapLevels, InterlacedPicturesEqualTheirPlainTwins)
{
    std::mt19937 random(9);
    const auto bytes = [&](std::size_t count) {
        testing_support::Bytes out(count);
        for (auto& b : out)
            b = std::uint8_t(random());
        return out;
    };
    std::vector<PngFields> plain{
        {37, 23, 8, 0, bytes(37 * 23), {}},
        {19, 11, 16, 2, bytes(19 * 11 * 6), {}},
        {13, 9, 1, 0, bytes(2 * 9), {}},
        {21, 10, 4, 3, bytes(11 * 10), some_colours(16)},
        {5, 3, 16, 6, bytes(5 * 3 * 8), {}},
        // Passes that hold nothing: one row (no odd rows), one column.
        {1, 1, 8, 0, bytes(1), {}},
        {6, 1, 16, 0, bytes(6 * 2), {}},
        {1, 7, 8, 2, bytes(7 * 3), {}},
    };
    for (const PngFields& fields : plain) {
        PngFields interlaced = fields;
        interlaced.interlaced = true;
        ASSERT_NE(png_bytes(interlaced), png_bytes(fields));  // stored in passes indeed
        const DepthFit how = at_size(int(fields.width), int(fields.height));
        const GrayMap want = fitted(png_bytes(fields), how);
        EXPECT_EQ(fitted(png_bytes(interlaced), how), want) << fields.width << "x" << fields.height;
    }
}

TEST(DepthMapLevels, PicturesThatAreNoDepthMapAreRefused)
{
    // More pixels than allowed: refused from the header, before its size is
    // allocated (no image data follows it).
    const std::string too_large = detailed_error_of([] { fitted(png_bytes({5000, 5000, 16, 6, {}, {}})); });
    EXPECT_EQ(too_large, "PNG image is too large (5000 x 5000 pixels, more than the 16777216 allowed).");

    Bytes cut = gray8_png(classic_map());
    cut.resize(cut.size() / 2);
    EXPECT_EQ(error_of([&] { fitted(cut); }), "Stream read error");
    Bytes broken = gray8_png(classic_map());
    broken[broken.size() / 2] ^= 0xFF;  // inside the image data: its checksum fails
    EXPECT_NE(error_of([&] { fitted(broken); }).find("PNG image is not valid"), std::string::npos);
    EXPECT_EQ(error_of([] { fitted({'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}); }), "Bitmap image is not valid");
    EXPECT_EQ(error_of([] { fitted({}); }), "Bitmap image is not valid");

    // Pictures of the formats that are not read are named, as patterns are.
    const struct {
        Bytes start;
        std::string reason;
    } others[]{
        {{0xFF, 0x4F, 0xFF, 0x51, 0, 0x2F}, "JPEG 2000 data; BMP, PNG, JPEG, WebP, TIFF and GIF pictures are read"},
        {{0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'}, "HEIF data; BMP, PNG, JPEG, WebP, TIFF and GIF pictures are read"},
    };
    for (const auto& other : others) {
        try {
            fitted(other.start);
            ADD_FAILURE() << other.reason << ": read";
        } catch (const EInvalidGraphic& error) {
            EXPECT_STREQ(error.what(), "Bitmap image is not valid");
            EXPECT_EQ(error.reason(), other.reason);
        }
    }
}

using DepthMapFileTest = PictureFilesTest;

TEST_F(DepthMapFileTest, FilesAreReadByTheirContentsWhateverTheirNames)
{
    const GrayMap map = classic_map();
    const stereo::DepthLevels from_png = load_depth_map_file(write_file("map.bmp", gray8_png(enlarged(map, 2, 2))), {});
    EXPECT_EQ(from_png.samples, map.levels);
    const stereo::DepthLevels from_bmp = load_depth_map_file(write_file("map.png", gray_bmp24(map)), {});
    EXPECT_EQ(from_bmp.samples, map.levels);

    const std::string missing = path("missing.png");
    EXPECT_EQ(error_of([&] { load_depth_map_file(missing, {}); }), "Cannot open file " + missing);
    std::filesystem::create_directory(path("folder"));
    EXPECT_EQ(error_of([&] { load_depth_map_file(path("folder"), {}); }), "Cannot open file " + path("folder"));
}

// At 640 columns the tile of a pattern is the one the pattern view shows.
TEST(SizedPatternTile, At640ColumnsIsThePatternViewsTile)
{
    constexpr std::uint32_t background = 0xFFF0F0F0u;
    const stereo::Geometry g = stereo::geometry_for({640, 480});
    for (const auto& [width, height] : {std::pair{60, 40}, std::pair{30, 20}, std::pair{100, 100}, std::pair{70, 10}, std::pair{0, 0}}) {
        const Raster pattern = width == 0 ? Raster() : testing_support::dotted_pattern(width, height, 4);
        EXPECT_EQ(sized_pattern_tile(pattern, g, background).pixels,
                  stereo::tile_picture(pattern_tile(pattern, background)).pixels)
            << width << "x" << height;
    }
}

// A 640 x 480 gray map read as a picture, fitted and drawn at 640 x 480
// gives the picture the classic run makes of the same map from its file,
// whether it comes as that BMP, as a PNG of 8 or 16 bits, or enlarged.
TEST_F(DepthMapFileTest, AtTheClassicSizeTheStereogramIsTheClassicOne)
{
    const GrayMap map = classic_map();
    const Raster pattern = testing_support::dotted_pattern(60, 40, 8);
    stereo::testing::RecordingTarget classic(pattern_tile(pattern, 0xFFF0F0F0u));
    const std::string bmp = write_file("map.bmp", gray_bmp(map));
    stereo::convert(classic, bmp);

    const stereo::Geometry g = stereo::geometry_for({640, 480});
    const stereo::TilePicture tile = sized_pattern_tile(pattern, g, 0xFFF0F0F0u);
    const std::vector<std::string> files{
        bmp,
        write_file("map8.png", gray8_png(map)),
        write_file("map16.png", gray16_png(640, 480, [&](int x, int y) { return std::uint16_t(257 * map.at(x, y)); })),
        write_file("map3x.png", gray8_png(enlarged(map, 3, 3))),
    };
    for (const std::string& file : files) {
        const Raster picture = sized_stereogram(g, tile, load_depth_map_file(file, {}));
        ASSERT_EQ(picture.pixel_count(), classic.pixels.size());
        EXPECT_TRUE(std::equal(classic.pixels.begin(), classic.pixels.end(), picture.data())) << file;
    }
}

} // namespace
} // namespace picture::testing
