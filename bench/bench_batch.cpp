// Writing outputs, and batches of them: one 640 x 480 stereogram encoded as
// BMP (the PNG writer has bench_png.cpp), and a batch of 240 frames of a
// torus moving across, converted into a fresh folder as PNG and as BMP on
// 1, 2, 4 and all cores, the way kovrel-convert runs a batch.
#include "depth_maps.h"
#include "pixels.h"
#include "png_bytes.h"
#include "temp_folder.h"

#include "torus_frames.h"

#include "picture/bmp_writer.h"
#include "picture/headless_target.h"
#include "tools/batch.h"
#include "tools/conversion_job.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kovrel::bench::dotted_tile;
using kovrel::bench::torus_depth;

constexpr int frames = kovrel::bench::torus_frame_count;

// One output picture as the converter writes it: frame 0's stereogram.
const picture::Raster& sample_output()
{
    static const picture::Raster output = [] {
        testing_support::TempFolder folder;
        const std::string depth = folder.write("torus.bmp", testing_support::depth_map_file([](int x, int y) {
            return torus_depth(x, y, 320);
        }));
        return kovrel::convert::convert_depth_map(depth, dotted_tile()).picture;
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

// One conversion of frame 0 from its depth map as a BMP and as a gray PNG
// of 8 and 16 bits: argument 0, 8 or 16.
void BM_ConvertDepthMap(benchmark::State& state)
{
    testing_support::TempFolder folder;
    const auto depth = [](int x, int y) { return torus_depth(x, y, 320); };
    const int bits = static_cast<int>(state.range(0));
    const testing_support::Bytes bmp = testing_support::depth_map_file(depth);
    const std::string name = bits == 0
        ? folder.write("torus.bmp", bmp)
        : folder.write("torus.png", testing_support::gray_png(testing_support::depth_levels(bmp), stereo::picture_width,
                                                              stereo::picture_height, bits));
    const stereo::Tile tile = dotted_tile();
    for (auto _ : state) {
        const auto result = kovrel::convert::convert_depth_map(name, tile);
        benchmark::DoNotOptimize(result.picture.data());
    }
}
BENCHMARK(BM_ConvertDepthMap)->ArgName("png_bits")->Arg(0)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

// The 240 depth maps, made once.
const std::vector<std::string>& torus_frames()
{
    static testing_support::TempFolder folder;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (int i = 0; i < frames; ++i) {
            const double cx = kovrel::bench::torus_centre(i);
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
void batch(benchmark::State& state, kovrel::convert::Format format)
{
    const auto& depth_maps = torus_frames();
    const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0)) : kovrel::convert::usable_cores();
    const stereo::Tile tile = dotted_tile();
    testing_support::TempFolder root;
    int run = 0;
    std::atomic<int> failures{0};
    for (auto _ : state) {
        const std::string folder = root.file("out" + std::to_string(run++));
        const auto plan = kovrel::convert::plan_outputs(depth_maps, folder, format);
        kovrel::convert::make_folders(folder);
        kovrel::convert::run_parallel(depth_maps.size(), threads, [&](std::size_t i) {
            try {
                const auto result = kovrel::convert::convert_depth_map(depth_maps[i], tile);
                kovrel::convert::write_output(plan.outputs[i], result.picture, format);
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

void BM_BatchPng(benchmark::State& state)
{
    batch(state, kovrel::convert::Format::png);
}
BENCHMARK(BM_BatchPng)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_BatchBmp(benchmark::State& state)
{
    batch(state, kovrel::convert::Format::bmp);
}
BENCHMARK(BM_BatchBmp)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
