// What the studio's tests share: a window whose settings live in the test's
// own folder, sample depth maps and patterns written there, the wait for
// the preview, and kovrel-convert run as a process for the pictures to
// compare with.
#pragma once

#include "depth_maps.h"
#include "modal_answers.h"
#include "pixels.h"
#include "picture/picture_file.h"
#include "picture/raster.h"
#include "qt_temp_folder.h"
#include "studio/studio_window.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Texts in a failure's message as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace testing_support {

struct ConverterRun {
    int exit_code = -1;
    std::string standard_error;
};

// Runs kovrel-convert with the arguments; gives its exit code and errors.
inline ConverterRun run_converter(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(KOVREL_CONVERT), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError().toStdString()};
}

class StudioTest : public ::testing::Test {
protected:
    StudioTest()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path() + "/settings");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path() + "/settings");
        map = folder.folder().write("map.bmp", gray_bmp(gray_map(500, 300, [](int x, int y) {
            // A slope, a raised box and a disc: every level band used.
            const int dx = x - 330, dy = y - 150;
            if (dx * dx + dy * dy < 60 * 60)
                return std::uint8_t(220);
            if (x > 60 && x < 180 && y > 80 && y < 220)
                return std::uint8_t(130 + (x + y) % 7);
            return std::uint8_t(x * 255 / 499 / 2);
        })));
        other_map = folder.folder().write("other.bmp", gray_bmp(gray_map(500, 300, [](int x, int y) {
            return std::uint8_t((x / 25 + y / 25) % 2 ? 200 : 40);
        })));
        pattern = folder.folder().file("pattern.bmp");
        write_picture(pattern, dotted_pattern(80, 60, 7));
    }

    // A window of its own, as the program makes it.
    kovrel::studio::StudioWindow& open_window()
    {
        window = std::make_unique<kovrel::studio::StudioWindow>();
        window->show();
        return *window;
    }

    // Waits until the preview shows the picture of the window's settings as
    // they are; false when it did not within the time.
    bool wait_for_preview(int milliseconds = 20000)
    {
        return QTest::qWaitFor([&] { return window->preview_is_current(); }, milliseconds);
    }

    // The picture the preview shows.
    const picture::Raster& shown_picture() const { return *window->shown()->picture; }

    // The picture kovrel-convert makes of the map with the arguments given
    // before the files: `options... DEPTHMAP [PATTERN] OUTPUT`, read back.
    picture::Raster converter_picture(const QStringList& options, const std::string& depth_map,
                                      const std::optional<std::string>& with_pattern)
    {
        const QString out = folder.filePath(QStringLiteral("converter-%1.bmp").arg(++converter_runs));
        QStringList arguments = options;
        arguments << QString::fromStdString(depth_map);
        if (with_pattern)
            arguments << QString::fromStdString(*with_pattern);
        arguments << out;
        const ConverterRun run = run_converter(arguments);
        EXPECT_EQ(run.exit_code, 0) << run.standard_error;
        return picture::load_picture_file(out.toStdString());
    }

    QtTempFolder folder;
    std::string map;
    std::string other_map;
    std::string pattern;
    std::unique_ptr<kovrel::studio::StudioWindow> window;
    int converter_runs = 0;
};

// One notch of the wheel, away from the user, over the widget's middle, to
// the widget there as the window system hands it (a spin box's line edit,
// say): spontaneous, so that the application passes it on to the parents
// of a widget that ignores it.
inline void wheel_over(QWidget* widget)
{
    const QPoint middle = widget->rect().center();
    QWidget* under = widget->childAt(middle) != nullptr ? widget->childAt(middle) : widget;
    const QPointF at = under->mapFrom(widget, QPointF(middle));
    QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(under, &wheel);
}

inline QByteArray bytes_of(const std::string& name)
{
    return QByteArray::fromStdString(name);
}

} // namespace testing_support
