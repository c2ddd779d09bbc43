// The time a user of Kovrel Studio feels: from a change of an option (Invert
// depth ticked or not, with the classic or the symmetric rendering) to the
// preview repainted with the new picture, in the
// real window, with the depth map and the tile kept. Offscreen by default;
// under xvfb-run with -platform xcb (or QT_QPA_PLATFORM=xcb) it is drawn on
// an X server.
#include "depth_maps.h"
#include "pixels.h"
#include "temp_folder.h"

#include "studio/preview_view.h"
#include "studio/studio_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

namespace {

using kovrel::studio::SizeChoice;
using kovrel::studio::StudioWindow;

// Counts the preview's paints, and ends a wait at the first one once
// armed.
class PaintCounter : public QObject {
public:
    int paints = 0;
    QEventLoop* waiting = nullptr;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (waiting != nullptr)
                waiting->quit();
        }
        return false;
    }
};

void ensure_application()
{
    if (QApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kovrel-studio-bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kovrel"));
    QApplication::setApplicationName(QStringLiteral("kovrel-studio-bench"));
}

void BM_StudioChangeToRepaint(benchmark::State& state, SizeChoice size, bool symmetric)
{
    ensure_application();
    testing_support::TempFolder folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.file("settings")));
    const std::string map = folder.write("map.bmp", testing_support::sample_depth_map());
    const std::string pattern = folder.file("pattern.bmp");
    testing_support::write_picture(pattern, testing_support::dotted_pattern(80, 60, 1));

    auto window = std::make_unique<StudioWindow>();
    window->resize(1280, 800);
    window->show();
    auto* choice = window->findChild<QComboBox*>("size");
    choice->setCurrentIndex(choice->findData(int(size)));
    window->findChild<QCheckBox*>("symmetric")->setChecked(symmetric);
    window->open_pattern(QByteArray::fromStdString(pattern));
    window->open_depth_maps({QByteArray::fromStdString(map)});
    if (!QTest::qWaitFor([&] { return window->preview_is_current(); }, 60000)) {
        state.SkipWithError("no first picture");
        return;
    }
    QWidget* viewport = window->preview()->viewport();
    PaintCounter counter;
    viewport->installEventFilter(&counter);
    auto* invert = window->findChild<QCheckBox*>("invert");
    for (auto _ : state) {
        // Waited for in an event loop that ends at the paint after the
        // picture is shown (a poll would add its own interval).
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, [&] { loop.exit(1); });
        const auto connection = QObject::connect(window.get(), &StudioWindow::picture_shown, [&] {
            counter.waiting = &loop;
        });
        const auto start = std::chrono::steady_clock::now();
        invert->click();
        limit.start(60000);
        const int failed = loop.exec();
        const auto end = std::chrono::steady_clock::now();
        counter.waiting = nullptr;
        QObject::disconnect(connection);
        if (failed != 0) {
            state.SkipWithError("no repaint");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    viewport->removeEventFilter(&counter);
}

BENCHMARK_CAPTURE(BM_StudioChangeToRepaint, full_hd, SizeChoice::full_hd, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudioChangeToRepaint, uhd, SizeChoice::uhd, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudioChangeToRepaint, full_hd_symmetric, SizeChoice::full_hd, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudioChangeToRepaint, uhd_symmetric, SizeChoice::uhd, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
