// Depth made of a model and of text: a million-triangle model drawn at
// 1920 x 1080 once loaded, and a line of text at 4K, on every core and on one.
#include "convert/fitted_map.h"
#include "convert/scene_depth.h"
#include "convert/stereogram.h"
#include "scene/model.h"
#include "scene/model_depth.h"
#include "scene/text_depth.h"

#include "model_files.h"

#include "convert/parallel.h"

#include <benchmark/benchmark.h>

namespace {

// A sphere of 1000 bands of 1000 segments less its poles' halves: 1,000,000 triangles.
const scene::Model& million_triangles()
{
    static const scene::Model model = [] {
        const testing_support::Mesh mesh = testing_support::sphere_mesh(501, 1000);
        return scene::Model{mesh.positions, mesh.triangles};
    }();
    return model;
}

void BM_ModelDepth1080p(benchmark::State& state)
{
    const scene::Model& model = million_triangles();
    const auto threads = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(scene::model_depth(model, {30, 20, 0}, 1920, 1080, threads));
    state.counters["triangles"] = double(model.triangle_count());
}
BENCHMARK(BM_ModelDepth1080p)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// What a drag on the studio's preview costs before the paint: the model,
// read already, seen from a new view and its stereogram drawn at 1920 x 1080
// on every core, as the studio's picture maker does.
void BM_ModelViewStereogram1080p(benchmark::State& state)
{
    const scene::Model& model = million_triangles();
    kovrel::convert::PictureSettings settings;
    settings.size = stereo::OutputSize{1920, 1080};
    settings.fit = true;
    settings.random_dot_seed = 1;
    kovrel::convert::StereogramMaker maker(settings, nullptr, "random dots");
    maker.set_row_threads(kovrel::convert::usable_cores());
    double yaw = 0;
    for (auto _ : state) {
        yaw += 1;
        const scene::DepthImage image = kovrel::convert::model_depth_image(model, {yaw, 20, 0}, {1920, 1080});
        benchmark::DoNotOptimize(kovrel::convert::render_fitted(maker, kovrel::convert::fitted_from(image)));
    }
}
BENCHMARK(BM_ModelViewStereogram1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextDepth4K(benchmark::State& state)
{
    const auto threads = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(scene::text_depth("KOVREL", scene::default_font, 3840, 2160, threads));
}
BENCHMARK(BM_TextDepth4K)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
