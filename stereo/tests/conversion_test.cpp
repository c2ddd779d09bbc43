/*
 * Runs the conversion against a target that records its pixels, events and progress values, then
 * checks what was recorded. Most tests write a depth map into a temporary folder, call run() to
 * turn an input/output error into a code, and compare the picture with the tile or with itself one
 * separation away. The failure tests check how far a run got: the strip is seeded, the finished
 * rows are drawn, the output stays hidden and the file is closed. Later tests change the file in
 * the middle of a run, or feed rows from memory instead.
 */
#include "depth_maps.h"
#include "recording_target.h"

#include "rtl/in_out_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <algorithm>
#include <vector>

namespace {

using namespace stereo;
using stereo::testing::RecordingTarget;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// The code of the input/output error a run throws, 0 when it completes.
int run(RecordingTarget& target, const std::string& path)
{
    // Only input/output errors become codes; any other exception passes through and fails the
    // calling test.
    try {
        convert(target, path);
    } catch (const rtl::EInOutError& error) {
        return error.error_code();
    }
    return 0;
}

bool row_is_white_outside_strip(const RecordingTarget& target, int y)
{
    for (int x = 0; x < picture_width; ++x) {
        if ((x < strip_start || x >= strip_end) && target.pixel(x, y) != white)
            return false;
    }
    return true;
}

bool strip_is_seeded(const RecordingTarget& target)
{
    // Checks the strip without its first and last columns, because the two passes write there as
    // well: the left one starts at column 300 and the right one at 359, the strip's two edges.
    for (int y = 0; y < picture_height; ++y) {
        for (int x = strip_start + 1; x < strip_end - 1; ++x) {
            if (target.pixel(x, y) != stereo::testing::tile_pixel(target.tile, x - strip_start, y % tile_height))
                return false;
        }
    }
    return true;
}

int open_descriptors()
{
    // Reading the folder may itself hold a descriptor, but that adds the same to each count, so
    // only differences between two calls mean anything.
    return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

TEST(Progress, WholePercentagesRoundHalfToEven)
{
    // The percentage is row * 100 / 480. Rows 12, 36 and 60 are the ties: 2.5 gives 2, 7.5 gives 8
    // and 12.5 gives 12, which rounding halves up would turn into 3, 8 and 13.
    const std::pair<int, int> cases[]{
        {0, 0}, {2, 0}, {3, 1}, {5, 1}, {12, 2}, {24, 5}, {36, 8}, {60, 12}, {240, 50}, {477, 99}, {478, 100}, {479, 100},
    };
    for (const auto& [row, percent] : cases)
        EXPECT_EQ(progress_after_row(row), percent) << "row " << row;
}

TEST(ZobrazPole, StacksTheTileTwelveTimesDownTheStrip)
{
    RecordingTarget target;
    zobrazpole(target);
    for (int y = 0; y < picture_height; ++y) {
        for (int x = strip_start; x < strip_end; ++x)
            ASSERT_EQ(target.pixel(x, y), stereo::testing::tile_pixel(target.tile, x - strip_start, y % tile_height));
        ASSERT_TRUE(row_is_white_outside_strip(target, y)) << y;
    }
    // A second seeding reuses the picture and touches only the strip.
    target.pixels[0] = 1;
    zobrazpole(target);
    EXPECT_EQ(target.pixel(0, 0), 1u);
    EXPECT_EQ(std::count(target.events.begin(), target.events.end(), "create picture"), 1);
}

// The framework builds a new fixture for each test, so no file or recorded state carries over from
// one to the next.
class ConversionRun : public ::testing::Test {
protected:
    TempFolder folder_;
    RecordingTarget target_;
};

TEST_F(ConversionRun, EmptyNameDoesNothing)
{
    EXPECT_EQ(run(target_, ""), 0);
    EXPECT_TRUE(target_.events.empty());
    EXPECT_TRUE(target_.progress.empty());
    // Not even the strip is seeded: an empty name returns before the picture is created, unlike a
    // missing file.
    EXPECT_TRUE(target_.pixels.empty());
}

TEST_F(ConversionRun, CompleteFileRendersEveryRowBottomUp)
{
    // Stored row 0 (the picture's bottom) is white, all others black.
    std::vector<DepthRow> rows(picture_height, testing_support::filled_row(0));
    rows[0] = testing_support::filled_row(255);
    const auto bytes = testing_support::depth_file(rows);
    ASSERT_EQ(bytes.size(), std::size_t(depth_file_min_size));
    const auto path = folder_.write("depth.bmp", bytes);

    EXPECT_EQ(run(target_, path), 0);

    const std::vector<std::string> expected_events{"tile", "create picture", "visible 0", "visible 1"};
    EXPECT_EQ(target_.events, expected_events);
    // One value per row, then a last 0 that resets the gauge after a complete run.
    ASSERT_EQ(target_.progress.size(), std::size_t(picture_height) + 1);
    for (int i = 0; i < picture_height; ++i)
        EXPECT_EQ(target_.progress[i], progress_after_row(i));
    EXPECT_EQ(target_.progress[12], 2);
    EXPECT_EQ(target_.progress[36], 8);
    EXPECT_EQ(target_.progress[479], 100);
    EXPECT_EQ(target_.progress.back(), 0);

    // Output row 479 repeats every 53 columns, the others every 68.
    EXPECT_EQ(target_.pixel(0, 479), target_.pixel(53, 479));
    // Sample 255 is level 15, so the separation is 68 - 15 = 53; sample 0 leaves it at 68.
    // Checking that 68 does not match here shows that the white stored row reached the bottom
    // output row and no other distance was used.
    EXPECT_NE(target_.pixel(0, 479), target_.pixel(68, 479));
    for (int y : {0, 100, 478}) {
        EXPECT_EQ(target_.pixel(0, y), target_.pixel(68, y)) << y;
        // Column 0 tests the left pass, which copies from the right; column 400 tests the right
        // pass, which copies from column 332 inside the strip.
        EXPECT_EQ(target_.pixel(400, y), target_.pixel(400 - 68, y)) << y;
    }
    EXPECT_TRUE(strip_is_seeded(target_));
}

TEST_F(ConversionRun, EachRunRewritesTheWholePicture)
{
    const auto path = folder_.write("depth.bmp", testing_support::depth_file({testing_support::filled_row(128)}));
    ASSERT_EQ(run(target_, path), 0);
    const auto first = target_.pixels;
    // Overwrites the picture with a marker colour, so a pixel the second run failed to write would
    // keep it and break the comparison.
    std::fill(target_.pixels.begin(), target_.pixels.end(), 7u);
    ASSERT_EQ(run(target_, path), 0);
    EXPECT_EQ(target_.pixels, first);
}

TEST_F(ConversionRun, ShortFilesStopWithReadBeyondEndOfFile)
{
    const auto full = testing_support::depth_file({testing_support::filled_row(200)});
    struct Case {
        std::size_t size;
        int last_rendered_output_row;  // picture_height when none is rendered
    };
    // Rows are stored bottom up, so losing the end of the file loses output row 0 and rendering
    // stops after row 1. One missing byte costs the same as a whole row of 640, since a partial
    // row is not drawn. 1717 is 1078 + 639, one byte short of a first row.
    const Case cases[]{
        {full.size() - 1, 1},           // the last stored row is one byte short
        {full.size() - 640, 1},
        {1717, picture_height},         // not even one row
        {1078, picture_height},
        {500, picture_height},          // shorter than the header
        {0, picture_height},
    };
    for (const auto& c : cases) {
        RecordingTarget target;
        target.progress.push_back(42);  // what the gauge showed before
        const auto path = folder_.write("short.bmp", {full.begin(), full.begin() + std::ptrdiff_t(c.size)});
        const int descriptors = open_descriptors();

        EXPECT_EQ(run(target, path), rtl::io_read_beyond_eof) << c.size;

        EXPECT_EQ(open_descriptors(), descriptors) << "the file stays open";
        EXPECT_FALSE(target.visible) << c.size;
        EXPECT_TRUE(strip_is_seeded(target)) << c.size;
        // For the first case this is 480 - 1 = 479 rows; where nothing is rendered it is 480 - 480
        // = 0.
        const int rendered = picture_height - c.last_rendered_output_row;
        ASSERT_EQ(target.progress.size(), std::size_t(rendered) + 1) << c.size;
        // A failed run does not reset the gauge to 0: it stays at the last rendered row's value,
        // or at the earlier 42 when no row was read.
        EXPECT_EQ(target.progress.back(), rendered == 0 ? 42 : progress_after_row(rendered - 1)) << c.size;
        for (int y = 0; y < c.last_rendered_output_row; ++y)
            ASSERT_TRUE(row_is_white_outside_strip(target, y)) << c.size << " row " << y;
        for (int y = c.last_rendered_output_row; y < picture_height; ++y)
            ASSERT_FALSE(row_is_white_outside_strip(target, y)) << c.size << " row " << y;
    }
}

TEST_F(ConversionRun, MissingFileOrFolder)
{
    const std::pair<std::string, int> cases[]{
        {(folder_.path() / "deleted.bmp").string(), rtl::io_file_not_found},
        {(folder_.path() / "moved" / "depth.bmp").string(), rtl::io_path_not_found},
    };
    for (const auto& [path, code] : cases) {
        RecordingTarget target;
        EXPECT_EQ(run(target, path), code) << path;
        // The strip is seeded before the file is opened, so it is there even when the opening
        // fails.
        EXPECT_TRUE(strip_is_seeded(target));
        EXPECT_FALSE(target.visible);
        EXPECT_TRUE(target.progress.empty());
    }
}

TEST_F(ConversionRun, HeaderIsNeverChecked)
{
    // Any file long enough converts, each byte at the row offsets a sample:
    // here a "header" of 0xFF bytes and rows of level 15 everywhere.
    std::vector<std::uint8_t> bytes(std::size_t(depth_file_min_size) + 5000, 0xFF);
    const auto path = folder_.write("other.bmp", bytes);
    // With write permission removed, the run also shows that reading access is enough. The 5000
    // extra bytes at the end are ignored.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(run(target_, path), 0);
    EXPECT_TRUE(target_.visible);
    EXPECT_EQ(target_.pixel(0, 0), target_.pixel(53, 0));
}

} // namespace

namespace {

// A target that changes the depth-map file on disk once a given number of
// rows have been rendered, as another program might during a run.
class ChangingFileTarget : public RecordingTarget {
public:
    ChangingFileTarget(std::function<void()> change, std::size_t after_rows)
        : change_(std::move(change)), after_rows_(after_rows) {}

    void set_progress(int percent) override
    {
        // The base class records the value first, so that the size tested next includes the row
        // just rendered. The size grows with each call, so the equality holds once and the change
        // happens once.
        RecordingTarget::set_progress(percent);
        if (progress.size() == after_rows_)
            change_();
    }

private:
    std::function<void()> change_;
    std::size_t after_rows_;
};

TEST_F(ConversionRun, FileShrinkingDuringTheRunStopsAtTheMissingRow)
{
    const auto path = folder_.write("depth.bmp", testing_support::depth_file({testing_support::filled_row(90)}));
    const auto cut_to_100_rows = [&] {
        fs::resize_file(path, std::uintmax_t(depth_header_size + 100 * std::int64_t(depth_row_size)));
    };
    // The cut comes after 50 rows and leaves 100, so the run must go on for another 50 and fail on
    // the 101st. This holds only if rows are read as they are needed, not all at the start.
    ChangingFileTarget target(cut_to_100_rows, 50);
    const int descriptors = open_descriptors();
    EXPECT_EQ(run(target, path), rtl::io_read_beyond_eof);
    EXPECT_EQ(open_descriptors(), descriptors);
    EXPECT_EQ(target.progress.size(), 100u);
    EXPECT_FALSE(target.visible);
    // The file is free again: the next run reads what is there now.
    EXPECT_EQ(run(target_, path), rtl::io_read_beyond_eof);
}

TEST_F(ConversionRun, FileReplacedDuringTheRunFinishesFromTheOpenedOne)
{
    const auto path = folder_.write("depth.bmp", testing_support::depth_file({testing_support::filled_row(0)}));
    const auto replace = [&] {
        const auto other = folder_.write("other.bmp", std::vector<std::uint8_t>(10, 0));
        // Renaming over the path replaces the folder's entry only; the descriptor already open
        // still refers to the old file, so the run can finish from it.
        fs::rename(other, path);
    };
    ChangingFileTarget target(replace, 10);
    EXPECT_EQ(run(target, path), 0);
    EXPECT_TRUE(target.visible);
    EXPECT_EQ(target.pixel(0, 0), target.pixel(68, 0));
    // The replacement is what the next run reads.
    EXPECT_EQ(run(target_, path), rtl::io_read_beyond_eof);
}

// Rows from memory draw what the same rows from a file draw, and ask the
// window the same things in the same order.
TEST_F(ConversionRun, RowsFromMemoryGiveWhatTheFileGives)
{
    const auto bytes = testing_support::sample_depth_map();
    const auto path = folder_.write("depth.bmp", bytes);
    ASSERT_EQ(run(target_, path), 0);

    std::vector<DepthRow> rows(picture_height);
    // Skips the header and keeps the stored order, bottom row first, because convert() takes rows
    // from memory in the same order as from a file.
    for (std::size_t i = 0; i < rows.size(); ++i)
        std::copy_n(bytes.begin() + depth_header_size + std::ptrdiff_t(i * depth_row_size), depth_row_size, rows[i].begin());
    MemoryDepthRows memory(rows);
    RecordingTarget from_memory;
    convert(from_memory, memory);
    EXPECT_EQ(from_memory.pixels, target_.pixels);
    EXPECT_EQ(from_memory.events, target_.events);
    EXPECT_EQ(from_memory.progress, target_.progress);
}

// Too few rows end the run with the output still hidden, as a short file does.
TEST_F(ConversionRun, TooFewRowsFromMemoryStopTheRun)
{
    const std::vector<DepthRow> rows(10, testing_support::filled_row(0));
    MemoryDepthRows memory(rows);
    // Running out of rows in memory is not an input/output error, so run() would not catch it and
    // convert() is called directly. The ten rows available are still rendered and reported.
    EXPECT_THROW(convert(target_, memory), std::out_of_range);
    EXPECT_FALSE(target_.visible);
    EXPECT_EQ(target_.progress.size(), 10u);
}

} // namespace
