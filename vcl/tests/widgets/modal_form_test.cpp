// Windows shown modally, the tab order, and the panel and memo of the info
// window.
#include "modal_answers.h"
#include "test_form.h"

#include "vcl/button.h"
#include "vcl/client_area.h"
#include "vcl/memo.h"
#include "vcl/panel.h"
#include "vcl/panel_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

using testing_support::ModalAnswers;

// Shows a small dialog modally and drives it with clicks and keys, then inspects its panel and
// memo without showing it. Control passes through show_modal: the test's action is queued,
// ShowModal blocks, the action runs inside that loop, and the result comes back once the action
// has ended it. Both buttons carry ModalResult 1, but OKButton also has a handler that closes the
// form, so the two end with different results. Plain is listed before OKButton yet comes later in
// the tab order, which lets the tests tell the two orders apart.
const std::string dialog = test_form_text(R"(
  ClientWidth = 161
  ClientHeight = 118
  BorderStyle = bsDialog
  Position = poScreenCenter
  object Panel1: TPanel
    Left = 8
    Top = 8
    Width = 145
    Height = 65
    BevelInner = bvRaised
    BevelOuter = bvLowered
    ParentColor = True
    Caption = ''
    TabOrder = 0
    object Memo1: TMemo
      Left = 8
      Top = 8
      Width = 129
      Height = 49
      Lines.Strings = (
        'one'
        'two')
      Color = clWhite
      BorderStyle = bsSingle
      WordWrap = True
      ScrollBars = ssNone
      ReadOnly = False
      TabOrder = 0
    end
  end
  object Plain: TButton
    Left = 8
    Top = 84
    Caption = 'Plain'
    ModalResult = 1
    TabOrder = 2
  end
  object OKButton: TButton
    Left = 47
    Top = 84
    Caption = 'OK'
    Default = True
    ModalResult = 1
    OnClick = Closing
    TabOrder = 1
  end
)");

// Holds one form for each test, with the controls the tests use bound in the constructor body once
// the form exists. The bound pointers are not deleted here. The answers are declared last and so
// are destroyed before the form.
class ModalFormTest : public ::testing::Test {
protected:
    ModalFormTest() : form(dialog)
    {
        memo = form.Bind<vcl::TMemo>("Memo1");
        ok = form.Bind<vcl::TButton>("OKButton");
        plain = form.Bind<vcl::TButton>("Plain");
    }

    // Shows the form modally; the action runs while it is shown and has to
    // end it. Returns ShowModal's result.
    int show_modal(std::function<void()> action)
    {
        // Queued before ShowModal because that call does not return until the form is closed. The
        // action is copied into the callback, and the widget passed to it is not needed.
        answers.answer_with([action](QWidget&) { action(); });
        const int result = form.ShowModal();
        EXPECT_TRUE(answers.unexpected().empty());
        // Zero left over proves that the action ran; without this, a form that closed by itself
        // could pass.
        EXPECT_EQ(answers.unanswered_answers(), 0);
        return result;
    }

    TTestForm form;
    vcl::TMemo* memo;
    vcl::TButton* ok;
    vcl::TButton* plain;
    ModalAnswers answers;
};

TEST_F(ModalFormTest, AButtonsModalResultEndsTheLoop)
{
    // Plain has no OnClick, so its ModalResult of 1 reaches the caller unchanged as mrOk.
    const int result = show_modal([&] { static_cast<QPushButton*>(plain->widget())->click(); });
    EXPECT_EQ(result, vcl::mrOk);
    EXPECT_FALSE(form.Visible());
}

TEST_F(ModalFormTest, CloseFromTheClickHandlerTurnsTheResultIntoCancel)
{
    // The click first stores the button's mrOk, then runs the handler, whose Close replaces it
    // with mrCancel. The form records the value it had on entering the handler, so both steps can
    // be checked.
    const int result = show_modal([&] { static_cast<QPushButton*>(ok->widget())->click(); });
    EXPECT_EQ(form.result_when_closing, vcl::mrOk);  // the button's result came first
    EXPECT_EQ(result, vcl::mrCancel);
    EXPECT_FALSE(form.Visible());
}

TEST_F(ModalFormTest, TheCloseBoxEndsTheLoopWithCancel)
{
    // Closing the Qt window takes the path of the title bar's close box, without any button's
    // result being set.
    EXPECT_EQ(show_modal([&] { form.window()->close(); }), vcl::mrCancel);
    EXPECT_FALSE(form.Visible());
    // Modality lasts only for the loop; left in place, it would make a later ordinary showing
    // modal as well.
    EXPECT_EQ(form.window()->windowModality(), Qt::NonModal);
}

TEST_F(ModalFormTest, WhileShownItIsModalToTheWholeApplication)
{
    QWidget* modal = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    // Both values are read inside the loop because they no longer hold once it ends. The action
    // must call Close itself, as no button does it here.
    show_modal([&] {
        modal = QApplication::activeModalWidget();
        modality = form.window()->windowModality();
        form.Close();
    });
    EXPECT_EQ(modal, form.window());
    EXPECT_EQ(modality, Qt::ApplicationModal);
}

TEST_F(ModalFormTest, ADialogFrameHasAFixedClientSizeCentredOnTheScreen)
{
    QRect frame;
    show_modal([&] {
        // Taken while the window is on screen, since the frame and the final position exist only
        // then.
        frame = form.window()->frameGeometry();
        form.Close();
    });
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form.window()->minimumSize(), QSize(161, 118));
    EXPECT_EQ(form.window()->maximumSize(), QSize(161, 118));
    EXPECT_TRUE(form.window()->windowFlags() & Qt::Dialog);
    const QPoint centre = form.window()->screen()->availableGeometry().center();
    // Centres are whole pixels, so odd and even sizes can differ by one in each direction, two in
    // the summed distance.
    EXPECT_LE((frame.center() - centre).manhattanLength(), 2);
}

TEST_F(ModalFormTest, TheFocusStartsFirstInTabOrderAndTabFollowsIt)
{
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    QWidget* third = nullptr;
    QWidget* around = nullptr;
    show_modal([&] {
        // Asks the window for its focus widget and not the application, so the answer does not
        // depend on the window being active on the desktop.
        first = form.window()->focusWidget();
        QTest::keyClick(first, Qt::Key_Tab);
        second = form.window()->focusWidget();
        QTest::keyClick(second, Qt::Key_Tab);
        third = form.window()->focusWidget();
        // The third Tab leaves the last control and should wrap round to the memo.
        QTest::keyClick(third, Qt::Key_Tab);
        around = form.window()->focusWidget();
        form.Close();
    });
    EXPECT_EQ(first, memo->widget());  // in the panel, which takes no focus itself
    EXPECT_EQ(second, ok->widget());   // tab order 1, though listed after Plain
    EXPECT_EQ(third, plain->widget());
    EXPECT_EQ(around, memo->widget());
}

TEST_F(ModalFormTest, EnterMakesANewLineInTheMemoAndClicksAFocusedButton)
{
    std::vector<std::string> lines;
    bool shown_after_enter = false;
    const int result = show_modal([&] {
        // Moves the cursor behind "two"; otherwise the new line would go in wherever the cursor
        // stood.
        QTest::keyClick(&memo->editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&memo->editor(), Qt::Key_Return);
        QTest::keyClicks(&memo->editor(), "three");
        lines = memo->Lines();
        // Had Return also reached the default button, the form would be closed by now and this
        // would be false.
        shown_after_enter = form.Visible();
        // In the memo Tab moves the focus on instead of inserting a tab, so the next Return goes
        // to OK.
        QTest::keyClick(&memo->editor(), Qt::Key_Tab);
        QTest::keyClick(form.window()->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(shown_after_enter);
    EXPECT_EQ(result, vcl::mrCancel);  // OK's handler closed it
    EXPECT_EQ(form.result_when_closing, vcl::mrOk);
}

TEST_F(ModalFormTest, SpaceClicksTheFocusedButton)
{
    const int result = show_modal([&] {
        // One Tab leads from the memo to OK, whose handler closes the form; that is why the result
        // below is mrCancel.
        QTest::keyClick(&memo->editor(), Qt::Key_Tab);
        QTest::keyClick(form.window()->focusWidget(), Qt::Key_Space);
    });
    EXPECT_EQ(result, vcl::mrCancel);
}

TEST_F(ModalFormTest, EnterWhereNoControlTakesItClicksTheDefaultButton)
{
    // The key goes to the window itself, past the focused memo that would have taken it as a new
    // line, so it falls to the button marked Default.
    const int result = show_modal([&] { QTest::keyClick(form.window(), Qt::Key_Enter); });
    EXPECT_EQ(result, vcl::mrCancel);
    EXPECT_EQ(form.result_when_closing, vcl::mrOk);
}

TEST(Panel, HoldsItsControlsInItsOwnCoordinatesBetweenTwoBevels)
{
    TTestForm form(dialog);
    auto* panel = form.Bind<vcl::TPanel>("Panel1");
    auto* memo = form.Bind<vcl::TMemo>("Memo1");
    EXPECT_EQ(panel->widget()->parentWidget(), &form.client_area());
    EXPECT_EQ(memo->widget()->parentWidget(), panel->widget());
    // The position is relative to the panel: with the panel at 8, 8, the memo lies at 16, 16 on
    // the client area.
    EXPECT_EQ(memo->widget()->geometry(), QRect(8, 8, 129, 49));
    EXPECT_EQ(panel->widget()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(panel->view().outer_bevel(), vcl::PanelView::Bevel::lowered);
    EXPECT_EQ(panel->view().inner_bevel(), vcl::PanelView::Bevel::raised);
    EXPECT_TRUE(panel->view().caption().isEmpty());

    QImage shown(panel->widget()->size(), QImage::Format_RGB32);
    // DrawWindowBackground without DrawChildren leaves the memo out, so the picture shows the
    // panel alone.
    panel->widget()->render(&shown, {}, {}, QWidget::DrawWindowBackground);
    const QPalette colours = panel->widget()->palette();
    // Light is taken to come from the top left, so a lowered edge is dark there and light at the
    // bottom right, and a raised edge is the reverse. The panel is 145 by 65, which makes 144, 64
    // its last pixel and 143, 63 the corner of the inner bevel.
    EXPECT_EQ(shown.pixel(0, 0), colours.color(QPalette::Dark).rgb());     // outer, lowered
    EXPECT_EQ(shown.pixel(144, 64), colours.color(QPalette::Light).rgb());
    EXPECT_EQ(shown.pixel(1, 1), colours.color(QPalette::Light).rgb());    // inner, raised
    EXPECT_EQ(shown.pixel(143, 63), colours.color(QPalette::Dark).rgb());
    // This point lies inside both bevels and left of the memo, where ParentColor lets the window's
    // colour show.
    EXPECT_EQ(shown.pixel(4, 30), form.window()->palette().color(QPalette::Window).rgb());
}

TEST(Memo, ShowsItsLinesWrappedOnWhiteWithoutScrollBarsAndTakesEdits)
{
    TTestForm form(dialog);
    auto* memo = form.Bind<vcl::TMemo>("Memo1");
    QPlainTextEdit& editor = memo->editor();
    EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"one", "two"}));
    // Base is the palette role behind the text, so this is where clWhite has to arrive.
    EXPECT_EQ(editor.palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(editor.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(editor.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // These two lines are what BorderStyle = bsSingle becomes: a plain box one pixel wide.
    EXPECT_EQ(editor.frameShape(), QFrame::Box);
    EXPECT_EQ(editor.lineWidth(), 1);
    EXPECT_FALSE(editor.isReadOnly());
    EXPECT_TRUE(editor.tabChangesFocus());
    // Replaces the old lines as a whole; the empty one in the middle must survive the way through
    // the editor's single text.
    memo->SetLines({"a", "", "c"});
    EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"a", "", "c"}));
}

} // namespace
