// The application object's title and the default error report.
#include "modal_answers.h"

#include "rtl/in_out_error.h"
#include "vcl/application.h"
#include "vcl/application_style.h"
#include "vcl/events.h"
#include "vcl/exceptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QToolButton>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using testing_support::ModalAnswers;

// The title is the last part of the path, cut at its first full stop, with the first letter as it
// stands and the later ones in lower case.
TEST(ApplicationTitle, IsTheProgramFileNameUpToItsFirstFullStopWithLaterLettersInLowerCase)
{
    // KOVREL.EXE is cut to KOVREL and becomes Kovrel, while kovrel keeps its small first letter.
    // Kovrel.Convert.bin shows that the first full stop counts, not the last. In ŽELVA the first
    // letter takes two bytes in UTF-8, so the first letter is not simply the first byte.
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/usr/bin/kovrel", "kovrel"},
        {"kovrel", "kovrel"},
        {"C:/Programs/KOVREL.EXE", "Kovrel"},
        {"/opt/Kovrel.Convert.bin", "Kovrel"},
        {"/home/u/STEREO-Kit", "Stereo-kit"},
        {"/x/ŽELVA.exe", "Želva"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vcl::title_from_program_file(c.path), c.title) << c.path;
}

// This depends on the name of the test program's file: renaming the program means changing the
// expected title.
TEST(ApplicationTitle, OfTheRunningProgramComesFromItsFile)
{
    ASSERT_NE(vcl::Application, nullptr);
    EXPECT_EQ(vcl::Application->Title(), "kovrel-widget-tests");
}

// Runs a handler through the event dispatch with one answer ready for an
// error box, and says how far the handler got.
struct HandlerRun {
    int steps_done = 0;
    ModalAnswers answers;

    void run(const std::function<void(int&)>& handler)
    {
        // The answer has to be queued before the dispatch, because the box opens and must be
        // closed while dispatch_event is still running.
        answers.acknowledge_box();
        // An exception from the handler ends inside dispatch_event, so the caller goes on to check
        // the steps and the boxes. The handler has no use for a sender, and null is passed.
        vcl::dispatch_event([&](vcl::TObject*) { handler(steps_done); }, nullptr);
    }
};

TEST(ErrorReport, EndsTheHandlerAtTheFailingStepAndShowsOneBox)
{
    HandlerRun run;
    run.run([](int& steps) {
        ++steps;
        throw vcl::EInvalidGraphic();
        ++steps;  // never reached
    });
    // One step, not two: the exception left the handler before the second increment.
    EXPECT_EQ(run.steps_done, 1);
    ASSERT_EQ(run.answers.boxes().size(), 1u);
    const auto& box = run.answers.boxes().front();
    EXPECT_EQ(box.title.toStdString(), vcl::Application->Title());
    // The report adds the closing full stop; the exception's own message, as the bitmap tests
    // compare it, has none.
    EXPECT_EQ(box.text, "Bitmap image is not valid.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box.button_texts, QStringList{"OK"});
    EXPECT_FALSE(box.button_icons);
    // Nothing beyond the one expected box came up.
    EXPECT_TRUE(run.answers.unexpected().empty());
}

// A desktop that gives dialog buttons icons, as many X desktops do.
class ButtonIconsStyle : public QProxyStyle {
public:
    // Answers one hint itself and passes the others to the base style, so the rest of the look
    // stays the desktop's.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST(ErrorReport, ItsButtonShowsNoIconWhereTheDesktopGivesButtonsIcons)
{
    // QApplication takes ownership of a style it is given and deletes the one before, which is why
    // a new ApplicationStyle is made below instead of putting the old one back.
    QApplication::setStyle(new ButtonIconsStyle);
    HandlerRun run;
    run.run([](int&) { throw vcl::EReadError(); });
    // Restored before the checks: a failing ASSERT leaves the test at once, and the later tests
    // would otherwise run with the wrong style.
    QApplication::setStyle(new vcl::ApplicationStyle);  // the program's own again
    ASSERT_EQ(run.answers.boxes().size(), 1u);
    EXPECT_FALSE(run.answers.boxes().front().button_icons);
    EXPECT_EQ(run.answers.boxes().front().button_texts, QStringList{"OK"});
}

TEST(ErrorReport, AShortTextGetsABoxWideEnoughForTheWholeTitle)
{
    constexpr int title_room = 200;  // a window manager's title font, its buttons, and a margin
    // The empty text is the hardest case, as nothing in the message itself gives the box any
    // width.
    for (const char* text : {"", "x", "Stop!"}) {
        HandlerRun run;
        run.run([&](int&) { throw std::runtime_error(text); });
        ASSERT_EQ(run.answers.boxes().size(), 1u) << text;
        EXPECT_GE(run.answers.boxes().front().size.width(), title_room) << text;
    }
    HandlerRun run;
    run.run([](int&) { throw rtl::EInOutError(29); });
    ASSERT_EQ(run.answers.boxes().size(), 1u);
    EXPECT_EQ(run.answers.boxes().front().text, "I/O error 29.");
    EXPECT_GE(run.answers.boxes().front().size.width(), title_room);
}

// A full stop is added to a message that ends in a letter or digit, but not after "Stop!" or a
// closing bracket. Markup is shown as typed. Input and output errors without a text of their own
// show their number, as 32 does.
TEST(ErrorReport, ShowsEachKindOfErrorWithItsTextInFinalForm)
{
    const struct {
        // A function and not a stored exception, so that each case throws its own type and the
        // report can tell the types apart.
        std::function<void()> fail;
        const char* shown;
    } cases[] = {
        {[] { throw rtl::EInOutError(rtl::io_read_beyond_eof); }, "Read beyond end of file."},
        {[] { throw rtl::EInOutError(32); }, "I/O error 32."},
        {[] { throw vcl::EFOpenError("vzor.bmp"); }, "Cannot open file vzor.bmp."},
        {[] { throw vcl::EFCreateError("/no/such/dir/out.bmp"); }, "Cannot create file /no/such/dir/out.bmp."},
        {[] { throw vcl::EWriteError(); }, "Stream write error."},
        {[] { throw std::runtime_error("Stop!"); }, "Stop!"},
        {[] { throw std::runtime_error("<b>not bold</b> (closed)"); }, "<b>not bold</b> (closed)"},
    };
    for (const auto& c : cases) {
        HandlerRun run;
        run.run([&](int&) { c.fail(); });
        ASSERT_EQ(run.answers.boxes().size(), 1u) << c.shown;
        EXPECT_EQ(run.answers.boxes().front().text, c.shown);
    }
}

TEST(ErrorReport, AHandlerThatSucceedsShowsNothing)
{
    HandlerRun run;
    run.run([](int& steps) { steps = 2; });
    EXPECT_EQ(run.steps_done, 2);
    EXPECT_TRUE(run.answers.boxes().empty());
    // The answer made ready by run is still unused, which confirms that no box came up to take it.
    EXPECT_EQ(run.answers.unanswered_answers(), 1);
}

// The two runs have separate ModalAnswers, so a box left over from the first failure would not be
// mistaken for part of the first run.
TEST(ErrorReport, AfterTheBoxTheNextHandlerRunsAsUsual)
{
    HandlerRun first;
    first.run([](int&) { throw vcl::EReadError(); });
    HandlerRun second;
    second.run([](int& steps) { steps = 1; });
    EXPECT_EQ(first.answers.boxes().size(), 1u);
    EXPECT_EQ(second.steps_done, 1);
    EXPECT_TRUE(second.answers.boxes().empty());
}

// The program's style draws every icon as the desktop style does, the one
// it makes only when drawn too, at every size and pixel density.
TEST(ApplicationStyle, DrawsTheMenuBarsOverflowButtonAsTheDesktopStyleDoes)
{
    // This check is what makes the static_cast on the next line valid, and ASSERT stops the test
    // if it fails.
    ASSERT_NE(dynamic_cast<vcl::ApplicationStyle*>(QApplication::style()), nullptr);
    const QStyle& desktop = *static_cast<QProxyStyle*>(QApplication::style())->baseStyle();
    const QStyle::StandardPixmap overflow = QStyle::SP_ToolBarHorizontalExtensionButton;
    const QIcon own = desktop.standardIcon(overflow);
    ASSERT_FALSE(own.isNull());
    // Paints at the screen's density: a size of 8 x 8 at ratio 1.25 gives a 10 x 10 image, while
    // the painter still works in the logical 8 x 8. The transparent ground keeps the icon's alpha
    // in the comparison.
    const auto painted = [](const QIcon& icon, QSize size, qreal ratio, QIcon::Mode mode) {
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, QRect(QPoint(), size), Qt::AlignCenter, mode);
        return image;
    };
    // The icon is asked for without a widget and with a menu bar's tool button. The temporary bar
    // lives until the call is over, so the button is valid during it.
    for (const QIcon& made : {QApplication::style()->standardIcon(overflow),
                              // as a bar's own button asks for it
                              QApplication::style()->standardIcon(overflow, nullptr, QMenuBar().findChild<QToolButton*>())}) {
        EXPECT_EQ(made.availableSizes(), own.availableSizes());
        for (const QSize size : {QSize(8, 8), QSize(12, 12), QSize(16, 16), QSize(20, 14), QSize(33, 33)}) {
            EXPECT_EQ(made.actualSize(size), own.actualSize(size)) << size.width();
            for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                    const QPixmap got = made.pixmap(size, ratio, mode);
                    const QPixmap want = own.pixmap(size, ratio, mode);
                    EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio()) << size.width() << " at " << ratio;
                    EXPECT_EQ(got.toImage(), want.toImage()) << size.width() << " at " << ratio << " mode " << mode;
                    EXPECT_EQ(painted(made, size, ratio, mode), painted(own, size, ratio, mode))
                        << size.width() << " at " << ratio << " mode " << mode;
                }
            }
        }
    }
    // Made by a style since gone, it is the icon of the style in use.
    QIcon orphan;
    {
        // The inner block destroys this style before the icon is first drawn, so the icon must not
        // depend on the style object that made it.
        vcl::ApplicationStyle gone;
        orphan = gone.standardIcon(overflow);
    }
    EXPECT_EQ(orphan.pixmap(16).toImage(), own.pixmap(16).toImage());
    // Every other icon is the desktop style's own.
    for (const QStyle::StandardPixmap other : {QStyle::SP_MessageBoxCritical, QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_TitleBarCloseButton}) {
        EXPECT_EQ(QApplication::style()->standardIcon(other).pixmap(32).toImage(),
                  desktop.standardIcon(other).pixmap(32).toImage()) << other;
    }
}

} // namespace
