// One click on Convert in the main window, offscreen: from the click until
// the output view is shown again, the pie's repaints included. The window's
// share beside the conversion itself (BM_RenderPicture) is the tile's one
// rendering, hiding and showing the view, and the pie. The pie paints
// either itself, smoothed, or plainly, unsmoothed with its text in one
// colour, to set the cost of the smoothing beside the cheap way.
#include "paint_watch.h"
#include "depth_maps.h"
#include "pixels.h"

#include "stereo/conversion.h"
#include "ui/main_form.h"
#include "vcl/application.h"
#include "vcl/button.h"
#include "vcl/gauge.h"
#include "vcl/image.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include "qt_temp_folder.h"
#include <QTest>

#include <optional>

namespace {

// The benchmarks share one process, and Qt one application object per
// process; it stays until the process ends.
void ensure_application()
{
    if (vcl::Application != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kovrel-bench";
    static char* argv[] = {name, nullptr};
    (new vcl::TApplication(argc, argv))->Initialize();
}

enum class Pie { smooth, plain };

void BM_ConvertInWindow(benchmark::State& state, Pie pie)
{
    ensure_application();
    testing_support::QtTempFolder folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    testing_support::write_picture(ui::startup_pattern_file, testing_support::dotted_pattern(60, 40, 1));
    const std::string depth_map = folder.filePath("depth.bmp").toStdString();
    testing_support::write_bytes(depth_map, testing_support::sample_depth_map());
    {
        ui::TForm1 form(nullptr);
        form.Show();
        if (!QTest::qWaitForWindowExposed(form.window()))
            state.SkipWithError("the window was not shown");
        stereo::bmp_name = depth_map;  // as "Otevřít BMP" leaves it
        form.Button1->SetEnabled(true);
        auto* convert = static_cast<QPushButton*>(form.Button1->widget());
        std::optional<testing_support::PlainGaugePainter> plain;
        if (pie == Pie::plain)
            plain.emplace(*form.Gauge1);
        const testing_support::PaintCounter pie_paints(*form.Gauge1->widget());
        QCoreApplication::processEvents();  // the window's first paint
        const long paints_before = pie_paints.count();

        for (auto _ : state) {
            convert->click();
            state.PauseTiming();
            QCoreApplication::processEvents();  // the view's repaint after the run, as the event loop does it
            state.ResumeTiming();
        }

        if (!form.image2->Visible())
            state.SkipWithError("a run failed");
        state.counters["pie_repaints_per_run"] =
            double(pie_paints.count() - paints_before) / double(state.iterations());
        stereo::bmp_name.clear();
    }
    QDir::setCurrent(previous);
}
BENCHMARK_CAPTURE(BM_ConvertInWindow, smooth_pie, Pie::smooth)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertInWindow, plain_pie, Pie::plain)->Unit(benchmark::kMillisecond);

} // namespace
