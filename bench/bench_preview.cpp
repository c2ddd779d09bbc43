// A preview's latency: from an option that changes only how the depth is
// read (Invert, Smooth) to the finished picture, with the depth map read
// and fitted once and the tile made once, as a window keeps them. The
// budgets are a frame at 60 Hz for 1920 x 1080 and 50 ms for 3840 x 2160,
// and with the symmetric rendering (4 virtual pixels a pixel) 33 ms and
// 120 ms. `cores`: the rows drawn on one thread, or on every core the
// process may use, as the studio draws its preview.
//
// Memory: `extra_per_raster` is the heap a render holds at its fullest
// (measured each time it asks whether it is still wanted, between bands of
// rows) over the output raster's size, on top of the kept map.
#include "png_bytes.h"
#include "pixels.h"
#include "temp_folder.h"

#include "convert/fitted_map.h"
#include "convert/parallel.h"
#include "convert/stereogram.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <malloc.h>
#include <string>

namespace {

using namespace kovrel::convert;

// The option flipped before each render.
enum Change { invert, smooth };

std::size_t heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A map of the output's own size as a gray PNG (slopes and a dome).
std::string map_file(const testing_support::TempFolder& folder, const PictureSettings& settings)
{
    const int width = settings.size->width;
    const int height = settings.size->height;
    std::vector<std::uint8_t> levels(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double r = std::hypot(x - width / 2.0, y - height / 2.0) / height;
            levels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                static_cast<std::uint8_t>(r < 0.3 ? 250 - 400 * r : (x * 255 / width + y * 64 / height) / 2);
        }
    }
    return folder.write("map.png", testing_support::gray_png(levels, std::uint32_t(width), std::uint32_t(height), 8));
}

void BM_PreviewAfterChange(benchmark::State& state)
{
    PictureSettings settings;
    settings.fit = true;
    settings.size = stereo::OutputSize{int(state.range(0)), int(state.range(1))};
    const auto change = Change(state.range(2));
    settings.symmetric = state.range(3) != 0;
    // Every renderer the settings choose is measured here; a renderer that
    // needs a setting of its own is one more row of arguments below.
    const testing_support::TempFolder folder;
    const FittedDepthMap map = read_fitted_depth_map(map_file(folder, settings), settings);
    const picture::Raster pattern = testing_support::gradient(200, 130);
    StereogramMaker maker(settings, &pattern, "pattern");
    maker.set_row_threads(state.range(4) != 0 ? usable_cores() : 1);
    bool inverted = false;
    bool smoothed = false;
    std::size_t most = 0;
    for (auto _ : state) {
        (change == invert ? inverted : smoothed) ^= true;
        const std::size_t before = heap_in_use();
        const StereogramMaker changed = maker.with_depth(inverted, smoothed);
        const std::optional<picture::Raster> preview = render_fitted(changed, map, [&] {
            most = std::max(most, heap_in_use() - std::min(before, heap_in_use()));
            return false;
        });
        benchmark::DoNotOptimize(preview->data());
        benchmark::ClobberMemory();
    }
    const double raster_bytes = 4.0 * settings.size->width * settings.size->height;
    state.counters["extra_per_raster"] = double(most) / raster_bytes;
    state.counters["map_per_raster"] = double(map.levels.samples.size()) / raster_bytes;
}
BENCHMARK(BM_PreviewAfterChange)
    ->ArgNames({"w", "h", "smooth", "symmetric", "cores"})
    ->Args({1920, 1080, invert, 0, 0})
    ->Args({1920, 1080, smooth, 0, 0})
    ->Args({3840, 2160, invert, 0, 0})
    ->Args({3840, 2160, smooth, 0, 0})
    ->Args({1920, 1080, invert, 0, 1})
    ->Args({3840, 2160, invert, 0, 1})
    ->Args({1920, 1080, invert, 1, 0})
    ->Args({1920, 1080, smooth, 1, 0})
    ->Args({3840, 2160, invert, 1, 0})
    ->Args({3840, 2160, smooth, 1, 0})
    ->Args({1920, 1080, invert, 1, 1})
    ->Args({1920, 1080, smooth, 1, 1})
    ->Args({3840, 2160, invert, 1, 1})
    ->Args({3840, 2160, smooth, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same change with nothing kept: the map read and fitted and the tile
// made again each time, the cost the kept ones save.
void BM_PreviewReadAgain(benchmark::State& state)
{
    PictureSettings settings;
    settings.fit = true;
    settings.size = stereo::OutputSize{int(state.range(0)), int(state.range(1))};
    const testing_support::TempFolder folder;
    const std::string file = map_file(folder, settings);
    const picture::Raster pattern = testing_support::gradient(200, 130);
    for (auto _ : state) {
        settings.invert = !settings.invert;
        const StereogramMaker maker(settings, &pattern, "pattern");
        const std::optional<picture::Raster> preview = render_fitted(maker, read_fitted_depth_map(file, settings));
        benchmark::DoNotOptimize(preview->data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PreviewReadAgain)
    ->ArgNames({"w", "h"})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
