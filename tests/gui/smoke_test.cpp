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

#include <optional>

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

} // namespace
