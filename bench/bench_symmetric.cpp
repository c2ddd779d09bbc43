// The symmetric stereogram on one core: the time per output pixel at
// 1920 x 1080 with four virtual pixels to each, for each of the six scenes
// and the classic rendering of the same map beside it.
#include "scenes.h"

#include "stereo/random_dots.h"
#include "stereo/sized_conversion.h"
#include "stereo/symmetric.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using testing_support::Scene;

// Call this once the timing loop has ended, when iterations() is final. The counter's value is the
// elapsed time divided by the pixels drawn, in seconds: 1920 x 1080 is 2,073,600 pixels, so 10 ms
// a picture gives about 4.8e-9, or 4.8 ns. The product starts from a 64-bit or double operand, so
// many iterations do not overflow an int.
void per_pixel(benchmark::State& state, int width, int height)
{
    state.SetItemsProcessed(std::int64_t(state.iterations()) * width * height);
    state.counters["ns_per_pixel"] = benchmark::Counter(
        double(state.iterations()) * width * height, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RenderSymmetric(benchmark::State& state)
{
    const auto scene = Scene(state.range(0));
    const int q = int(state.range(1));
    constexpr int width = 1920;
    constexpr int height = 1080;
    const stereo::SymmetricGeometry geometry = stereo::symmetric_geometry({width, height}, q);
    const stereo::TilePicture tile = stereo::random_dot_tile(geometry.tile_width, geometry.tile_height);
    const stereo::DepthLevels depth = testing_support::scene_depth(scene, width, height);
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    // The raster borrows the vector's memory, so pixels must outlive it and must not be resized
    // while it is in use.
    const stereo::Raster picture{pixels.data(), width, height, width};
    for (auto _ : state) {
        stereo::render_symmetric_rows(picture, geometry, tile, depth, 0, height);
        // Nothing reads the picture afterwards. These two calls make the compiler treat the pixels
        // as used, or it could drop the stores that are being timed.
        benchmark::DoNotOptimize(picture.pixels);
        benchmark::ClobberMemory();
    }
    state.SetLabel(testing_support::scene_name(scene));
    per_pixel(state, width, height);
}
// The product gives six runs, one for each scene with 4 as the second argument; the sphere is then
// repeated with 1 and 8, eight runs in all.
BENCHMARK(BM_RenderSymmetric)
    ->ArgsProduct({{int(Scene::sphere), int(Scene::ramp), int(Scene::steps), int(Scene::torus), int(Scene::post),
                    int(Scene::text)},
                   {4}})
    ->Args({int(Scene::sphere), 1})
    ->Args({int(Scene::sphere), 8})
    ->Unit(benchmark::kMillisecond);

void BM_RenderClassicBeside(benchmark::State& state)
{
    const auto scene = Scene(state.range(0));
    constexpr int width = 1920;
    constexpr int height = 1080;
    const stereo::Geometry geometry = stereo::geometry_for({width, height});
    const stereo::TilePicture tile = stereo::random_dot_tile(geometry.tile_width, geometry.tile_height);
    const stereo::DepthLevels depth = testing_support::scene_depth(scene, width, height);
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    const stereo::Raster picture{pixels.data(), width, height, width};
    for (auto _ : state) {
        stereo::render_stereogram(picture, geometry, tile, depth);
        benchmark::DoNotOptimize(picture.pixels);
        benchmark::ClobberMemory();
    }
    state.SetLabel(testing_support::scene_name(scene));
    per_pixel(state, width, height);
}
// The size and the scene depth match BM_RenderSymmetric's, so the sphere and text rows can be set
// side by side with its own.
BENCHMARK(BM_RenderClassicBeside)->Arg(int(Scene::sphere))->Arg(int(Scene::text))->Unit(benchmark::kMillisecond);

} // namespace
