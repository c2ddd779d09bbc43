// The TIFF and GIF readers beside their libraries' own decoding of the same
// file, held in memory: a photograph-like picture (smooth shading with a
// little noise) at 1920 x 1080 and at 4800 x 3200, the largest 3:2 picture
// within the pixel limit.
//
// BM_ReadTiff is read_tiff, the pattern's pixels, which reads the file into
// memory of its own first; BM_TiffLumaRows the depth map's levels. BM_LibtiffStrips is libtiff's own decoding into its samples
// (every strip with TIFFReadEncodedStrip), and BM_LibtiffRgba libtiff's own
// decoding into pixels (TIFFReadRGBAImageOriented). The files are 8-bit RGB
// in deflate strips, as libtiff writes them by default, and 16-bit gray.
// BM_ReadGif is read_gif; BM_GiflibSlurp giflib's own decoding of the whole
// file into palette indices (DGifSlurp). BM_FreshPicture is what any reader
// of a pattern pays beyond its library: a picture of four bytes a pixel,
// made and written once.
#include "picture_writers.h"

#include "picture/depth_map.h"
#include "picture/gif.h"
#include "picture/input.h"
#include "picture/raster.h"
#include "picture/tiff.h"

#include <benchmark/benchmark.h>

#include <gif_lib.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Smooth shading and a little noise: what a photograph or a render is like
// to a compressor.
std::uint32_t sample_at(int x, int y, int c, std::mt19937& noise)
{
    // At x = 8, y = 8 the three channels give 8, 48 and 88 before the noise adds 0 to 2. The sum
    // grows well past 255 across a large picture and wraps, so the shading repeats in bands. With
    // c from 0 to 2 both factors stay positive, so the sum is never negative when it is made
    // unsigned. Each call draws one number from the generator, so the order of calls decides the
    // picture.
    const int smooth = (x * (3 + c) + y * (5 - c)) / 8 + c * 40;
    return std::uint32_t(smooth + int(noise() % 3)) % 256;
}

// Builds a file on the first request for its size and depth and hands out the same bytes
// afterwards, so the readers compared here decode identical input. The returned reference stays
// valid while other files are added, because a std::map does not move its elements. Callers ask
// before their timing loop, which keeps the writing out of the figures.
const Bytes& tiff_file(int width, int height, int bits)
{
    static std::map<std::tuple<int, int, int>, Bytes> files;
    // A new key gets an empty vector, and emptiness is what marks a file as not yet built.
    Bytes& file = files[{width, height, bits}];
    if (!file.empty())
        return file;
    std::mt19937 noise(5);
    testing_support::TiffPageFields page;
    page.width = std::uint32_t(width);
    page.height = std::uint32_t(height);
    page.bits = bits;
    // Only 8 selects RGB; any other value gives one gray sample, stored below in two bytes.
    page.samples = bits == 8 ? 3 : 1;
    page.photometric = bits == 8 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    page.compression = COMPRESSION_ADOBE_DEFLATE;
    // Exactly enough for three 8-bit samples a pixel, and more than the two bytes of a gray one,
    // so the rows never reallocate while they grow.
    page.rows.reserve(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < page.samples; ++c) {
                const std::uint32_t v = sample_at(x, y, c, noise);
                if (bits == 8) {
                    page.rows.push_back(std::uint8_t(v));
                } else {
                    // Multiplying by 257 repeats the byte in both halves, so 128 becomes 32896
                    // (0x8080). The noise of 0 to 7 then varies the low bits, which would
                    // otherwise just mirror the high byte.
                    const auto sample = std::uint16_t(v * 257 + noise() % 8);
                    page.rows.resize(page.rows.size() + 2);
                    // Copied as bytes in the machine's own order, since a byte vector promises no
                    // alignment for a 16-bit store.
                    std::memcpy(page.rows.data() + page.rows.size() - 2, &sample, 2);
                }
            }
        }
    }
    file = testing_support::tiff_bytes({page});
    return file;
}

// Keeps its files as tiff_file does, keyed by size alone. The samples of channel 0 serve as
// palette indices, which fit because they stay below 256.
const Bytes& gif_file(int width, int height)
{
    static std::map<std::pair<int, int>, Bytes> files;
    Bytes& file = files[{width, height}];
    if (!file.empty())
        return file;
    std::mt19937 noise(5);
    testing_support::GifFields gif;
    gif.width = width;
    gif.height = height;
    // Entry 10, for example, is 0x0AF546: 10, 245 and 70. The top byte is the index itself, so no
    // two entries are alike.
    for (std::uint32_t i = 0; i < 256; ++i)
        gif.palette.push_back(i << 16 | (255 - i) << 8 | (i * 7 % 256));
    testing_support::GifFrameFields frame;
    frame.width = width;
    frame.height = height;
    frame.indices.reserve(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            frame.indices.push_back(std::uint8_t(sample_at(x, y, 0, noise)));
    }
    gif.frames.push_back(std::move(frame));
    file = testing_support::gif_bytes(gif);
    return file;
}

// libtiff over a file in memory, as the reader opens one.
struct MemoryFile {
    // Borrowed, not owned: the bytes must outlive every library handle opened over them.
    const Bytes* bytes;
    std::uint64_t position = 0;
};

// Gives what is left when less than size remains, and 0 at or past the end. With 100 bytes and the
// position at 90, a request for 32 copies 10 and leaves the position at 100.
tmsize_t read_memory(thandle_t handle, void* out, tmsize_t size)
{
    auto& file = *static_cast<MemoryFile*>(handle);
    const std::uint64_t left = file.position < file.bytes->size() ? file.bytes->size() - file.position : 0;
    const auto count = std::size_t(std::min<std::uint64_t>(left, std::uint64_t(size)));
    std::memcpy(out, file.bytes->data() + file.position, count);
    file.position += count;
    return tmsize_t(count);
}

toff_t seek_memory(thandle_t handle, toff_t offset, int whence)
{
    auto& file = *static_cast<MemoryFile*>(handle);
    // The offset is unsigned, so a step backwards arrives as a huge number and the addition wraps
    // round to the right place. A position past the end is accepted, and the check in read_memory
    // then finds nothing left.
    file.position = whence == SEEK_SET ? offset : whence == SEEK_CUR ? file.position + offset : file.bytes->size() + offset;
    return file.position;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// The handle keeps the address of file, so the caller must declare the MemoryFile before the
// returned pointer and let it live longer. The "m" in the mode turns memory mapping off and the
// map callback refuses as well, so the data comes through read_memory. Writing fails with -1, and
// closing has nothing to release.
std::unique_ptr<TIFF, TiffCloser> open_in_memory(MemoryFile& file)
{
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpen(
        "bench", "rm", &file, read_memory, [](thandle_t, void*, tmsize_t) -> tmsize_t { return -1; }, seek_memory,
        [](thandle_t) { return 0; }, [](thandle_t handle) -> toff_t { return static_cast<MemoryFile*>(handle)->bytes->size(); },
        [](thandle_t, void**, toff_t*) { return 0; }, [](thandle_t, void*, toff_t) {}));
    if (!tiff)
        throw std::runtime_error("libtiff cannot open the file");
    return tiff;
}

// Relies on the first two benchmark arguments being width and height. MPixel is the size of one
// picture, 2.0736 for 1920 x 1080 and 15.36 for 4800 x 3200, not a rate.
void count_pixels(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
    state.counters["MPixel"] = double(state.range(0) * state.range(1)) / 1e6;
}

void BM_ReadTiff(benchmark::State& state)
{
    const Bytes& file = tiff_file(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    for (auto _ : state) {
        // A fresh input for each iteration, so that every read starts at the beginning of the
        // file; making it is part of the time.
        picture::MemoryInput input(file);
        std::vector<std::string> notes;
        const picture::Raster picture = picture::read_tiff(input, notes);
        benchmark::DoNotOptimize(picture.data());
    }
    count_pixels(state);
    state.counters["file_MB"] = double(file.size()) / 1e6;
}

void BM_TiffLumaRows(benchmark::State& state)
{
    const Bytes& file = tiff_file(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    for (auto _ : state) {
        picture::MemoryInput input(file);
        std::vector<std::string> notes;
        const auto rows = picture::tiff_luma_rows(input, notes);
        // One row's buffer is reused for the whole picture, so this measures decoding without the
        // cost of storing a full picture.
        std::vector<std::uint32_t> row(std::size_t(rows->width()));
        for (int y = 0; y < rows->height(); ++y)
            rows->read(row);
        benchmark::DoNotOptimize(row.data());
    }
    count_pixels(state);
}

void BM_LibtiffStrips(benchmark::State& state)
{
    const Bytes& file = tiff_file(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    for (auto _ : state) {
        MemoryFile memory{&file};
        const auto tiff = open_in_memory(memory);
        // The strip size is that of a full strip, while the last one may hold fewer rows, so the
        // product is an upper bound. Allocating and zeroing the buffer is timed too.
        Bytes samples(std::size_t(TIFFStripSize(tiff.get())) * TIFFNumberOfStrips(tiff.get()));
        std::uint8_t* at = samples.data();
        for (std::uint32_t strip = 0; strip < TIFFNumberOfStrips(tiff.get()); ++strip) {
            // A size of -1 asks for the whole strip. The count returned moves the write position,
            // so the strips lie end to end without gaps.
            const tmsize_t got = TIFFReadEncodedStrip(tiff.get(), strip, at, -1);
            if (got < 0)
                throw std::runtime_error("libtiff cannot decode a strip");
            at += got;
        }
        benchmark::DoNotOptimize(samples.data());
    }
    count_pixels(state);
}

void BM_LibtiffRgba(benchmark::State& state)
{
    const Bytes& file = tiff_file(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    for (auto _ : state) {
        MemoryFile memory{&file};
        const auto tiff = open_in_memory(memory);
        std::vector<std::uint32_t> pixels(std::size_t(state.range(0)) * std::size_t(state.range(1)));
        // The top-left orientation puts the top row first; libtiff's plain RGBA call starts from
        // the bottom. The final 0 tells it not to stop at the first decoding error.
        if (TIFFReadRGBAImageOriented(tiff.get(), std::uint32_t(state.range(0)), std::uint32_t(state.range(1)), pixels.data(),
                                      ORIENTATION_TOPLEFT, 0)
            != 1)
            throw std::runtime_error("libtiff cannot decode the picture");
        benchmark::DoNotOptimize(pixels.data());
    }
    count_pixels(state);
}

void BM_ReadGif(benchmark::State& state)
{
    const Bytes& file = gif_file(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        picture::MemoryInput input(file);
        std::vector<std::string> notes;
        const picture::Raster picture = picture::read_gif(input, notes);
        benchmark::DoNotOptimize(picture.data());
    }
    count_pixels(state);
    state.counters["file_MB"] = double(file.size()) / 1e6;
}

void BM_GiflibSlurp(benchmark::State& state)
{
    const Bytes& file = gif_file(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        MemoryFile memory{&file};
        int error = 0;
        // giflib hands back &memory as UserData. It has no seek callback, so the position only
        // advances by what was copied and the subtraction cannot go below zero.
        GifFileType* gif = DGifOpen(&memory, [](GifFileType* g, GifByteType* out, int size) {
            auto& m = *static_cast<MemoryFile*>(g->UserData);
            const auto count = std::size_t(std::min<std::uint64_t>(m.bytes->size() - m.position, std::uint64_t(size)));
            std::memcpy(out, m.bytes->data() + m.position, count);
            m.position += count;
            return int(count);
        }, &error);
        if (gif == nullptr || DGifSlurp(gif) != GIF_OK)
            throw std::runtime_error("giflib cannot decode the file");
        // This must come before the close, which frees the saved images along with the handle.
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
    count_pixels(state);
}

void BM_FreshPicture(benchmark::State& state)
{
    for (auto _ : state) {
        auto picture = picture::Raster::unset(int(state.range(0)), int(state.range(1)));
        // Writing every pixel makes the time include touching the memory, not merely reserving it.
        std::fill_n(picture.data(), picture.pixel_count(), 0xFF102030u);
        benchmark::DoNotOptimize(picture.data());
    }
    count_pixels(state);
}

} // namespace

BENCHMARK(BM_FreshPicture)->Args({1920, 1080})->Args({4800, 3200})->Unit(benchmark::kMillisecond);
// The third argument is the bits per sample: 8 for the RGB file, 16 for the gray one.
BENCHMARK(BM_ReadTiff)->Args({1920, 1080, 8})->Args({4800, 3200, 8})->Args({1920, 1080, 16})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffStrips)->Args({1920, 1080, 8})->Args({4800, 3200, 8})->Args({1920, 1080, 16})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffRgba)->Args({1920, 1080, 8})->Args({4800, 3200, 8})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffLumaRows)->Args({1920, 1080, 8})->Args({4800, 3200, 8})->Args({1920, 1080, 16})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGif)->Args({1920, 1080})->Args({4800, 3200})->Unit(benchmark::kMillisecond);
// The same sizes as BM_ReadGif, so both decode the very same cached files.
BENCHMARK(BM_GiflibSlurp)->Args({1920, 1080})->Args({4800, 3200})->Unit(benchmark::kMillisecond);
