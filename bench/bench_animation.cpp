// Encoding an animation of 240 stereograms of 640 x 480 (a dome moving
// across), from a tile of many colours and from random dots: as a GIF, with
// and without changed rectangles and transparency; as a lossless WebP at
// several efforts; and, beside them, as 240 PNGs. Items are frames;
// `bytes` is the size of the file (of all the PNGs together), `kept` what
// the encoder holds on the heap once every frame is in and before it
// finishes, the file so far included.
#include "depth_maps.h"
#include "pixels.h"

#include "picture/gif_writer.h"
#include "picture/headless_target.h"
#include "picture/png_writer.h"
#include "picture/stereo_view.h"
#include "picture/webp_writer.h"
#include "stereo/conversion.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int frame_count = 240;

std::size_t heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // small blocks and mapped ones
}

// The tile: 0, a pattern of random colours, reduced for a GIF's palette
// once, as an animation of a pattern with more colours is made; 1, random
// black and white dots.
picture::ReducedColours tile_colours(int kind)
{
    if (kind == 0)
        return picture::gif_colours(picture::pattern_tile(testing_support::dotted_pattern(60, 40, 11), 0xFFD4D0C8u));
    std::mt19937 random(1);
    stereo::Tile tile;
    for (auto& pixel : tile)
        pixel = random() % 2 == 0 ? 0xFF000000u : picture::white;
    return picture::gif_colours(tile);
}

struct Frames {
    int kind = -1;
    picture::ReducedColours colours;
    std::vector<picture::Raster> frames;
};

// The 240 frames made from the tile, kept for one tile at a time.
const Frames& frames(int kind)
{
    static Frames made;
    if (made.kind == kind)
        return made;
    made = {};
    made.kind = kind;
    made.colours = tile_colours(kind);
    stereo::Tile tile;
    std::copy(made.colours.pixels.begin(), made.colours.pixels.end(), tile.begin());
    for (int i = 0; i < frame_count; ++i) {
        kovrel::HeadlessTarget target(tile);
        const auto rows = testing_support::moving_dome_rows(i, frame_count);
        stereo::MemoryDepthRows depth(rows);
        stereo::convert(target, depth);
        made.frames.push_back(target.take_output());
    }
    return made;
}

// Feeds every frame to the writer and finishes; the copy a frame is moved
// in from is made outside the timing.
template <typename MakeWriter>
void encode_animation(benchmark::State& state, const std::vector<picture::Raster>& all, MakeWriter make_writer)
{
    std::size_t size = 0;
    std::size_t kept = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        picture::MemorySink sink;
        const std::unique_ptr<picture::AnimationWriter> writer = make_writer(sink);
        for (const picture::Raster& frame : all) {
            state.PauseTiming();
            picture::Raster copy = frame;
            state.ResumeTiming();
            writer->add_frame(std::move(copy));
        }
        state.PauseTiming();
        kept = heap_in_use() - before;
        state.ResumeTiming();
        writer->finish();
        size = sink.bytes().size();
        benchmark::DoNotOptimize(sink.bytes().data());
    }
    state.SetItemsProcessed(state.iterations() * frame_count);
    state.counters["bytes"] = double(size);
    state.counters["kept"] = double(kept);
}

// Arguments: the tile; whether frames after the first store only what
// changed, and whether unchanged runs in it are transparent.
void BM_EncodeAnimationGif(benchmark::State& state)
{
    const Frames& made = frames(static_cast<int>(state.range(0)));
    const picture::GifSettings settings{.changed_rectangles = state.range(1) != 0,
                                        .transparent_unchanged = state.range(2) != 0};
    encode_animation(state, made.frames, [&](picture::FileSink& sink) {
        return picture::make_gif_writer(sink, stereo::picture_width, stereo::picture_height, made.colours.palette, {},
                                        settings);
    });
}
BENCHMARK(BM_EncodeAnimationGif)
    ->ArgNames({"tile", "rectangles", "transparent"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Unit(benchmark::kMillisecond);

// Arguments: the tile, and libwebp's lossless effort, 0 to 9.
void BM_EncodeAnimationWebp(benchmark::State& state)
{
    const Frames& made = frames(static_cast<int>(state.range(0)));
    const picture::WebpSettings settings{.effort = static_cast<int>(state.range(1))};
    encode_animation(state, made.frames, [&](picture::FileSink& sink) {
        return picture::make_webp_writer(sink, stereo::picture_width, stereo::picture_height, {}, settings);
    });
}
BENCHMARK(BM_EncodeAnimationWebp)
    ->ArgNames({"tile", "effort"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 5}})
    ->Unit(benchmark::kMillisecond);

// Argument: the tile's width; its height is two thirds of it. A tile of
// random colours, every pixel its own, reduced to a GIF's palette.
void BM_ReduceColours(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const picture::Raster tile = testing_support::dotted_pattern(width, width * 2 / 3, 5);
    for (auto _ : state) {
        const auto colours = picture::gif_colours({tile.data(), tile.pixel_count()});
        benchmark::DoNotOptimize(colours.palette.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(tile.pixel_count()));
}
BENCHMARK(BM_ReduceColours)->ArgName("width")->Arg(60)->Arg(360)->Arg(1536)->Unit(benchmark::kMillisecond);

// Argument: the tile. The same frames as PNGs, as a batch writes them.
void BM_EncodeAnimationPngFrames(benchmark::State& state)
{
    const auto& all = frames(static_cast<int>(state.range(0))).frames;
    std::size_t size = 0;
    for (auto _ : state) {
        size = 0;
        for (const picture::Raster& frame : all) {
            const auto bytes = picture::encode_png(frame);
            size += bytes.size();
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * frame_count);
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_EncodeAnimationPngFrames)->ArgName("tile")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
