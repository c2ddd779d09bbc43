// The main window as it opens: its start with and without the pattern file,
// and its layout, menu and dialogs as its description gives them.
#include "main_window_fixture.h"

#include "vcl/bevel.h"
#include "vcl/colors.h"
#include "vcl/bevel_view.h"
#include "vcl/client_area.h"
#include "vcl/font_settings.h"
#include "vcl/main_menu.h"
#include "vcl/open_dialog.h"
#include "vcl/save_dialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>

namespace {

using testing_support::dotted_pattern;

TEST_F(MainWindowTest, StartLoadsThePatternAndDisablesConvert)
{
    const picture::Raster pattern = dotted_pattern(60, 40, 1);
    put_pattern(pattern);
    open_window();
    EXPECT_EQ(form->Image1->Picture().Bitmap().raster(), pattern);
    // The corner is the designed one, within the client area, and the size is the pattern's 60 x
    // 40.
    EXPECT_EQ(form->Image1->widget()->geometry(), QRect(16, 40, 60, 40));
    EXPECT_FALSE(form->Button1->Enabled());
    EXPECT_TRUE(answers.boxes().empty());
    EXPECT_TRUE(stereo::bmp_name.empty());
    EXPECT_EQ(form->Label2->Caption(), "");
    EXPECT_TRUE(form->image2->Picture().Bitmap().Empty());
    EXPECT_EQ(form->Gauge1->Progress(), 0);
}

TEST_F(MainWindowTest, StartTakesThePatternsOwnSize)
{
    // A size other than the designed 60 x 40 shows that the view grows with the picture while its
    // corner stays at (16, 40).
    put_pattern(dotted_pattern(100, 100, 2));
    open_window();
    EXPECT_EQ(form->Image1->widget()->geometry(), QRect(16, 40, 100, 100));
}

// Searches all the application's top-level windows by title instead of asking the form, because it
// is called from the box's callback while open_window() is still running.
bool main_window_shown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() == "Kovrel" && window->isVisible())
            return true;
    }
    return false;
}

TEST_F(MainWindowTest, WithoutThePatternFileOneBoxComesBeforeTheWindowAndConvertStaysEnabled)
{
    // Starts as true so that the check below also fails if the callback never ran.
    bool shown_during_box = true;
    answers.acknowledge_box([&] { shown_during_box = main_window_shown(); });
    open_window();
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(answers.boxes()[0].text, "Cannot open file vzor.bmp.");
    EXPECT_FALSE(shown_during_box);
    EXPECT_TRUE(form->Button1->Enabled());
    EXPECT_TRUE(form->Image1->Picture().Bitmap().Empty());
    // With no picture to fit, the view keeps its designed size.
    EXPECT_EQ(form->Image1->widget()->geometry(), QRect(16, 40, 60, 40));

    // Convert does nothing while no depth map is chosen.
    const long paints = pie_paints();
    click_convert();
    EXPECT_TRUE(form->image2->Picture().Bitmap().Empty());
    EXPECT_TRUE(form->image2->Visible());
    EXPECT_EQ(pie_paints(), paints);
}

TEST_F(MainWindowTest, APatternFileThatIsNoBitmapGivesOneBoxAndAnEmptyView)
{
    // The text lacks the "BM" signature, so the file exists and opens but is refused as a bitmap.
    // Convert stays enabled just as with a missing file: only a pattern that loaded disables it.
    testing_support::write_text(file(ui::startup_pattern_file), "GIF89a, or so it says");
    answers.acknowledge_box();
    open_window();
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(answers.boxes()[0].text, "Bitmap image is not valid.");
    EXPECT_TRUE(form->Button1->Enabled());
    EXPECT_TRUE(form->Image1->Picture().Bitmap().Empty());
}

TEST_F(MainWindowTest, EveryControlSitsWhereTheLayoutPutsIt)
{
    put_pattern(dotted_pattern(60, 40, 3));
    open_window();
    // Each rectangle is left, top, width, height within the client area. A change to the form's
    // layout has to be repeated here.
    const struct {
        vcl::TControl* control;
        QRect bounds;
    } cases[] = {
        {form->Bevel2, {8, 0, 785, 9}},    {form->Bevel3, {8, 8, 73, 81}},    {form->Bevel4, {8, 32, 73, 9}},
        {form->Image1, {16, 40, 60, 40}},  {form->Bevel5, {8, 96, 73, 81}},   {form->Bevel6, {8, 120, 73, 9}},
        {form->Image3, {16, 128, 57, 43}}, {form->Button1, {8, 184, 73, 33}}, {form->Gauge1, {8, 224, 73, 25}},
        {form->Bevel1, {88, 8, 9, 497}},   {form->Bevel7, {104, 8, 657, 497}}, {form->image2, {112, 16, 640, 480}},
        {form->Label2, {8, 512, 3, 13}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control->widget()->geometry(), c.bounds) << c.control->Name();
        // geometry() is relative to the parent widget, so the rectangles compare properly only if
        // every control sits directly in the client area.
        EXPECT_EQ(c.control->widget()->parentWidget(), &form->client_area()) << c.control->Name();
    }
    // For these two captions only the corner is compared, and their width and height are left
    // open.
    EXPECT_EQ(form->Label1->Left(), 32);
    EXPECT_EQ(form->Label1->Top(), 14);
    EXPECT_EQ(form->Label3->Left(), 32);
    EXPECT_EQ(form->Label3->Top(), 104);
    // The extent reaches the farthest edges of the controls: Bevel2 ends at 8 + 785 = 793 on the
    // right and Label2 at 512 + 13 = 525 at the bottom.
    EXPECT_EQ(form->client_area().layout_extent(), QSize(793, 525));
}

TEST_F(MainWindowTest, ControlsCarryTheirSettings)
{
    put_pattern(dotted_pattern(60, 40, 3));
    open_window();
    EXPECT_EQ(form->Caption(), "Kovrel");
    EXPECT_EQ(form->Label1->Caption(), "Vzor");
    EXPECT_EQ(form->Label3->Caption(), "BMP");
    EXPECT_EQ(form->Button1->Caption(), "Konvertuj");
    // The two views treat size in opposite ways: the pattern view takes its picture's size, while
    // the preview squeezes a 640 x 480 depth map into its fixed 57 x 43.
    EXPECT_TRUE(form->Image1->AutoSize());
    EXPECT_FALSE(form->Image1->Stretch());
    EXPECT_TRUE(form->Image3->Stretch());
    EXPECT_FALSE(form->image2->AutoSize());
    EXPECT_FALSE(form->image2->Stretch());
    EXPECT_EQ(form->Gauge1->view().fore_color(), QColor(Qt::blue));
    EXPECT_EQ(form->Gauge1->view().back_color(), QColor(Qt::white));
    EXPECT_EQ(form->Gauge1->view().face_color(), vcl::button_face_color());
    EXPECT_FALSE(form->Gauge1->view().bordered());

    using Shape = vcl::BevelView::Shape;
    using Style = vcl::BevelView::Style;
    // Boxes are lowered and lines raised, with two exceptions: Bevel1 is a raised box and Bevel2 a
    // lowered line.
    const struct {
        vcl::TBevel* bevel;
        Shape shape;
        Style style;
    } bevels[] = {
        {form->Bevel1, Shape::box, Style::raised},       {form->Bevel2, Shape::top_line, Style::lowered},
        {form->Bevel3, Shape::box, Style::lowered},      {form->Bevel4, Shape::top_line, Style::raised},
        {form->Bevel5, Shape::box, Style::lowered},      {form->Bevel6, Shape::top_line, Style::raised},
        {form->Bevel7, Shape::box, Style::lowered},
    };
    for (const auto& b : bevels) {
        EXPECT_EQ(b.bevel->view().shape(), b.shape) << b.bevel->Name();
        EXPECT_EQ(b.bevel->view().style(), b.style) << b.bevel->Name();
    }
    // A filter is a description and a file mask with a bar between them. The description only
    // informs the user; the mask does the selecting.
    EXPECT_EQ(form->OpenDialog1->Filter(), "BMP 640x480x256 grays|*.bmp");
    EXPECT_EQ(form->SaveDialog1->Filter(), "BMP picture|*.bmp");
}

TEST_F(MainWindowTest, TheWindowOpensMaximizedOnTheButtonFaceInAnEightPointFont)
{
    put_pattern(dotted_pattern(60, 40, 3));
    open_window();
    // The window state is a set of flags, so the one bit is tested instead of comparing the whole
    // value.
    EXPECT_TRUE(form->window()->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form->client_area().palette().color(QPalette::Window), vcl::button_face_color());
    EXPECT_EQ(vcl::button_face_color(), QColor::fromRgb(vcl::standard_button_face));  // Qt's own palette here
    const QFont font = form->window()->font();
    EXPECT_EQ(font.pointSize(), 8);
    // Without the named font the form falls back to the desktop's general one. Where the font is
    // installed the family is not checked, so the test does not depend on the machine's fonts.
    if (!QFontDatabase::hasFamily("MS Sans Serif")) {
        EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    }
    // The label shows that the form's font size reaches its controls.
    EXPECT_EQ(form->Label1->widget()->font().pointSize(), 8);
}

TEST_F(MainWindowTest, TheMenuHasItsItemsInOrderWithoutAcceleratorKeys)
{
    put_pattern(dotted_pattern(60, 40, 3));
    open_window();
    const QList<QAction*> bar = form->MainMenu1->menu_bar()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0], form->Soubor1->action());
    EXPECT_EQ(bar[1], form->Info1->action());
    // Info has no submenu, so a click on it in the bar acts directly. Soubor must have one, and
    // the assertion after this stops the test before a null submenu is used.
    EXPECT_EQ(form->Info1->submenu(), nullptr);
    ASSERT_NE(form->Soubor1->submenu(), nullptr);
    const QList<QAction*> file_menu = form->Soubor1->submenu()->actions();
    const QStringList captions = {"Otevřít BMP", "Otevřít vzor", "Uložit BMP", "Konec"};
    // Asserted before the loop, which indexes both lists by the same position.
    ASSERT_EQ(file_menu.size(), captions.size());
    for (qsizetype i = 0; i < captions.size(); ++i)
        EXPECT_EQ(file_menu[i]->text(), captions[i]);
    // The texts alone would not prove which item carries which action, so the first and last are
    // also compared by identity.
    EXPECT_EQ(file_menu[0], form->OtevtBMP1->action());
    EXPECT_EQ(file_menu[3], form->Konec1->action());
    for (QAction* action : bar + file_menu) {
        // Qt marks a menu item's access key with '&' in its text, so its absence means that no
        // letter is underlined or reacts to Alt.
        EXPECT_FALSE(action->text().contains(u'&')) << action->text().toStdString();
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
    }
}

} // namespace
