// Loading picture files at the reader's limits: the time, and the peak
// memory a load adds, measured in a child process of its own for each file
// so that one case's peak does not hide the next one's.
#include "bmp_bytes.h"
#include "temp_folder.h"

#include "picture/bmp_format.h"
#include "picture/picture_size.h"
#include "picture/picture_file.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using testing_support::BmpFields;
using testing_support::Bytes;

constexpr int side = 4096;  // side * side is the pixel limit

testing_support::TempFolder& folder()
{
    static testing_support::TempFolder files;
    return files;
}

// A plain 32-bit file of width x height, every pixel grey.
std::string plain_file(const std::string& name, int width, int height)
{
    BmpFields f;
    f.width = width;
    f.height = height;
    f.bits_per_pixel = 32;
    f.pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0x80);
    return folder().write(name, testing_support::bmp_bytes(f));
}

std::string runs_file()
{
    BmpFields f;
    f.width = side;
    f.height = side;
    f.bits_per_pixel = 8;
    f.compression = picture::bmp::compression_rle8;
    f.palette.assign(256, 0x808080);
    f.pixels = {0x00, 0x01};  // the end at once: every pixel is entry 0
    return folder().write("runs.bmp", testing_support::bmp_bytes(f));
}

std::string sparse_file()
{
    const std::string path = plain_file("sparse.bmp", 60, 40);
    std::filesystem::resize_file(path, std::uintmax_t{16} << 30);
    return path;
}

// The peak resident memory the load adds, in bytes, from a child process.
double peak_added_by_load(const std::string& path)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        try {
            picture::load_bmp_file(path);
        } catch (const std::exception&) {
        }
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const long added_kib = after.ru_maxrss - before.ru_maxrss;
        _exit(write(ends[1], &added_kib, sizeof added_kib) == sizeof added_kib ? 0 : 1);
    }
    close(ends[1]);
    long added_kib = -1;
    if (read(ends[0], &added_kib, sizeof added_kib) != sizeof added_kib)
        added_kib = -1;
    close(ends[0]);
    waitpid(child, nullptr, 0);
    return double(added_kib) * 1024;
}

void load(benchmark::State& state, const std::function<std::string()>& make)
{
    const std::string path = make();
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(picture::load_bmp_file(path));
        } catch (const std::exception&) {
        }
    }
    state.counters["peak_added_MiB"] = peak_added_by_load(path) / (1024.0 * 1024.0);
    state.counters["picture_cap_MiB"] = double(picture::max_pixels) * 4 / (1024.0 * 1024.0);
}

void BM_LoadLargestPicture(benchmark::State& state) { load(state, [] { return plain_file("largest.bmp", side, side); }); }
void BM_LoadWidestRow(benchmark::State& state) { load(state, [] { return plain_file("wide.bmp", side * side, 1); }); }
void BM_LoadLargestRuns(benchmark::State& state) { load(state, runs_file); }
void BM_LoadSparseTail(benchmark::State& state) { load(state, sparse_file); }
void BM_LoadEndlessDevice(benchmark::State& state) { load(state, [] { return std::string("/dev/zero"); }); }

BENCHMARK(BM_LoadLargestPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWidestRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargestRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSparseTail)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadEndlessDevice)->Unit(benchmark::kMicrosecond);

} // namespace
