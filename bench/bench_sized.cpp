// The conversion at any size: the time per pixel should hardly grow with
// the picture, since each row is drawn from its own depth row alone.
#include "picture/png_writer.h"
#include "picture/sized_view.h"
#include "stereo/random_dots.h"
#include "stereo/sized_conversion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// The benchmark's 640 x 480 depth map (slopes, a raised disc, noise) drawn
// at the output's size, so that every size sees the same shapes.
stereo::DepthLevels sample_depth_levels(int width, int height)
{
    stereo::DepthLevels depth{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height))};
    std::mt19937 random(1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x * 640 / width - 320;
            const int dy = y * 480 / height - 240;
            int sample = (x * 640 / width + y * 480 / height) / 5;
            if (dx * dx + dy * dy < 150 * 150)
                sample = 200 + int(random() % 40);
            depth.row(y)[x] = static_cast<std::uint8_t>(sample);
        }
    }
    return depth;
}

void BM_RenderSized(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const stereo::Geometry geometry = stereo::geometry_for({width, height});
    const stereo::TilePicture tile = stereo::random_dot_tile(geometry.tile_width, geometry.tile_height);
    const stereo::DepthLevels depth = sample_depth_levels(width, height);
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    const stereo::Raster picture{pixels.data(), width, height, width};
    for (auto _ : state) {
        stereo::render_stereogram(picture, geometry, tile, depth);
        benchmark::DoNotOptimize(picture.pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * width * height);
    state.counters["ns_per_pixel"] = benchmark::Counter(
        double(state.iterations()) * width * height, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderSized)->Args({640, 480})->Args({1920, 1440})->Args({3840, 2880})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// The last step of a 4K wallpaper: its stereogram (random dots) as a PNG.
void BM_EncodePngSized(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const stereo::Geometry geometry = stereo::geometry_for({width, height});
    const picture::Raster picture = picture::sized_stereogram(
        geometry, stereo::random_dot_tile(geometry.tile_width, geometry.tile_height), sample_depth_levels(width, height));
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = picture::encode_png(picture);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * width * height);
}
BENCHMARK(BM_EncodePngSized)->Args({3840, 2160})->Unit(benchmark::kMillisecond);

} // namespace
