#include "depth_maps.h"
#include "recording_target.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace stereo;
using stereo::testing::RecordingTarget;

constexpr int row_y = 45;  // any row; 45 sits in the second tile slot

class RowRendererTest : public ::testing::Test {
protected:
    void SetUp() override { zobrazpole(target_); }

    // Renders row_y from depth in a freshly seeded picture and returns it.
    std::vector<std::uint32_t> render(const DepthRow& depth)
    {
        RecordingTarget fresh;
        zobrazpole(fresh);
        proved_radek(fresh.raster(), row_y, depth);
        const auto* row = fresh.raster().row(row_y);
        return {row, row + picture_width};
    }

    std::uint32_t seeded(int x) const { return stereo::testing::tile_pixel(target_.tile, x - strip_start, row_y % tile_height); }

    DepthRow random_row(unsigned seed) const
    {
        std::mt19937 random(seed);
        DepthRow row;
        for (auto& sample : row)
            sample = static_cast<std::uint8_t>(random());
        return row;
    }

    // Every pixel of a finished row is a copy of a strip pixel, none is the
    // white the picture started with.
    static void expect_all_from_strip(const std::vector<std::uint32_t>& row)
    {
        for (int x = 0; x < picture_width; ++x)
            ASSERT_NE(row[x], white) << "column " << x << " was never written";
    }

    RecordingTarget target_;
};

// The rules column by column, as plainly as they can be written: one loop
// per pass, the wrap tested everywhere (it can only happen next to the strip).
std::vector<std::uint32_t> plain_render(std::vector<std::uint32_t> px, const DepthRow& depth)
{
    const auto level = [&](int x) { return depth[x] >> depth_level_shift; };
    for (int x = strip_start; x >= 0; --x) {
        int src = x + base_separation - level(x + tile_width);
        if (src >= strip_end)
            src -= tile_width;
        px[x] = px[src];
    }
    for (int x = strip_end - 1; x < picture_width; ++x)
        px[x] = px[x - base_separation + level(x)];
    return px;
}

// Runs of one depth level, 1 to `longest` samples long, each sample anywhere
// within its level: runs start and end at every column, blocks of columns
// are now of one level, now of several.
DepthRow runs_of_levels(unsigned seed, int longest)
{
    std::mt19937 random(seed);
    DepthRow row;
    int x = 0;
    while (x < picture_width) {
        const int level = int(random() % 16);
        const int length = 1 + int(random() % unsigned(longest));
        for (int k = 0; k < length && x < picture_width; ++k, ++x)
            row[x] = static_cast<std::uint8_t>(level << depth_level_shift | int(random() % 16));
    }
    return row;
}

TEST_F(RowRendererTest, MatchesTheRulesColumnByColumn)
{
    RecordingTarget seeded_picture;
    zobrazpole(seeded_picture);
    const auto* seeded_row = seeded_picture.raster().row(row_y);
    const std::vector<std::uint32_t> before(seeded_row, seeded_row + picture_width);

    std::vector<DepthRow> rows{testing_support::filled_row(0), testing_support::filled_row(255),
                               testing_support::filled_row(0x87)};
    for (unsigned seed = 1; seed <= 300; ++seed)
        rows.push_back(runs_of_levels(seed, seed % 3 == 0 ? 4 : seed % 3 == 1 ? 20 : 120));
    for (unsigned seed = 1; seed <= 20; ++seed)
        rows.push_back(random_row(seed));

    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(render(rows[i]), plain_render(before, rows[i])) << "row " << i;
}

TEST_F(RowRendererTest, WhiteRowsRepeatEvery53Columns)
{
    const auto row = render(testing_support::filled_row(255));
    expect_all_from_strip(row);
    for (int x = 0; x <= strip_start; ++x)
        EXPECT_EQ(row[x], row[x + 53]) << x;
    for (int x = strip_end - 1; x < picture_width; ++x)
        EXPECT_EQ(row[x], row[x - 53]) << x;
}

TEST_F(RowRendererTest, BlackRowsRepeatEvery68ColumnsAndWrapNextToTheStrip)
{
    const auto row = render(testing_support::filled_row(0));
    expect_all_from_strip(row);
    for (int x = 293; x <= strip_start; ++x)
        EXPECT_EQ(row[x], seeded(x + 8)) << x;
    EXPECT_EQ(row[292], seeded(308));
    for (int x = 0; x <= 291; ++x)
        EXPECT_EQ(row[x], row[x + 68]) << x;
    for (int x = strip_end - 1; x < picture_width; ++x)
        EXPECT_EQ(row[x], row[x - 68]) << x;
    // Column 291 read column 359 before the right pass rewrote it.
    EXPECT_EQ(row[291], seeded(359));
}

TEST_F(RowRendererTest, InnerStripColumnsKeepTheTile)
{
    const auto row = render(random_row(7));
    for (int x = strip_start + 1; x < strip_end - 1; ++x)
        EXPECT_EQ(row[x], seeded(x)) << x;
}

TEST_F(RowRendererTest, Sample360AtLevel8KeepsColumn300)
{
    auto depth = testing_support::filled_row(0);
    depth[360] = 8 << depth_level_shift;
    const auto row = render(depth);
    EXPECT_EQ(row[strip_start], seeded(strip_start));
}

TEST_F(RowRendererTest, SamplesBelow60NeverMatter)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        auto depth = random_row(seed);
        const auto expected = render(depth);
        std::mt19937 random(seed * 1000);
        for (int k = 0; k < tile_width; ++k)
            depth[k] = static_cast<std::uint8_t>(random());
        EXPECT_EQ(render(depth), expected) << "seed " << seed;
    }
}

TEST_F(RowRendererTest, ASampleWithinItsLevelChangesNothing)
{
    auto depth = random_row(3);
    const auto expected = render(depth);
    for (int k = 0; k < picture_width; ++k)
        depth[k] = static_cast<std::uint8_t>(depth[k] ^ 0x0F);  // same level, other sample
    EXPECT_EQ(render(depth), expected);
}

// Where one changed sample may make a difference: the left pass writes from
// column k - 60 leftwards, the right pass from column k rightwards; columns
// 291 to 300 feed the right pass as well.
TEST_F(RowRendererTest, ASingleSampleChangesOnlyColumnsDownstreamOfIt)
{
    struct Case {
        int k;
        int left_first;   // left-pass column it feeds, -1 for none
        int right_first;  // right-pass column it feeds, -1 for none
    };
    const Case cases[]{
        {60, 0, -1},   {100, 40, -1},   {290, 230, -1}, {351, 291, -1},
        {358, 298, -1}, {359, 299, 359}, {360, 300, 360}, {361, -1, 361},
        {500, -1, 500}, {639, -1, 639},
    };
    int rows_changed = 0;
    for (const auto& c : cases) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            auto depth = random_row(seed + 100 * unsigned(c.k));
            const auto before = render(depth);
            depth[c.k] = static_cast<std::uint8_t>(depth[c.k] + 0x50);  // another level
            const auto after = render(depth);
            rows_changed += before != after;

            // Left of the strip, nothing right of the fed column changes.
            const int left_unchanged_from = c.left_first < 0 ? 0 : c.left_first + 1;
            for (int x = left_unchanged_from; x <= strip_start; ++x)
                ASSERT_EQ(after[x], before[x]) << "k " << c.k << " column " << x;
            // Right of the strip, nothing left of the fed column changes,
            // and nothing at all unless columns 291-300 or the right pass
            // are reached.
            const bool right_reached = c.right_first >= 0 || c.left_first >= 291;
            const int right_unchanged_to =
                !right_reached ? picture_width : (c.right_first >= 0 ? c.right_first : strip_end - 1);
            for (int x = strip_end - 1; x < right_unchanged_to; ++x)
                ASSERT_EQ(after[x], before[x]) << "k " << c.k << " column " << x;
        }
    }
    // The change reaches the picture in most rows (a source may hold the
    // same value as the old one by chance).
    EXPECT_GT(rows_changed, 60);
}

} // namespace
