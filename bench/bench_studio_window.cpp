// The time a user of Kovrel Studio feels: from a change of an option (Invert
// depth ticked or not, with the classic or the symmetric rendering) to the
// preview repainted with the new picture, in the
// real window, with the depth map and the tile kept; and from a drag on the
// preview to the stereogram of a 3-D model repainted from the new view,
// with the model read once. Offscreen by default;
// under xvfb-run with -platform xcb (or QT_QPA_PLATFORM=xcb) it is drawn on
// an X server.
#include "depth_maps.h"
#include "model_files.h"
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
#include <QSpinBox>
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

// A drag on the preview as the mouse makes it: the button pressed, `moves`
// moves of 10 pixels across (each 5 degrees of turn, the view asked for
// again at each), the button let go; timed from the first move to the paint
// after the picture of the drag's last view is shown. The drags go right
// and left in turn, so the turn swings between two ends, each drag a view
// other than the one shown. The model: a sphere of rings x segments
// stretched along X and squeezed along Z, so that each turn shows another
// outline, as a binary STL.
void BM_StudioDragToRepaint(benchmark::State& state, SizeChoice size, int rings, int segments, int moves)
{
    ensure_application();
    testing_support::TempFolder folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.file("settings")));
    testing_support::Mesh mesh = testing_support::sphere_mesh(rings, segments);
    for (std::size_t i = 0; i < mesh.positions.size(); i += 3) {
        mesh.positions[i] *= 1.6f;
        mesh.positions[i + 2] *= 0.6f;
    }
    const std::string model =
        folder.write("ellipsoid.stl", testing_support::model_file(mesh, testing_support::ModelFile::stl_binary));
    const std::string pattern = folder.file("pattern.bmp");
    testing_support::write_picture(pattern, testing_support::dotted_pattern(80, 60, 1));

    auto window = std::make_unique<StudioWindow>();
    window->resize(1280, 800);
    window->show();
    auto* choice = window->findChild<QComboBox*>("size");
    choice->setCurrentIndex(choice->findData(int(size)));
    window->open_pattern(QByteArray::fromStdString(pattern));
    window->panel()->set_model(QByteArray::fromStdString(model));
    auto* turn = window->findChild<QSpinBox*>("turn");
    turn->setValue(-10);
    if (!QTest::qWaitFor([&] { return window->preview_is_current(); }, 120000)) {
        state.SkipWithError("no first picture");
        return;
    }
    QWidget* viewport = window->preview()->viewport();
    PaintCounter counter;
    viewport->installEventFilter(&counter);
    const QPoint start_at(viewport->width() / 2 - 5 * moves, viewport->height() / 2);
    int direction = 1;
    for (auto _ : state) {
        const int turn_before = turn->value();
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, [&] { loop.exit(1); });
        // Armed once the picture shown is the drag's last view's.
        const auto connection = QObject::connect(window.get(), &StudioWindow::picture_shown, [&] {
            if (window->preview_is_current())
                counter.waiting = &loop;
        });
        QPoint at = direction > 0 ? start_at : start_at + QPoint(10 * moves, 0);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < moves; ++i) {
            at += QPoint(10 * direction, 0);
            QTest::mouseMove(viewport, at);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        limit.start(60000);
        const int failed = loop.exec();
        const auto end = std::chrono::steady_clock::now();
        counter.waiting = nullptr;
        QObject::disconnect(connection);
        if (failed != 0 || turn->value() != turn_before + 5 * moves * direction) {
            state.SkipWithError(failed != 0 ? "no repaint" : "the drag did not turn the model");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        direction = -direction;
    }
    viewport->removeEventFilter(&counter);
    state.counters["triangles"] = double(mesh.triangles.size() / 3);
}

// 40 000 and 1 000 000 triangles, a drag of one move and of four.
BENCHMARK_CAPTURE(BM_StudioDragToRepaint, full_hd_40k_one_move, SizeChoice::full_hd, 101, 200, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudioDragToRepaint, full_hd_40k_four_moves, SizeChoice::full_hd, 101, 200, 4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudioDragToRepaint, full_hd_1m_one_move, SizeChoice::full_hd, 501, 1000, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudioDragToRepaint, full_hd_1m_four_moves, SizeChoice::full_hd, 501, 1000, 4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
