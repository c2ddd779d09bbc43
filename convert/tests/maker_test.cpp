// The stereogram maker on a map read and fitted once: the output size taken
// from a map's own, renders that stop when no longer wanted, and a maker of
// other depth settings that keeps the tile.
#include "depth_maps.h"
#include "pixels.h"
#include "temp_folder.h"

#include "convert/fitted_map.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace kovrel::convert;
using testing_support::TempFolder;

// Takes the settings by value, so the caller's copy keeps its seed. With the seed gone and no
// pattern given, a maker has nothing to make its tile from, and its constructor throws
// std::invalid_argument.
PictureSettings with_no_dots(PictureSettings settings)
{
    settings.random_dot_seed.reset();
    return settings;
}

// Each case takes the map's size through one bound. 210 x 390 is widened by 320 / 210, and 390 x
// 1.524 = 594.3 gives 594; 40000 x 100 shrinks by 16384 / 40000, and 100 x 0.4096 = 40.96 gives
// 41. 100 x 40000 cannot keep its aspect inside both side limits, so it ends at the narrowest
// width and the greatest height.
TEST(SizeForMap, TheMapsOwnSizeWithinTheBoundsItsAspectKept)
{
    struct Case {
        int width, height;
        stereo::OutputSize expected;
    };
    const Case cases[]{
        {640, 480, {640, 480}},
        {1920, 1080, {1920, 1080}},
        {100, 50, {320, 160}},             // widened to the narrowest output
        {210, 390, {320, 594}},
        {40000, 100, {16384, 41}},         // the widest
        {100, 40000, {320, 16384}},        // narrow and tall: the height gives first
        {12000, 12000, {8192, 8192}},      // the most pixels
        {16384, 5000, {14829, 4525}},  // sqrt(2^26 / (16384 x 5000)) = 0.9051 each way
        {1, 1, {320, 320}},
    };
    for (const Case& c : cases) {
        const stereo::OutputSize size = size_for_map(c.width, c.height);
        EXPECT_EQ(size, c.expected) << c.width << " x " << c.height << " gave " << size.width << " x " << size.height;
        // Whatever the map, the size must also pass the check on output sizes, so the expected
        // numbers above cannot drift away from what that check accepts.
        EXPECT_EQ(stereo::output_size_problem(size.width, size.height), std::nullopt);
    }
}

// Every test starts from one 300 x 200 map on disk and settings that fit it into 1000 x 700. The
// seed lets a maker be built without a pattern; tests that bring their own pattern reset it first.
class KeptMapTest : public ::testing::Test {
protected:
    KeptMapTest()
    {
        // The levels climb by 5 a column and 3 a row and wrap at 256: in row 0, x = 51 gives 255
        // and x = 52 gives 4. The map so has both slopes and sharp edges, and differs in both
        // directions.
        map_ = folder_.write("map.bmp", testing_support::gray_bmp(testing_support::gray_map(300, 200, [](int x, int y) {
            return static_cast<std::uint8_t>((x * 5 + y * 3) % 256);
        })));
        settings_.fit = true;
        settings_.size = stereo::OutputSize{1000, 700};
        settings_.random_dot_seed = 3;
    }

    // Declared before the map's path and built before the constructor's body runs, so the folder
    // is there when the map is written into it.
    TempFolder folder_;
    std::string map_;
    PictureSettings settings_;
};

TEST_F(KeptMapTest, ARenderAsksBetweenBandsOfRowsAndStopsWhenNoLongerWanted)
{
    StereogramMaker maker(settings_, nullptr, "");
    const FittedDepthMap fitted = read_fitted_depth_map(map_, settings_);
    EXPECT_EQ(fitted.map_width, 300);
    EXPECT_EQ(fitted.map_height, 200);
    // 300 x 200 in 1000 x 700: the width fills it, the height 667, centred.
    EXPECT_EQ(fitted.place.width, 1000);
    // 200 x 1000 / 300 = 666.7, rounded to 667. The 33 rows left over are split as 16 above and 17
    // below.
    EXPECT_EQ(fitted.place.height, 667);
    EXPECT_EQ(fitted.place.left, 0);
    EXPECT_EQ(fitted.place.top, 16);
    const int tile_height = stereo::geometry_for(*settings_.size).tile_height;
    // Rounded up, since the last band may hold fewer rows than a tile is high. The count expected
    // below holds only while a render's bands are one tile high.
    const int bands = (700 + tile_height - 1) / tile_height;
    // On one thread, and with the bands shared among several.
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        maker.set_row_threads(threads);
        int asked = 0;
        // Returning false means the picture is still wanted, so this render runs to its end and
        // only counts how often it was asked.
        const std::optional<picture::Raster> whole = render_fitted(maker, fitted, [&] {
            ++asked;
            return false;
        });
        ASSERT_TRUE(whole);
        EXPECT_EQ(asked, bands);
        // make() reads and fits the file afresh, so equality shows that the map kept in memory
        // loses nothing, on one thread or four.
        EXPECT_EQ(testing_support::pixel_rows(*whole), testing_support::pixel_rows(maker.make(map_).picture));
        for (const int wanted_for : {0, 1, bands - 1}) {
            asked = 0;
            const std::optional<picture::Raster> dropped =
                render_fitted(maker, fitted, [&] { return asked++ >= wanted_for; });
            EXPECT_FALSE(dropped) << wanted_for;
            EXPECT_EQ(asked, wanted_for + 1);
        }
    }
}

TEST_F(KeptMapTest, AMapOfAnotherSizeIsRefused)
{
    const StereogramMaker maker(settings_, nullptr, "");
    PictureSettings other = settings_;
    // One row more than the maker's output is enough: the levels must have exactly the maker's
    // size.
    other.size = stereo::OutputSize{1000, 701};
    EXPECT_THROW(render_fitted(maker, read_fitted_depth_map(map_, other)), std::invalid_argument);
    EXPECT_THROW(StereogramMaker(with_no_dots(settings_), nullptr, ""), std::invalid_argument);
}

TEST_F(KeptMapTest, OtherDepthSettingsKeepTheTileAsReducedAndDrawAsANewMaker)
{
    const picture::Raster pattern = testing_support::gradient(90, 50);
    PictureSettings settings = settings_;
    settings.random_dot_seed.reset();
    StereogramMaker maker(settings, &pattern, "gradient");
    // A tile changed in place (as a GIF's palette changes it) is kept.
    std::vector<std::uint32_t> tile(maker.tile_pixels().begin(), maker.tile_pixels().end());
    // Clears the low four bits of the three lower bytes, so 0xFF becomes 0xF0. The tile then
    // differs from what the pattern gives, and a with_depth() that made it again from the pattern
    // would be caught.
    for (auto& pixel : tile)
        pixel &= 0xFFF0F0F0u;
    maker.set_tile_pixels(tile);
    // One fitted map serves all four combinations below, so inversion and smoothing have to come
    // from the maker at drawing time, not from the settings the map was read with.
    const FittedDepthMap fitted = read_fitted_depth_map(map_, settings);
    for (const bool invert : {false, true}) {
        for (const bool smooth : {false, true}) {
            PictureSettings changed = settings;
            changed.invert = invert;
            changed.smooth = smooth;
            StereogramMaker fresh(changed, &pattern, "gradient");
            // A new maker's tile comes straight from the pattern, so it needs the reduced pixels
            // too before the two can be compared.
            fresh.set_tile_pixels(tile);
            const StereogramMaker kept = maker.with_depth(invert, smooth);
            EXPECT_TRUE(std::equal(kept.tile_pixels().begin(), kept.tile_pixels().end(), tile.begin()));
            EXPECT_EQ(testing_support::pixel_rows(*render_fitted(kept, fitted)), testing_support::pixel_rows(*render_fitted(fresh, fitted)))
                << invert << smooth;
            EXPECT_EQ(testing_support::pixel_rows(*render_fitted(kept, fitted)), testing_support::pixel_rows(kept.make(map_).picture));
        }
    }
}

TEST_F(KeptMapTest, AKeptMapDrawsEveryRenderingAsTheMapsFileGives)
{
    const picture::Raster pattern = testing_support::gradient(90, 50);
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*change)(PictureSettings&);
    };
    // The cases cover what is done differently around the rows: dots go over the whole picture
    // after the bands, and with q 1 a symmetric picture holds no means of the tile's colours, only
    // the colours themselves.
    const Case cases[] = {
        {"dots", [](PictureSettings& s) { s.dots = true; }},
        {"scaled pattern", [](PictureSettings& s) { s.scale_pattern = true; }},
        {"symmetric", [](PictureSettings& s) { s.symmetric = true; }},
        {"symmetric, q 1, inverted", [](PictureSettings& s) { s.symmetric = true; s.oversample = 1; s.invert = true; }},
        {"symmetric at 96 dpi with dots", [](PictureSettings& s) { s.symmetric = true; s.dpi = 96; s.dots = true; }},
    };
    for (const Case& c : cases) {
        PictureSettings settings = settings_;
        settings.random_dot_seed.reset();
        c.change(settings);
        const StereogramMaker maker(settings, &pattern, "gradient");
        const FittedDepthMap fitted = read_fitted_depth_map(map_, settings);
        const std::optional<picture::Raster> kept = render_fitted(maker, fitted);
        ASSERT_TRUE(kept) << c.name;
        EXPECT_EQ(testing_support::pixel_rows(*kept), testing_support::pixel_rows(maker.make(map_).picture)) << c.name;
        // The same with the bands of rows shared among threads.
        StereogramMaker threaded = maker;
        // Set on a copy, so the first maker stays on one thread and its picture remains the
        // reference.
        threaded.set_row_threads(3);
        const std::optional<picture::Raster> shared = render_fitted(threaded, fitted);
        ASSERT_TRUE(shared) << c.name;
        EXPECT_EQ(testing_support::pixel_rows(*shared), testing_support::pixel_rows(*kept)) << c.name;
    }
}

TEST_F(KeptMapTest, AnEmptyPatternScaledIsTheBackgroundAsUnscaled)
{
    // A file of no pixels is a pattern of no pixels: nothing to scale.
    const picture::Raster empty;
    for (const bool symmetric : {false, true}) {
        SCOPED_TRACE(symmetric);
        PictureSettings settings = settings_;
        settings.random_dot_seed.reset();
        settings.symmetric = symmetric;
        const StereogramMaker unscaled(settings, &empty, "empty");
        settings.scale_pattern = true;
        const StereogramMaker scaled(settings, &empty, "empty");
        EXPECT_EQ(testing_support::pixel_rows(scaled.make(map_).picture),
                  testing_support::pixel_rows(unscaled.make(map_).picture));
        // Scaling normally silences the warning, because the pattern then fills the tile. An empty
        // pattern cannot, so the warning must still be there, word for word as without scaling.
        ASSERT_TRUE(scaled.pattern_warning());
        EXPECT_EQ(*scaled.pattern_warning(), *unscaled.pattern_warning());
        EXPECT_NE(scaled.pattern_warning()->find("the rest is background"), std::string::npos);
    }
}

// What the maker says of a pattern that does not fit the tile, as a value
// and in kovrel-convert's words, at the classic size and at 1280 wide.
TEST_F(KeptMapTest, APatternThatMissesTheTileIsSaidAsAValue)
{
    using kovrel::convert::PatternFit;
    struct Case {
        const char* name;
        int width, height;
        std::optional<stereo::OutputSize> size;
        // Empty when the pattern fits; the warning is then absent as well, which the empty words
        // stand for.
        std::optional<PatternFit> fit;
        const char* words;
    };
    // The two flags are independent: 50 x 60 against 60 x 40 is too narrow and too high at once,
    // so both are set and the warning joins both parts.
    const Case cases[] = {
        {"the tile's size", 60, 40, {}, {}, ""},
        {"larger", 80, 60, {}, PatternFit{80, 60, 60, 40, false, true},
         "p.bmp is 80 x 60, larger than the 60 x 40 tile; only its top-left block is used (--scale-pattern scales "
         "the whole pattern to the tile)"},
        {"smaller", 50, 30, {}, PatternFit{50, 30, 60, 40, true, false},
         "p.bmp is 50 x 30, smaller than the 60 x 40 tile; the rest is background"},
        {"narrower and higher", 50, 60, {}, PatternFit{50, 60, 60, 40, true, true},
         "p.bmp is 50 x 60, smaller than the 60 x 40 tile; the rest is background, and larger in part; only its "
         "top-left block is used (--scale-pattern scales the whole pattern to the tile)"},
        {"enlarged to fit at 1280", 60, 40, stereo::OutputSize{1280, 960}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureSettings settings = settings_;
        settings.random_dot_seed.reset();
        settings.symmetric = false;
        settings.fit = true;
        // A case without a size is drawn at 640 x 480, where the tile is 60 x 40; the fixture's
        // 1000 x 700 would give other numbers.
        settings.size = c.size.value_or(stereo::OutputSize{640, 480});
        const picture::Raster pattern = testing_support::dotted_pattern(c.width, c.height, 3);
        const StereogramMaker maker(settings, &pattern, "p.bmp");
        EXPECT_EQ(maker.pattern_fit(), c.fit);
        EXPECT_EQ(maker.pattern_warning().value_or(""), c.words);
    }
}

} // namespace
