// Writing outputs, and batches of them: one 640 x 480 stereogram encoded as
// BMP (the PNG writer has bench_png.cpp), and a batch of 240 frames of a
// torus moving across, converted into a fresh folder as PNG and as BMP on
// 1, 2, 4 and all cores, the way kovrel-convert runs a batch; and the same
// 240 frames as one animated GIF and WebP, the way --animate makes them.
#include "depth_maps.h"
#include "pixels.h"
#include "png_bytes.h"
#include "temp_folder.h"

#include "torus_frames.h"

#include "convert/animate.h"
#include "convert/conversion_job.h"
#include "picture/bmp_writer.h"
#include "picture/gif_writer.h"
#include "picture/headless_target.h"
#include "picture/picture_file.h"
#include "tools/batch.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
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
    std::uintmax_t size = 0;  // of all the pictures together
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
        size = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            size += entry.file_size();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    if (failures > 0)
        state.SkipWithError("a conversion failed");
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["threads"] = threads;
    state.counters["bytes"] = double(size);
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

stereo::Tile black_and_white_tile()
{
    stereo::Tile tile;
    std::uint32_t state = 1;
    for (auto& pixel : tile) {
        state = state * 1103515245u + 12345u;
        pixel = (state >> 16) % 2 == 0 ? 0xFF000000u : picture::white;
    }
    return tile;
}

std::size_t heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // small blocks and mapped ones
}

// Arguments: the rendering threads, 0 for one a core; the tile, 0 the
// batch's dotted one of 2400 colours, 1 black and white dots. The tile's
// palette (reduced for a GIF when there are too many colours), the frames
// rendered and encoded, and the file saved, as kovrel-convert --animate
// does. Items are frames; `bytes` is the file's size, `kept` what the
// encoder holds on the heap once the last frame is in, the file so far
// included.
void animate(benchmark::State& state, kovrel::convert::Format format)
{
    const auto& depth_maps = torus_frames();
    const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0)) : kovrel::convert::usable_cores();
    testing_support::TempFolder root;
    const std::string output = root.file(format == kovrel::convert::Format::gif ? "torus.gif" : "torus.webp");
    std::size_t size = 0;
    std::size_t kept = 0;
    bool failed = false;
    for (auto _ : state) {
        stereo::Tile tile = state.range(1) == 0 ? dotted_tile() : black_and_white_tile();
        kovrel::convert::AnimationSettings settings{format, {}, stereo::picture_width, stereo::picture_height, {},
                                                    threads};
        if (format == kovrel::convert::Format::gif) {
            const picture::ReducedColours colours = picture::gif_colours(tile);
            std::copy(colours.pixels.begin(), colours.pixels.end(), tile.begin());
            settings.gif_palette = colours.palette;
        }
        const std::size_t before = heap_in_use();
        std::size_t done = 0;
        picture::StreamedSave saved(output);
        const auto animation = kovrel::convert::make_animation(
            saved, depth_maps.size(), settings,
            [&](std::size_t i) { return kovrel::convert::convert_depth_map(depth_maps[i], tile).picture; },
            [&] {
                if (++done == depth_maps.size())
                    kept = heap_in_use() - before;
            });
        if (animation.failure) {
            failed = true;
            break;
        }
        size = saved.size();
        saved.commit();
    }
    if (failed)
        state.SkipWithError("a frame failed");
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["threads"] = threads;
    state.counters["bytes"] = double(size);
    state.counters["kept"] = double(kept);
}

void BM_AnimateGif(benchmark::State& state)
{
    animate(state, kovrel::convert::Format::gif);
}
BENCHMARK(BM_AnimateGif)->ArgNames({"threads", "tile"})->ArgsProduct({{1, 4, 0}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_AnimateWebp(benchmark::State& state)
{
    animate(state, kovrel::convert::Format::webp);
}
BENCHMARK(BM_AnimateWebp)->ArgNames({"threads", "tile"})->ArgsProduct({{1, 4, 0}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
