// Depth maps read as pictures: a 16-bit PNG the size of a 4K output decoded
// and fitted, and the fitting alone, kept to the same size and halved.
#include "png_bytes.h"

#include "picture/depth_map.h"
#include "picture/input.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <span>
#include <vector>

namespace {

// A smooth 16-bit map with a little noise, as a depth estimator gives.
testing_support::Bytes depth_png16(int width, int height)
{
    testing_support::PngFields fields{std::uint32_t(width), std::uint32_t(height), 16, 0, {}, {}};
    fields.rows.reserve(std::size_t(width) * std::size_t(height) * 2);
    std::uint32_t noise = 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const std::uint32_t value = (std::uint32_t(x) * 65535u / std::uint32_t(width) + (noise >> 24)) & 0xFFFFu;
            fields.rows.push_back(std::uint8_t(value >> 8));
            fields.rows.push_back(std::uint8_t(value));
        }
    }
    return testing_support::png_bytes(fields);
}

// Rows of lumas held in memory, handed out again for every fit.
class MemoryLumaRows : public picture::LumaRows {
public:
    MemoryLumaRows(int width, int height) : width_(width), height_(height), row_(std::size_t(width))
    {
        for (std::size_t x = 0; x < row_.size(); ++x)
            row_[x] = std::uint32_t(x * 40503u % 65536u) * picture::luma_scale;
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void read(std::span<std::uint32_t> row) override { std::copy(row_.begin(), row_.end(), row.begin()); }
    // As a decoder gives them: each part of the row once.
    void next_row() override {}
    void lumas(std::size_t first, std::span<std::uint32_t> out) override
    {
        std::copy_n(row_.begin() + std::ptrdiff_t(first), out.size(), out.begin());
    }

private:
    int width_, height_;
    std::vector<std::uint32_t> row_;
};

void BM_ReadDepthMapPng16(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const testing_support::Bytes file = depth_png16(width, height);
    const picture::DepthFit how{{width, height}, picture::Fit::keep_aspect, false};
    for (auto _ : state) {
        picture::MemoryInput input(file);
        const stereo::DepthLevels levels = picture::read_depth_map(input, how);
        benchmark::DoNotOptimize(levels.samples.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * width * height);
}
BENCHMARK(BM_ReadDepthMapPng16)->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_FitDepthMap(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const picture::DepthFit how{{3840, 2160}, picture::Fit::keep_aspect, false};
    for (auto _ : state) {
        MemoryLumaRows rows(width, height);
        const stereo::DepthLevels levels = picture::fit_depth_map(rows, how);
        benchmark::DoNotOptimize(levels.samples.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * width * height);
}
BENCHMARK(BM_FitDepthMap)->Args({3840, 2160})->Args({7680, 4320})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// Maps of the most extreme shapes stretched over 640 x 480: the work must
// follow the map's pixels plus the output's (16,777,216 + 307,200 here),
// not the map's rows times the output's width.
void BM_FitExtremeMap(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const picture::DepthFit how{{640, 480}, picture::Fit::stretch, false};
    for (auto _ : state) {
        MemoryLumaRows rows(width, height);
        const stereo::DepthLevels levels = picture::fit_depth_map(rows, how);
        benchmark::DoNotOptimize(levels.samples.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * width * height);
}
BENCHMARK(BM_FitExtremeMap)->Args({1, 1 << 24})->Args({1 << 24, 1})->Args({4096, 4096})->Unit(benchmark::kMillisecond);

} // namespace
