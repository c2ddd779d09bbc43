// The real program on a real X server: it starts in a folder holding
// vzor.bmp, opens its "Kovrel" window, and the pattern shows at the pattern
// view's place.
#include "stereo/layout.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include "qt_temp_folder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int session_timeout_ms = 120'000;
// The menu bar's height is the desktop font's business; the pattern view
// sits this far at most below the window's client top.
constexpr int most_menu_height = 80;

// The window's top-left corner on the screen, from its xwininfo line, whose
// last "+x+y" is the absolute position.
std::optional<QPoint> window_corner(const QString& line)
{
    const QRegularExpression position(R"(\+(-?\d+)\+(-?\d+)\s*$)");
    const auto match = position.match(line.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
}

bool shows_pattern_at(const QImage& screen, const QImage& pattern, QPoint at)
{
    for (int y = 0; y < stereo::tile_height; ++y) {
        for (int x = 0; x < stereo::tile_width; ++x) {
            if (!screen.valid(at.x() + x, at.y() + y) ||
                (screen.pixel(at.x() + x, at.y() + y) & 0xFFFFFFu) != (pattern.pixel(x, y) & 0xFFFFFFu))
                return false;
        }
    }
    return true;
}

QString read_text(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(Smoke, TheRealProgramShowsThePatternInItsWindow)
{
    const QString xvfb_run = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb_run.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";

    testing_support::QtTempFolder folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(KOVREL_SAMPLE_PATTERN, folder.filePath("vzor.bmp")));
    QImage pattern(KOVREL_SAMPLE_PATTERN);
    ASSERT_FALSE(pattern.isNull());
    ASSERT_EQ(pattern.size(), QSize(stereo::tile_width, stereo::tile_height));

    QProcess session;
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.start(xvfb_run, {"-a", "-s", "-screen 0 1024x768x24", "/bin/sh", KOVREL_SMOKE_SESSION,
                             KOVREL_PROGRAM, folder.path()});
    const bool finished = session.waitForFinished(session_timeout_ms);
    if (!finished)
        session.kill();
    const QString log = QString::fromUtf8(session.readAll()) + read_text(folder.filePath("program.log"));
    ASSERT_TRUE(finished) << "the session did not end\n" << log.toStdString();
    ASSERT_EQ(session.exitCode(), 0) << "no window or no screenshot\n" << log.toStdString();

    const auto corner = window_corner(read_text(folder.filePath("window.txt")).section('\n', 0, 0));
    ASSERT_TRUE(corner.has_value()) << read_text(folder.filePath("window.txt")).toStdString();
    const int view_left = corner->x() + stereo::tile_left;
    bool found = false;
    for (int n = 1; n <= 3 && !found; ++n) {
        const QImage screen(folder.filePath(QString("shot-%1.png").arg(n)));
        ASSERT_FALSE(screen.isNull()) << "screenshot " << n;
        for (int below = 0; below <= most_menu_height && !found; ++below)
            found = shows_pattern_at(screen, pattern, {view_left, corner->y() + stereo::tile_top + below});
    }
    EXPECT_TRUE(found) << "the pattern is not at the pattern view's place, " << view_left << " from the left";
}

// Started with its standard streams closed, the program holds /dev/null in
// their place, so that no file it opens can take one's number. No display
// is needed for that: the offscreen platform will do.
TEST(Smoke, ClosedStandardStreamsAreOpenedOnDevNull)
{
    testing_support::QtTempFolder folder;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No vzor.bmp here: the program waits at its error box.
        if (::chdir(folder.path().toLocal8Bit().constData()) != 0)
            std::_Exit(126);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::close_range(STDIN_FILENO, ~0U, 0);  // the test runner's too
        ::execl(KOVREL_PROGRAM, KOVREL_PROGRAM, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    // A descriptor above the standard ones: the program has begun opening
    // its own files, which without the three in place would take 0, 1, 2.
    const std::string fds = "/proc/" + std::to_string(child) + "/fd/";
    const auto started = [&] {
        std::error_code not_yet;
        return std::filesystem::equivalent("/proc/" + std::to_string(child) + "/exe", KOVREL_PROGRAM, not_yet)
            && std::filesystem::exists(fds + "3");
    };
    for (int waited = 0; waited < 200 && !started(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string links[3];
    for (int fd = 0; fd < 3; ++fd) {
        std::error_code gone;
        links[fd] = std::filesystem::read_symlink(fds + std::to_string(fd), gone).string();
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    for (int fd = 0; fd < 3; ++fd)
        EXPECT_EQ(links[fd], "/dev/null") << "descriptor " << fd;
}

} // namespace
