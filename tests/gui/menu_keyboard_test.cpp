// The menu from the keyboard: Alt alone or F10 moves into the bar, the
// arrows move in it and in the drop-down, Enter chooses and Esc leaves.
#include "main_window_fixture.h"

#include "vcl/main_menu.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QImage>

namespace {

using testing_support::dotted_pattern;
using testing_support::sample_depth_map;
using testing_support::write_bytes;

class MenuKeyboardTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        put_pattern(dotted_pattern(60, 40, 21));
        write_bytes(file("depth.bmp"), sample_depth_map());
        open_window();
        // Convert enabled, so that it can hold the focus.
        open_depth_map(file("depth.bmp"));
        stereo::bmp_name.clear();
        activate_with_focus_on_convert();
    }

    // The window active, with the focus on Convert. Offscreen, no window
    // manager gives the window its activation back when a dialog closes.
    void activate_with_focus_on_convert()
    {
        form->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
        form->Button1->widget()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), form->Button1->widget());
    }

    // A key as the user presses it: to the open drop-down, if any, or to
    // the widget with the focus.
    void press(Qt::Key key)
    {
        QWidget* target = QApplication::activePopupWidget();
        if (target == nullptr)
            target = QApplication::focusWidget();
        if (target == nullptr)
            target = form->window();
        QTest::keyClick(target, key);
        QCoreApplication::processEvents();
    }

    QMenuBar* bar() const { return form->MainMenu1->menu_bar(); }
    QMenu* file_menu() const { return form->Soubor1->submenu(); }
};

TEST_F(MenuKeyboardTest, AltOrF10ThenDownThenEnterOpensTheDepthMapDialog)
{
    for (const Qt::Key into_bar : {Qt::Key_Alt, Qt::Key_F10}) {
        SCOPED_TRACE(into_bar == Qt::Key_Alt ? "Alt" : "F10");
        press(into_bar);
        EXPECT_TRUE(bar()->hasFocus());
        EXPECT_EQ(bar()->activeAction(), form->Soubor1->action());
        EXPECT_FALSE(file_menu()->isVisible());  // only marked, not open yet

        press(Qt::Key_Down);
        ASSERT_TRUE(file_menu()->isVisible());
        EXPECT_EQ(file_menu()->activeAction(), form->OtevtBMP1->action());

        answers.choose_file(file("depth.bmp"));
        press(Qt::Key_Return);
        EXPECT_EQ(answers.unanswered_answers(), 0);
        EXPECT_EQ(stereo::bmp_name, file("depth.bmp"));
        EXPECT_FALSE(file_menu()->isVisible());
        EXPECT_EQ(bar()->activeAction(), nullptr);
        stereo::bmp_name.clear();
        activate_with_focus_on_convert();
    }
}

// The item the keyboard is on in the bar is drawn so: highlighted as long
// as it is the bar's active one, and as before once the bar is left.
TEST_F(MenuKeyboardTest, TheItemMovedToIsDrawnMarked)
{
    const auto drawn = [this](vcl::TMenuItem* item) {
        return bar()->grab(bar()->actionGeometry(item->action())).toImage();
    };
    const QImage soubor = drawn(form->Soubor1);
    const QImage info = drawn(form->Info1);
    for (const Qt::Key into_bar : {Qt::Key_Alt, Qt::Key_F10}) {
        SCOPED_TRACE(into_bar == Qt::Key_Alt ? "Alt" : "F10");
        press(into_bar);
        ASSERT_EQ(bar()->activeAction(), form->Soubor1->action());
        EXPECT_NE(drawn(form->Soubor1), soubor);
        EXPECT_EQ(drawn(form->Info1), info);

        press(Qt::Key_Right);
        EXPECT_EQ(drawn(form->Soubor1), soubor);
        EXPECT_NE(drawn(form->Info1), info);

        press(Qt::Key_Escape);
        ASSERT_EQ(bar()->activeAction(), nullptr);
        EXPECT_EQ(drawn(form->Soubor1), soubor);
        EXPECT_EQ(drawn(form->Info1), info);
        activate_with_focus_on_convert();
    }
}

TEST_F(MenuKeyboardTest, TheArrowsMoveInTheBarAndInTheMenu)
{
    press(Qt::Key_Alt);
    press(Qt::Key_Right);
    EXPECT_EQ(bar()->activeAction(), form->Info1->action());
    press(Qt::Key_Right);  // round to the first again
    EXPECT_EQ(bar()->activeAction(), form->Soubor1->action());
    press(Qt::Key_Left);
    EXPECT_EQ(bar()->activeAction(), form->Info1->action());
    press(Qt::Key_Left);
    EXPECT_EQ(bar()->activeAction(), form->Soubor1->action());

    press(Qt::Key_Return);  // Enter opens the menu too
    ASSERT_TRUE(file_menu()->isVisible());
    EXPECT_EQ(file_menu()->activeAction(), form->OtevtBMP1->action());
    press(Qt::Key_Down);
    EXPECT_EQ(file_menu()->activeAction(), form->Otevtvzor1->action());
    press(Qt::Key_Down);
    EXPECT_EQ(file_menu()->activeAction(), form->UloitBMP1->action());
    press(Qt::Key_Up);
    EXPECT_EQ(file_menu()->activeAction(), form->Otevtvzor1->action());

    // Enter on the pattern's item opens the open dialog, here cancelled.
    answers.cancel_file_dialog();
    press(Qt::Key_Return);
    EXPECT_EQ(answers.unanswered_answers(), 0);
    EXPECT_EQ(answers.offered_names().size(), 2u);  // the set-up's and this one
}

TEST_F(MenuKeyboardTest, EnterOnInfoShowsTheInfoWindow)
{
    bool shown = false;
    answers.answer_with([&shown](QWidget& window) {
        shown = window.windowTitle() == "Info";
        window.close();
    });
    press(Qt::Key_F10);
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_TRUE(shown);
    EXPECT_EQ(bar()->activeAction(), nullptr);
}

TEST_F(MenuKeyboardTest, EscClosesTheMenuAndASecondLeavesTheBarWhereTheFocusWas)
{
    for (const Qt::Key into_bar : {Qt::Key_Alt, Qt::Key_F10}) {
        SCOPED_TRACE(into_bar == Qt::Key_Alt ? "Alt" : "F10");
        press(into_bar);
        press(Qt::Key_Down);
        ASSERT_TRUE(file_menu()->isVisible());

        press(Qt::Key_Escape);
        EXPECT_FALSE(file_menu()->isVisible());
        EXPECT_TRUE(bar()->hasFocus());
        EXPECT_EQ(bar()->activeAction(), form->Soubor1->action());

        press(Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), form->Button1->widget());
        EXPECT_EQ(bar()->activeAction(), nullptr);
    }
}

TEST_F(MenuKeyboardTest, AltOrF10AgainLeavesTheBar)
{
    for (const Qt::Key key : {Qt::Key_Alt, Qt::Key_F10}) {
        SCOPED_TRACE(key == Qt::Key_Alt ? "Alt" : "F10");
        press(key);
        ASSERT_TRUE(bar()->hasFocus());
        press(key);
        EXPECT_EQ(QApplication::focusWidget(), form->Button1->widget());
        EXPECT_EQ(bar()->activeAction(), nullptr);
    }
}

TEST_F(MenuKeyboardTest, AltWithAnotherKeyStaysOutOfTheBar)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->Button1->widget());
    EXPECT_EQ(bar()->activeAction(), nullptr);
}

} // namespace
