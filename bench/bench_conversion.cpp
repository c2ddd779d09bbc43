// The conversion's cost against the floor of copying one output picture.
#include "picture/colors.h"
#include "picture/headless_target.h"
#include "stereo/conversion.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Four bytes a pixel: 640 x 480 x 4 = 1,228,800 bytes.
constexpr std::size_t picture_bytes = std::size_t(stereo::picture_width) * stereo::picture_height * 4;

// A depth map with some of everything: smooth slopes, a raised disc, noise.
std::vector<stereo::DepthRow> sample_depth_rows()
{
    // The generator's seed is fixed, so every run measures the same picture. Samples stay within a
    // byte: the slope ends at (639 + 479) / 5 = 223, and the disc's noise lies between 200 and
    // 239.
    std::vector<stereo::DepthRow> rows(stereo::picture_height);
    std::mt19937 random(1);
    for (int y = 0; y < stereo::picture_height; ++y) {
        for (int x = 0; x < stereo::picture_width; ++x) {
            const int dx = x - 320;
            const int dy = y - 240;
            int sample = (x + y) / 5;
            if (dx * dx + dy * dy < 150 * 150)
                sample = 200 + int(random() % 40);
            rows[y][x] = static_cast<std::uint8_t>(sample);
        }
    }
    return rows;
}

// Every sample random: hardly a block of eight columns shares one level, the
// renderer's worst case.
std::vector<stereo::DepthRow> noise_depth_rows()
{
    std::vector<stereo::DepthRow> rows(stereo::picture_height);
    std::mt19937 random(3);
    for (auto& row : rows) {
        for (auto& sample : row)
            sample = static_cast<std::uint8_t>(random());
    }
    return rows;
}

stereo::Tile sample_tile()
{
    stereo::Tile tile;
    std::mt19937 random(2);
    // The top byte keeps each pixel opaque; the lower 24 bits are a random colour.
    for (auto& pixel : tile)
        pixel = 0xFF000000u | (random() & 0xFFFFFFu);
    return tile;
}

void BM_CopyPicture(benchmark::State& state)
{
    // Both buffers are filled before the loop, so their memory is already in place and the timing
    // covers the copying alone.
    std::vector<std::uint8_t> from(picture_bytes, 1);
    std::vector<std::uint8_t> to(picture_bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), picture_bytes);
        // Without these two calls the compiler could drop a copy whose result is never read.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(picture_bytes));
}
BENCHMARK(BM_CopyPicture);

// Times the rendering from rows already in memory, with no file involved. The target and its tile
// are made once, outside the timing, and each iteration draws the whole picture over the last one.
void render_picture(benchmark::State& state, const std::vector<stereo::DepthRow>& rows)
{
    kovrel::HeadlessTarget target(sample_tile());
    const stereo::Raster picture = target.output_picture();
    for (auto _ : state) {
        stereo::zobrazpole(target);
        for (int i = 0; i < stereo::picture_height; ++i)
            stereo::proved_radek(picture, stereo::picture_height - 1 - i, rows[i]);
        benchmark::DoNotOptimize(picture.pixels);
        benchmark::ClobberMemory();
    }
}

void BM_RenderPicture(benchmark::State& state)
{
    render_picture(state, sample_depth_rows());
}
BENCHMARK(BM_RenderPicture);

void BM_RenderNoisyPicture(benchmark::State& state)
{
    render_picture(state, noise_depth_rows());
}
BENCHMARK(BM_RenderNoisyPicture);

void BM_ConvertFile(benchmark::State& state)
{
    // The process id in the name keeps two benchmarks running at once from writing the same file.
    const std::string path = "/tmp/kovrel-bench-depth-" + std::to_string(::getpid()) + ".bmp";
    {
        // The block ends the stream's life, which flushes and closes the file before the first
        // conversion reads it.
        std::ofstream file(path, std::ios::binary);
        const std::vector<char> header(std::size_t(stereo::depth_header_size), 0);
        file.write(header.data(), std::streamsize(header.size()));
        for (const auto& row : sample_depth_rows())
            file.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
    kovrel::HeadlessTarget target(sample_tile());
    // Each iteration starts again from the path, so the time includes getting the depth map from
    // its file, unlike the rendering benchmarks above.
    for (auto _ : state) {
        stereo::convert(target, path);
        benchmark::ClobberMemory();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ConvertFile);

} // namespace
