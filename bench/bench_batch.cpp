// Writing outputs, and batches of them: one 640 x 480 stereogram encoded as
// BMP and as PNG at several compression levels, and a batch of 240 frames
// of a torus moving across, converted into a fresh folder as PNG on 1, 2,
// 4 and all cores, the way kovrel-convert runs a batch.
#include "depth_maps.h"
#include "pixels.h"
#include "temp_folder.h"

#include "picture/bmp_writer.h"
#include "picture/colors.h"
#include "picture/headless_target.h"
#include "picture/png.h"
#include "picture/stereo_view.h"
#include "tools/batch.h"
#include "tools/conversion_job.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int frames = 240;

// A torus lying in the picture, its centre at (cx, 240): the depth rises
// with the height of its tube above the background.
std::uint8_t torus_depth(int x, int y, double cx)
{
    constexpr double ring = 150;
    constexpr double tube = 60;
    const double from_axis = std::hypot(x - cx, y - 240.0) - ring;
    const double height = tube * tube - from_axis * from_axis;
    return height <= 0 ? 0 : static_cast<std::uint8_t>(std::lround(255 * std::sqrt(height) / tube));
}

stereo::Tile sample_tile()
{
    return picture::pattern_tile(testing_support::dotted_pattern(60, 40, 11), picture::standard_button_face);
}

// One output picture as the converter writes it: frame 0's stereogram.
const picture::Raster& sample_output()
{
    static const picture::Raster output = [] {
        testing_support::TempFolder folder;
        const std::string depth = folder.write("torus.bmp", testing_support::depth_map_file([](int x, int y) {
            return torus_depth(x, y, 320);
        }));
        return kovrel::convert::convert_depth_map(depth, sample_tile()).picture;
    }();
    return output;
}

void BM_EncodeBmp(benchmark::State& state)
{
    const picture::Raster& output = sample_output();
    std::size_t size = 0;
    for (auto _ : state) {
        const auto bytes = picture::encode_bmp(output);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_EncodeBmp)->Unit(benchmark::kMillisecond);

// Arguments: the zlib compression level and the row filters allowed
// (libspng's bits: 8 none, 16 sub, 32 up, 248 all). The writer's own
// setting is BM_EncodePng/default.
void encode_png(benchmark::State& state, picture::PngCompression compression)
{
    const picture::Raster& output = sample_output();
    std::size_t size = 0;
    for (auto _ : state) {
        const auto bytes = picture::encode_png(output, compression);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(size);
}
void BM_EncodePng(benchmark::State& state)
{
    encode_png(state, {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
}
BENCHMARK(BM_EncodePng)
    ->ArgsProduct({{0, 1, 3, 6, 9}, {8, 16, 32, 248}})
    ->ArgNames({"level", "filters"})
    ->Unit(benchmark::kMillisecond);

void BM_EncodePngDefault(benchmark::State& state)
{
    encode_png(state, {});
}
BENCHMARK(BM_EncodePngDefault)->Unit(benchmark::kMillisecond);

// The 240 depth maps, made once.
const std::vector<std::string>& torus_frames()
{
    static testing_support::TempFolder folder;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (int i = 0; i < frames; ++i) {
            const double cx = 170 + 300.0 * i / (frames - 1);
            char name[32];
            std::snprintf(name, sizeof name, "%04d.bmp", i);
            made.push_back(folder.write(name, testing_support::depth_map_file([cx](int x, int y) {
                return torus_depth(x, y, cx);
            })));
        }
        return made;
    }();
    return names;
}

// Argument: the threads; 0 for one a core. Items are pictures.
void BM_BatchPng(benchmark::State& state)
{
    const auto& depth_maps = torus_frames();
    const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0)) : kovrel::convert::usable_cores();
    const stereo::Tile tile = sample_tile();
    testing_support::TempFolder root;
    int run = 0;
    std::atomic<int> failures{0};
    for (auto _ : state) {
        const std::string folder = root.file("out" + std::to_string(run++));
        const auto plan = kovrel::convert::plan_outputs(depth_maps, folder, kovrel::convert::Format::png);
        kovrel::convert::make_folders(folder);
        kovrel::convert::run_parallel(depth_maps.size(), threads, [&](std::size_t i) {
            try {
                const auto result = kovrel::convert::convert_depth_map(depth_maps[i], tile);
                kovrel::convert::write_output(plan.outputs[i], result.picture, kovrel::convert::Format::png);
            } catch (const std::exception&) {
                ++failures;
            }
        });
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    if (failures > 0)
        state.SkipWithError("a conversion failed");
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["threads"] = threads;
}
BENCHMARK(BM_BatchPng)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
