// The table's JPEG and WebP readers beside their libraries' own decoding of
// the same files, at 1920 x 1080 and at 5016 x 3344, a camera's 3:2 at the
// most pixels a picture may have (picture::max_pixels; a 6000 x 4000 photograph
// is over it): what reading through the table, the whole-file read and the
// checks cost on top of the decode. The files are made here, by TurboJPEG
// and libwebp.
#include "encoded_pictures.h"

#include "picture/picture_size.h"
#include "picture/input.h"
#include "picture/picture_file.h"
#include "picture/raster.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <webp/decode.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

using testing_support::Bytes;

// A photograph's worth of detail: smooth colour with a little noise.
picture::Raster photo(int width, int height)
{
    picture::Raster picture = picture::Raster::unset(width, height);
    std::uint32_t noise = 7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const std::uint32_t grain = noise >> 28;
            const std::uint32_t red = std::uint32_t(x) * 255 / std::uint32_t(width) ^ grain;
            const std::uint32_t green = std::uint32_t(y) * 255 / std::uint32_t(height) ^ grain;
            const std::uint32_t blue = std::uint32_t(x + y) * 255 / std::uint32_t(width + height);
            picture.set_pixel(x, y, 0xFF000000u | red << 16 | green << 8 | blue);
        }
    }
    return picture;
}

// The files of each size, made once for all the benchmarks.
const Bytes& file_of(bool jpeg, int width, int height)
{
    static std::map<std::tuple<bool, int, int>, Bytes> made;
    const auto key = std::tuple(jpeg, width, height);
    auto found = made.find(key);
    if (found == made.end()) {
        const picture::Raster picture = photo(width, height);
        Bytes bytes = jpeg ? testing_support::jpeg_of(picture, testing_support::JpegKind::colour_420, 90)
                           : testing_support::lossy_webp(picture, 80);
        found = made.emplace(key, std::move(bytes)).first;
    }
    return found->second;
}

void set_counters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));  // pixels
}

// Ours: the pattern reader as the converter calls it.
void read_through_table(benchmark::State& state, bool jpeg)
{
    const Bytes& file = file_of(jpeg, int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        picture::MemoryInput input(file);
        const picture::Raster picture = picture::read_picture(input);
        benchmark::DoNotOptimize(picture.data());
    }
    set_counters(state);
}

void BM_ReadJpeg(benchmark::State& state)
{
    read_through_table(state, true);
}

void BM_ReadWebp(benchmark::State& state)
{
    read_through_table(state, false);
}

// TurboJPEG's own: the header, then the pixels into a buffer of their size.
void BM_TurboJpegDecode(benchmark::State& state)
{
    const Bytes& file = file_of(true, int(state.range(0)), int(state.range(1)));
    const std::unique_ptr<void, decltype(&tjDestroy)> handle(tjInitDecompress(), &tjDestroy);
    for (auto _ : state) {
        int width = 0, height = 0, subsampling = 0, colour_space = 0;
        if (tjDecompressHeader3(handle.get(), file.data(), file.size(), &width, &height, &subsampling, &colour_space) != 0)
            throw std::runtime_error(tjGetErrorStr2(handle.get()));
        const auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(width) * std::size_t(height) * 4);
        if (tjDecompress2(handle.get(), file.data(), file.size(), pixels.get(), width, 0, height, TJPF_BGRA, 0) != 0)
            throw std::runtime_error(tjGetErrorStr2(handle.get()));
        benchmark::DoNotOptimize(pixels.get());
    }
    set_counters(state);
}

// libwebp's own: WebPDecodeBGRA, which allocates the pixels.
void BM_WebpDecode(benchmark::State& state)
{
    const Bytes& file = file_of(false, int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        int width = 0, height = 0;
        std::uint8_t* pixels = WebPDecodeBGRA(file.data(), file.size(), &width, &height);
        if (pixels == nullptr)
            throw std::runtime_error("WebPDecodeBGRA failed");
        benchmark::DoNotOptimize(pixels);
        WebPFree(pixels);
    }
    set_counters(state);
}

static_assert(std::int64_t{5016} * 3344 <= picture::max_pixels, "the larger size is one the readers take");

void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({1920, 1080})->Args({5016, 3344})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReadJpeg)->Apply(sizes);
BENCHMARK(BM_TurboJpegDecode)->Apply(sizes);
BENCHMARK(BM_ReadWebp)->Apply(sizes);
BENCHMARK(BM_WebpDecode)->Apply(sizes);

} // namespace
