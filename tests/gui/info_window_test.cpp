// The "Info" command: a fresh modal info window each time, its layout and
// keys, and the main window taking no input while it is shown.
#include "main_window_fixture.h"

#include "ui/about.h"
#include "vcl/client_area.h"
#include "vcl/memo.h"
#include "vcl/panel.h"
#include "vcl/panel_view.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace {

using testing_support::dotted_pattern;

// The command returns only when the modal window has ended, so each test puts its checks on the
// open window into the action for choose_info, and what follows that call sees the state
// afterwards.
class InfoWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        put_pattern(dotted_pattern(60, 40, 51));
        open_window();
    }

    // The info window the main window owns at the moment, if any.
    ui::TAboutBox* info_window() const
    {
        // Searches the form's own components, so a null result after the command also shows that
        // the window has left its owner's list.
        for (int i = 0; i < form->ComponentCount(); ++i) {
            if (auto* about = dynamic_cast<ui::TAboutBox*>(form->Components(i)))
                return about;
        }
        return nullptr;
    }

    // Chooses "Info"; the action runs while the window is shown and has to
    // end it. Returns once the command has returned.
    void choose_info(const std::function<void(ui::TAboutBox&)>& action)
    {
        // Has to be queued before the trigger, which does not return while the window is open.
        answers.answer_with([this, action](QWidget& shown) {
            ui::TAboutBox* about = info_window();
            ASSERT_NE(about, nullptr);
            EXPECT_EQ(&shown, about->window());
            shown_window = &shown;
            action(*about);
        });
        form->Info1->action()->trigger();
    }

    static void click_ok(ui::TAboutBox& about) { static_cast<QPushButton*>(about.OKButton->widget())->click(); }

    // A QPointer turns null by itself when its widget is deleted, so after the command null means
    // destroyed, while a window merely hidden would still be pointed to.
    QPointer<QWidget> shown_window;
};

TEST_F(InfoWindowTest, ItsLayoutAndTextsComeFromItsDescription)
{
    choose_info([](ui::TAboutBox& about) {
        EXPECT_EQ(about.Caption(), "Info");
        EXPECT_EQ(about.window()->size(), QSize(161, 118));
        // Equal smallest and largest sizes mean that the user cannot resize it.
        EXPECT_EQ(about.window()->minimumSize(), about.window()->maximumSize());
        EXPECT_TRUE(about.window()->windowFlags() & Qt::Dialog);
        const QPoint centre = about.window()->screen()->availableGeometry().center();
        // Allows for rounding: one pixel off both across and down adds up to 2.
        EXPECT_LE((about.window()->frameGeometry().center() - centre).manhattanLength(), 2);
        EXPECT_EQ(about.client_area().palette().color(QPalette::Window), vcl::button_face_color());
        EXPECT_EQ(about.window()->font().pointSize(), 8);

        // Leaves the same margin left and right: 8 + 145 + 8 is the window's width of 161.
        EXPECT_EQ(about.Panel1->widget()->geometry(), QRect(8, 8, 145, 65));
        EXPECT_EQ(about.Panel1->view().outer_bevel(), vcl::PanelView::Bevel::lowered);
        EXPECT_EQ(about.Panel1->view().inner_bevel(), vcl::PanelView::Bevel::raised);
        EXPECT_TRUE(about.Panel1->view().caption().isEmpty());
        EXPECT_EQ(about.Memo1->widget()->parentWidget(), about.Panel1->widget());
        // Counted from the panel's corner, as the panel is the parent: 8 + 129 + 8 fills its width
        // of 145 and 8 + 49 + 8 its height of 65.
        EXPECT_EQ(about.Memo1->widget()->geometry(), QRect(8, 8, 129, 49));
        EXPECT_EQ(about.Memo1->editor().palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(about.Memo1->editor().lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(about.Memo1->editor().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_FALSE(about.Memo1->editor().isReadOnly());

        const std::vector<std::string> lines = about.Memo1->Lines();
        // An assertion, because the checks below index all three lines.
        ASSERT_EQ(lines.size(), 3u);
        const std::string indent(12, ' ');
        // The first two lines start with exactly 12 spaces: the first 12 characters are blanks and
        // the next is not.
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(lines[i].substr(0, 12), indent) << i;
            EXPECT_NE(lines[i][12], ' ') << i;
        }
        EXPECT_NE(lines[2][0], ' ');

        EXPECT_EQ(about.OKButton->widget()->geometry(), QRect(47, 84, 75, 25));
        EXPECT_EQ(about.OKButton->Caption(), "OK");
        EXPECT_TRUE(about.OKButton->Default());
        EXPECT_EQ(about.OKButton->ModalResult(), vcl::mrOk);
        // Each action must end the window, or the command would never return.
        click_ok(about);
    });
}

TEST_F(InfoWindowTest, OkEndsItAndTheWindowIsDestroyed)
{
    choose_info([this](ui::TAboutBox& about) {
        EXPECT_EQ(QApplication::activeModalWidget(), about.window());
        EXPECT_EQ(about.window()->windowModality(), Qt::ApplicationModal);
        // info_window() finds the window only through this ownership.
        EXPECT_EQ(about.Owner(), form.get());
        click_ok(about);
    });
    EXPECT_EQ(shown_window, nullptr);  // destroyed, not only hidden
    EXPECT_EQ(info_window(), nullptr);
}

TEST_F(InfoWindowTest, TheCloseBoxEndsItTheSameWay)
{
    // Closing a Qt widget normally just hides it, so the checks below ask for more than that: the
    // window must be gone, as after OK.
    choose_info([](ui::TAboutBox& about) { about.window()->close(); });
    EXPECT_EQ(shown_window, nullptr);
    EXPECT_EQ(info_window(), nullptr);
}

TEST_F(InfoWindowTest, FocusStartsInTheMemoWhereEnterMakesANewLine)
{
    choose_info([](ui::TAboutBox& about) {
        QWidget* focus = about.window()->focusWidget();
        EXPECT_EQ(focus, about.Memo1->widget());
        // OK is the default button, yet Enter belongs to the memo while that has the focus: its 3
        // lines become 4 and the window stays open.
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(about.Memo1->Lines().size(), 4u);
        EXPECT_TRUE(about.Visible());
        EXPECT_EQ(QApplication::activeModalWidget(), about.window());
        // Tab must leave the memo and not be typed into it, or the keyboard could not reach OK.
        // The Enter after it then presses OK.
        QTest::keyClick(focus, Qt::Key_Tab);
        EXPECT_EQ(about.window()->focusWidget(), about.OKButton->widget());
        QTest::keyClick(about.window()->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(shown_window, nullptr);
}

TEST_F(InfoWindowTest, SpaceOnOkEndsItToo)
{
    choose_info([](ui::TAboutBox& about) {
        QTest::keyClick(about.window()->focusWidget(), Qt::Key_Tab);
        // Asks for the focus widget anew, since Tab has just moved it from the memo to OK.
        QTest::keyClick(about.window()->focusWidget(), Qt::Key_Space);
    });
    EXPECT_EQ(shown_window, nullptr);
}

TEST_F(InfoWindowTest, EachShowingIsAFreshWindowWithTheLinesBack)
{
    // Outlives both showings: the first fills it before typing, the second compares with it.
    std::vector<std::string> original;
    choose_info([&](ui::TAboutBox& about) {
        original = about.Memo1->Lines();
        QTest::keyClicks(&about.Memo1->editor(), "typed over ");
        // Makes sure that the typing took effect; otherwise finding the old lines next time would
        // prove nothing.
        EXPECT_NE(about.Memo1->Lines(), original);
        click_ok(about);
    });
    choose_info([&](ui::TAboutBox& about) {
        EXPECT_EQ(about.Memo1->Lines(), original);
        about.window()->close();
    });
    EXPECT_EQ(info_window(), nullptr);
}

TEST_F(InfoWindowTest, TheMainWindowTakesNoInputMeanwhile)
{
    testing_support::write_bytes(file("depth.bmp"), testing_support::sample_depth_map());
    // Without a depth map Convert would have nothing to work on, and the picture would stay empty
    // for the wrong reason.
    open_depth_map(file("depth.bmp"));
    // Clicks go to the window's QWindow, so they pass through Qt's event handling, where a modal
    // window blocks them, and are not handed straight to the button.
    QWindow* main_window = form->window()->windowHandle();
    // A click on the QWindow needs window coordinates, so the button's centre is mapped from its
    // own.
    const QPoint convert_button = form->Button1->widget()->mapTo(form->window(), form->Button1->widget()->rect().center());
    choose_info([&](ui::TAboutBox& about) {
        QTest::mouseClick(main_window, Qt::LeftButton, {}, convert_button);
        EXPECT_TRUE(form->image2->Picture().Bitmap().Empty()) << "Convert ran under the info window";
        click_ok(about);
    });
    // The same click, with the info window gone, converts.
    QTest::mouseClick(main_window, Qt::LeftButton, {}, convert_button);
    // Shows that the spot and the set-up were right, so the picture stayed empty before only
    // because the info window was open.
    EXPECT_FALSE(form->image2->Picture().Bitmap().Empty());
}

} // namespace
