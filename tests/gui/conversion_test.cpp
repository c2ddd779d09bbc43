// Convert in the window: the output against the conversion's own result for
// the tile the window shows, the pie, and runs that fail.
#include "main_window_fixture.h"

#include "vcl/client_area.h"

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>

#include <filesystem>

namespace {

using testing_support::dotted_pattern;
using testing_support::sample_depth_map;
using testing_support::write_bytes;
using testing_support::write_picture;

class ConversionTest : public MainWindowTest {
protected:
    // Leaves the window ready to convert. The pattern has to be in place before open_window,
    // because the window looks for it while opening and shows a box when it is missing.
    void start_with(const picture::Raster& pattern)
    {
        put_pattern(pattern);
        open_window();
        write_bytes(file("depth.bmp"), sample_depth_map());
        open_depth_map(file("depth.bmp"));
    }
};

// The cases run in one window, each pattern replacing the one before. Going from 60 x 40 to 30 x
// 20 therefore also shows that nothing of the larger pattern stays in the tile where the
// background should be.
TEST_F(ConversionTest, TheTileIsWhatThePatternViewShowsOnTheBackground)
{
    const struct {
        QSize size;
        const char* what;
    } cases[] = {
        {{60, 40}, "exactly a tile"},
        {{30, 20}, "background right and below"},
        {{100, 100}, "top-left corner only"},
        {{60, 10}, "a thin strip"},
    };
    for (const auto& c : cases) {
        const picture::Raster pattern = dotted_pattern(c.size.width(), c.size.height(), 21);
        write_picture(file("p.bmp"), pattern);
        // Only the first case opens the window. The answer to its box has to be arranged before
        // that, since the box appears during the opening.
        if (!form) {
            answers.acknowledge_box();  // no vzor.bmp in this folder
            open_window();
        }
        open_pattern(file("p.bmp"));
        EXPECT_EQ(form->pattern_tile(), tile_for(pattern)) << c.what;
    }
}

TEST_F(ConversionTest, ConvertingGivesTheConversionsResultForTheShownTile)
{
    const picture::Raster pattern = dotted_pattern(60, 40, 22);
    start_with(pattern);
    click_convert();
    EXPECT_TRUE(answers.boxes().empty());
    EXPECT_EQ(output(), reference_output(tile_for(pattern), file("depth.bmp")));
    EXPECT_EQ(QSize(output().width(), output().height()), QSize(640, 480));
    EXPECT_TRUE(form->image2->Visible());
    // A completed run sets the pie back to 0; a failed one leaves it where it stopped.
    EXPECT_EQ(form->Gauge1->Progress(), 0);
}

TEST_F(ConversionTest, ASmallerPatternLeavesTheBackgroundInEachTile)
{
    const picture::Raster pattern = dotted_pattern(30, 20, 23);
    start_with(pattern);
    click_convert();
    const picture::Raster converted = output();
    EXPECT_EQ(converted, reference_output(tile_for(pattern), file("depth.bmp")));
    // Tiles are 60 pixels wide, so x 330 is column 30 of the tile starting at 300, the first one
    // past a 30 pixel pattern. In the same tile x 310 is column 10, which the pattern covers.
    EXPECT_EQ(converted.pixel(330, 10), vcl::button_face_color().rgb());  // right of the pattern
    EXPECT_EQ(converted.pixel(310, 5), pattern.pixel(10, 5));
}

TEST_F(ConversionTest, WithoutAnyPatternEveryTileIsThePlainBackground)
{
    answers.acknowledge_box();  // vzor.bmp is missing
    open_window();
    write_bytes(file("depth.bmp"), sample_depth_map());
    open_depth_map(file("depth.bmp"));
    click_convert();
    // The expected tile is built by hand here, as there is no pattern to pass to tile_for.
    stereo::Tile plain;
    plain.fill(vcl::button_face_color().rgb());
    EXPECT_EQ(output(), reference_output(plain, file("depth.bmp")));
}

TEST_F(ConversionTest, AScrolledWindowStillTakesThePatternFromTheLayout)
{
    const picture::Raster pattern = dotted_pattern(60, 40, 24);
    start_with(pattern);
    form->window()->showNormal();
    // Smaller than the layout, so that both bars can move. The events are processed first, because
    // the bars appear only once the resize has been laid out.
    form->window()->resize(200, 150);
    QCoreApplication::processEvents();
    auto* scroll = form->window()->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
    // Offsets that are no multiple of the tile's 60 x 40, so a tile taken from screen positions
    // would come out shifted and differ from the reference.
    scroll->horizontalScrollBar()->setValue(37);
    scroll->verticalScrollBar()->setValue(29);
    QCoreApplication::processEvents();
    click_convert();
    EXPECT_EQ(output(), reference_output(tile_for(pattern), file("depth.bmp")));
}

TEST_F(ConversionTest, ARunRepaintsThePieOnlyWhenItsPercentageChanges)
{
    start_with(dotted_pattern(60, 40, 25));
    const long before = pie_paints();
    click_convert();
    EXPECT_EQ(pie_paints() - before, 101);  // 1 % to 100 %, then back to 0
    // The first run ended at 0, so the second passes through the same 101 changes.
    click_convert();
    EXPECT_EQ(pie_paints() - before, 202);
}

TEST_F(ConversionTest, ANewPatternChangesTheOutputOnlyAtTheNextConversion)
{
    const picture::Raster first = dotted_pattern(60, 40, 26);
    const picture::Raster second = dotted_pattern(60, 40, 27);
    write_picture(file("second.bmp"), second);
    start_with(first);
    click_convert();
    const picture::Raster converted = output();
    open_pattern(file("second.bmp"));
    // Opening a pattern changes only its own view; the tile is taken when Convert is clicked.
    EXPECT_EQ(output(), converted);
    click_convert();
    EXPECT_EQ(output(), reference_output(tile_for(second), file("depth.bmp")));
}

TEST_F(ConversionTest, AFileOneByteShortFailsAtTheLastRowAndLeavesTheViewHidden)
{
    start_with(dotted_pattern(60, 40, 28));
    auto bytes = sample_depth_map();
    // One byte less leaves every row but the last one read complete, so the run gets as far as it
    // can before failing.
    bytes.pop_back();
    write_bytes(file("short.bmp"), bytes);
    answers.acknowledge_box();  // its preview fails: the picture is cut short
    open_depth_map(file("short.bmp"));
    ASSERT_EQ(answers.boxes().size(), 1u);
    answers.acknowledge_box();
    const long before = pie_paints();
    click_convert();
    ASSERT_EQ(answers.boxes().size(), 2u);
    EXPECT_EQ(answers.boxes()[1].text, "Read beyond end of file.");
    EXPECT_FALSE(form->image2->Visible());
    EXPECT_EQ(form->Gauge1->Progress(), 100);
    // One repaint for each step from 1 to 100 and none for a return to 0, which a failed run does
    // not make.
    EXPECT_EQ(pie_paints() - before, 100);
    // The view is hidden, but the output still holds what the run made before it failed, the same
    // as the reference makes from the short file.
    EXPECT_EQ(output(), reference_output(tile_for(form->Image1->Picture().Bitmap().raster()), file("short.bmp")));

    // The next run that completes shows the view again, the pie back at 0
    // after one more repaint for leaving 100.
    open_depth_map(file("depth.bmp"));
    const long again = pie_paints();
    click_convert();
    EXPECT_TRUE(form->image2->Visible());
    EXPECT_EQ(form->Gauge1->Progress(), 0);
    // 102 is one repaint from 100 down to 0, a hundred for 1 to 100, and one back to 0.
    EXPECT_EQ(pie_paints() - again, 102);
}

// The file is removed after it was chosen, so its preview succeeds and only the conversion meets
// the loss. A missing file and a missing folder on its path give different messages.
TEST_F(ConversionTest, ADepthMapGoneSinceItWasChosenIsReportedAndTheViewStaysHidden)
{
    start_with(dotted_pattern(60, 40, 29));
    std::filesystem::create_directory(file("folder"));
    write_bytes(file("folder/depth.bmp"), sample_depth_map());
    const struct {
        std::function<void()> remove;
        const char* shown;
    } cases[] = {
        {[&] { std::filesystem::remove(file("folder/depth.bmp")); }, "File not found."},
        {[&] { std::filesystem::remove_all(file("folder")); }, "Invalid filename."},
    };
    for (const auto& c : cases) {
        write_bytes(file("folder/depth.bmp"), sample_depth_map());
        open_depth_map(file("folder/depth.bmp"));
        c.remove();
        answers.acknowledge_box();
        click_convert();
        EXPECT_EQ(answers.boxes().back().text, c.shown);
        EXPECT_FALSE(form->image2->Visible()) << c.shown;
        // The second case removes the folder as well. After the first it is still there, and
        // create_directory then does nothing and reports no error.
        std::filesystem::create_directory(file("folder"));
    }
}

TEST_F(ConversionTest, ADepthMapThatCannotBeReadGivesTheCodeOfItsCause)
{
    // This also chooses a readable depth map, which enables Convert. The failing preview below
    // would not enable it, but does not disable it either.
    start_with(dotted_pattern(60, 40, 30));
    const struct {
        std::function<void()> choose;
        const char* shown;
    } cases[] = {
        // The process's own memory, unmapped where the rows would be: the
        // system says EIO, as for a failing disk.
        {[&] {
             answers.acknowledge_box();  // its preview cannot be read either
             open_depth_map("/proc/self/mem");
         },
         "I/O error 1117."},
        // A folder put in the chosen file's place.
        {[&] {
             write_bytes(file("swapped.bmp"), sample_depth_map());
             open_depth_map(file("swapped.bmp"));
             std::filesystem::remove(file("swapped.bmp"));
             std::filesystem::create_directory(file("swapped.bmp"));
         },
         "File access denied."},
    };
    for (const auto& c : cases) {
        c.choose();
        // Counted after choosing, since the first case has already shown a box for its preview;
        // the one added below is the conversion's own.
        const std::size_t boxes = answers.boxes().size();
        answers.acknowledge_box();
        click_convert();
        ASSERT_EQ(answers.boxes().size(), boxes + 1) << c.shown;
        EXPECT_EQ(answers.boxes().back().text, c.shown);
        EXPECT_FALSE(form->image2->Visible()) << c.shown;
    }
}

TEST_F(ConversionTest, TheOutputPictureStaysAtItsPixelSize)
{
    start_with(dotted_pattern(60, 40, 30));
    click_convert();
    // The widget has the bitmap's size and the bitmap a pixel ratio of 1, so one pixel of the
    // output is one unit of the layout, with no scaling between them.
    EXPECT_EQ(form->image2->widget()->size(), QSize(640, 480));
    EXPECT_EQ(QSize(output().width(), output().height()), QSize(640, 480));
    EXPECT_EQ(form->image2->Picture().Bitmap().image().devicePixelRatio(), 1.0);
}

} // namespace
