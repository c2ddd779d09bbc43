// What the depth law and coloured dots cost: the symmetric rendering at
// 1920 x 1080 with four virtual pixels to each, by the linear law and by
// the depth law beside it, and the random-dot tile of a 3840-column
// picture in two colours and in more, with the picture drawn from it.
#include "scenes.h"

#include "stereo/random_dots.h"
#include "stereo/sized_conversion.h"
#include "stereo/symmetric.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace {

using testing_support::Scene;

// Range 1: the depth in thousandths, 0 for the linear law.
void BM_SymmetricByLaw(benchmark::State& state)
{
    const auto scene = Scene(state.range(0));
    const std::optional<int> depth = state.range(1) == 0 ? std::nullopt : std::optional<int>(int(state.range(1)));
    constexpr int width = 1920;
    constexpr int height = 1080;
    const stereo::SymmetricGeometry geometry = stereo::symmetric_geometry({width, height}, 4, std::nullopt, depth);
    const stereo::TilePicture tile = stereo::random_dot_tile(geometry.tile_width, geometry.tile_height);
    const stereo::DepthLevels levels = testing_support::scene_depth(scene, width, height);
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    const stereo::Raster picture{pixels.data(), width, height, width};
    for (auto _ : state) {
        stereo::render_symmetric_rows(picture, geometry, tile, levels, 0, height);
        benchmark::DoNotOptimize(picture.pixels);
        benchmark::ClobberMemory();
    }
    state.SetLabel(testing_support::scene_name(scene) + (depth ? " depth law" : " linear law"));
}
BENCHMARK(BM_SymmetricByLaw)
    ->ArgsProduct({{int(Scene::sphere), int(Scene::text)}, {0, 333, 900}})
    ->Unit(benchmark::kMillisecond);

// The geometry alone, worked out for every picture made.
void BM_SymmetricGeometryByLaw(benchmark::State& state)
{
    const std::optional<int> depth = state.range(0) == 0 ? std::nullopt : std::optional<int>(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(stereo::symmetric_geometry({1920, 1080}, 4, std::nullopt, depth));
}
BENCHMARK(BM_SymmetricGeometryByLaw)->Arg(0)->Arg(333)->Unit(benchmark::kMicrosecond);

// Range 0: the dots' colours.
void BM_RandomDotTile(benchmark::State& state)
{
    const stereo::Geometry geometry = stereo::geometry_for({3840, 2160});
    for (auto _ : state)
        benchmark::DoNotOptimize(
            stereo::random_dot_tile(geometry.tile_width, geometry.tile_height, 1, int(state.range(0))).pixels.data());
}
BENCHMARK(BM_RandomDotTile)->Arg(2)->Arg(3)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

// The tile made and a 3840 x 2160 picture drawn from it, as one picture
// of random dots is made.
void BM_RandomDotPicture(benchmark::State& state)
{
    constexpr int width = 3840;
    constexpr int height = 2160;
    const stereo::Geometry geometry = stereo::geometry_for({width, height});
    const stereo::DepthLevels levels = testing_support::scene_depth(Scene::sphere, width, height);
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    const stereo::Raster picture{pixels.data(), width, height, width};
    for (auto _ : state) {
        const stereo::TilePicture tile =
            stereo::random_dot_tile(geometry.tile_width, geometry.tile_height, 1, int(state.range(0)));
        stereo::render_stereogram(picture, geometry, tile, levels);
        benchmark::DoNotOptimize(picture.pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RandomDotPicture)->Arg(2)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace
