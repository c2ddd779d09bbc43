// The real program under a real window manager (openbox on Xvfb): restored
// from maximized, the main window has its designed outer size and place,
// frame included; the Info window is centred on the screen with its frame.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include "qt_temp_folder.h"
#include <QTextStream>

#include <map>

namespace {

// One limit covers the X server, the window manager and the program together, because the test
// waits on a single process, xvfb-run. The value is in milliseconds, so one minute.
constexpr int session_timeout_ms = 60'000;

QString read_text(const QString& path)
{
    // A file that can't be opened reads as empty text, so a session that wrote nothing still
    // reaches the assertions, which then print the log.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The windows' frames as the session saw them, by name ("main", "info"),
// and the screen's size.
struct Desktop {
    QSize screen;
    std::map<QString, QRect> frames;
};

Desktop read_desktop(const QString& text)
{
    // Until a screen line is read, the size is Qt's invalid -1 x -1, which no expected size
    // equals.
    Desktop desktop;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() == 3 && f[0] == "screen") {
            desktop.screen = {f[1].toInt(), f[2].toInt()};
        } else if (f.size() == 9) {
            // The input gives the inner window and the four frame widths, so the outer rectangle
            // is derived: with "main 188 128 601 386 1 1 20 5" it starts at 187, 108 and is
            // 601+1+1 = 603 wide and 386+20+5 = 411 high.
            const int left = f[5].toInt(), right = f[6].toInt(), top = f[7].toInt(), bottom = f[8].toInt();
            desktop.frames[f[0]] = QRect(f[1].toInt() - left, f[2].toInt() - top, f[3].toInt() + left + right,
                                         f[4].toInt() + top + bottom);
        }
    }
    return desktop;
}

TEST(WindowManager, TheRestoredMainWindowHasItsDesignedFrameAndTheInfoWindowIsCentredWithItsFrame)
{
    for (const char* tool : {"xvfb-run", "openbox", "wmctrl", "xdotool", "xprop", "xwininfo"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    testing_support::QtTempFolder folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(KOVREL_SAMPLE_PATTERN, folder.filePath("vzor.bmp")));

    QProcess session;
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.start(QStandardPaths::findExecutable("xvfb-run"),
                  {"-a", "-s", "-screen 0 1024x768x24", "/bin/sh", KOVREL_WINDOW_MANAGER_SESSION, KOVREL_PROGRAM,
                   folder.path()});
    const bool finished = session.waitForFinished(session_timeout_ms);
    if (!finished)
        session.kill();
    // Both files are read before the first assertion, so that a session that was killed or failed
    // still shows what it had got to.
    const QString windows = read_text(folder.filePath("windows.txt"));
    const std::string log = (QString::fromUtf8(session.readAll()) + windows + read_text(folder.filePath("program.log")))
                                .toStdString();
    ASSERT_TRUE(finished) << "the session did not end\n" << log;
    ASSERT_EQ(session.exitCode(), 0) << "a window did not come or did not settle\n" << log;

    const Desktop desktop = read_desktop(windows);
    ASSERT_EQ(desktop.screen, QSize(1024, 768)) << log;
    // The names are checked with fatal assertions because at() below throws for a missing one.
    ASSERT_EQ(desktop.frames.count("main"), 1u) << log;
    ASSERT_EQ(desktop.frames.count("info"), 1u) << log;
    const QRect main = desktop.frames.at("main");
    EXPECT_EQ(QPoint(main.x(), main.y()), QPoint(187, 108)) << log;  // as the main window is designed
    EXPECT_EQ(main.width(), 603) << log;
    EXPECT_EQ(main.height(), 411) << log;

    // QRectF keeps half pixels, where the centre of a QRect is rounded to whole ones. The screen's
    // centre is 512, 384, and the tolerance of one pixel leaves room for a window of odd size.
    const QRectF info = desktop.frames.at("info");
    EXPECT_NEAR(info.center().x(), desktop.screen.width() / 2.0, 1.0) << log;
    EXPECT_NEAR(info.center().y(), desktop.screen.height() / 2.0, 1.0) << log;
}

} // namespace
