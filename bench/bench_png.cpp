// The PNG writer beside the encoders it was chosen from, on two sets of
// pictures: the sample stereogram (samples/torus.bmp drawn with
// samples/vzor.bmp, what the README's first conversion writes) and 40
// frames of the 240-frame torus batch. Each encoder reports its time and,
// as "bytes", the average size of the PNG file it makes.
//
// BM_EncodePng/writer is the program's writer, the whole file. The others
// start from the same rows (filter byte 0, then RGB), made once outside the
// timing, and make the zlib stream that the IDAT chunk holds; their "bytes"
// add the container's 57 bytes. BM_EncodePng/libspng is the writer the
// program had before, libspng with zlib at level 1 and no row filter, the
// whole file as it made it.
#include "depth_maps.h"
#include "pixels.h"
#include "temp_folder.h"
#include "torus_frames.h"

#include "picture/stereo_view.h"

#include "convert/conversion_job.h"
#include "picture/png_writer.h"

#include <benchmark/benchmark.h>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <spng.h>
#include <zlib.h>

#include <immintrin.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t container_size = 8 + (12 + 13) + 12 + 12;  // signature, IHDR, IDAT's frame, IEND

const std::vector<picture::Raster>& sample_pictures()
{
    static const std::vector<picture::Raster> pictures = [] {
        const std::string samples = KOVREL_SAMPLES_DIR;
        const stereo::Tile tile = picture::pattern_tile(kovrel::convert::load_pattern(samples + "/vzor.bmp"), picture::standard_button_face);
        std::vector<picture::Raster> made;
        made.push_back(kovrel::convert::convert_depth_map(samples + "/torus.bmp", tile).picture);
        return made;
    }();
    return pictures;
}

// Every sixth frame of the batch.
const std::vector<picture::Raster>& frame_pictures()
{
    static const std::vector<picture::Raster> pictures = [] {
        testing_support::TempFolder folder;
        const stereo::Tile tile = kovrel::bench::dotted_tile();
        std::vector<picture::Raster> made;
        for (int i = 0; i < kovrel::bench::torus_frame_count; i += 6) {
            const double cx = kovrel::bench::torus_centre(i);
            const std::string depth = folder.write("frame.bmp", testing_support::depth_map_file([cx](int x, int y) {
                return kovrel::bench::torus_depth(x, y, cx);
            }));
            made.push_back(kovrel::convert::convert_depth_map(depth, tile).picture);
        }
        return made;
    }();
    return pictures;
}

const std::vector<picture::Raster>& pictures_of(const benchmark::State& state)
{
    return state.range(0) == 0 ? sample_pictures() : frame_pictures();
}

Bytes scanlines_of(const picture::Raster& picture)
{
    Bytes rows(picture::png_scanlines_size(picture));
    picture::fill_png_scanlines(picture, rows);
    return rows;
}

// ---------------------------------------------------------------------------
// The whole files.

// libspng, as the program wrote its PNGs before: zlib level 1, no filter,
// each row packed from the picture and handed over on its own.
Bytes encode_with_libspng(const picture::Raster& picture)
{
    Bytes out;
    out.reserve(picture.pixel_count() + 1024);
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> context(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    const auto append = [](spng_ctx*, void* user, void* source, std::size_t length) {
        const auto* bytes = static_cast<const std::uint8_t*>(source);
        static_cast<Bytes*>(user)->insert(static_cast<Bytes*>(user)->end(), bytes, bytes + length);
        return 0;
    };
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(picture.width());
    header.height = static_cast<std::uint32_t>(picture.height());
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    int status = spng_set_png_stream(context.get(), append, &out);
    status = status ? status : spng_set_ihdr(context.get(), &header);
    status = status ? status : spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
    status = status ? status : spng_set_option(context.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);
    status = status ? status
                    : spng_encode_image(context.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    Bytes row(std::size_t(picture.width()) * 3);
    for (int y = 0; y < picture.height() && status == 0; ++y) {
        const std::uint32_t* pixels = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            row[3 * std::size_t(x)] = static_cast<std::uint8_t>(pixels[x] >> 16);
            row[3 * std::size_t(x) + 1] = static_cast<std::uint8_t>(pixels[x] >> 8);
            row[3 * std::size_t(x) + 2] = static_cast<std::uint8_t>(pixels[x]);
        }
        status = spng_encode_row(context.get(), row.data(), row.size());
    }
    if (status != 0 && status != SPNG_EOI)
        throw std::runtime_error(spng_strerror(status));
    return out;
}

template <typename Encode>
void whole_files(benchmark::State& state, Encode encode)
{
    const auto& pictures = pictures_of(state);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& picture : pictures) {
            const Bytes file = encode(picture);
            bytes += file.size();
            benchmark::DoNotOptimize(file.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(pictures.size()));
    state.counters["bytes"] = double(bytes) / double(pictures.size());
}

void BM_EncodePng_writer(benchmark::State& state)
{
    whole_files(state, [](const picture::Raster& picture) { return picture::encode_png(picture); });
}

void BM_EncodePng_libspng(benchmark::State& state)
{
    whole_files(state, encode_with_libspng);
}

// ---------------------------------------------------------------------------
// The zlib stream alone, from rows made beforehand.

template <typename Deflate>
void streams(benchmark::State& state, Deflate deflate)
{
    const auto& pictures = pictures_of(state);
    std::vector<Bytes> rows;
    for (const auto& picture : pictures)
        rows.push_back(scanlines_of(picture));
    Bytes out(2 * rows.front().size() + 1024);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& input : rows) {
            const std::size_t size = deflate(input, std::span(out));
            if (size == 0)
                state.SkipWithError("the encoder failed");
            bytes += size + container_size;
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(pictures.size()));
    state.counters["bytes"] = double(bytes) / double(pictures.size());
}

void BM_EncodePng_zlib_1(benchmark::State& state)
{
    streams(state, [](const Bytes& in, std::span<std::uint8_t> out) {
        uLongf size = out.size();
        return compress2(out.data(), &size, in.data(), uLong(in.size()), 1) == Z_OK ? std::size_t(size) : 0;
    });
}

void libdeflate_level(benchmark::State& state, int level)
{
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(level), libdeflate_free_compressor);
    streams(state, [&](const Bytes& in, std::span<std::uint8_t> out) {
        return libdeflate_zlib_compress(compressor.get(), in.data(), in.size(), out.data(), out.size());
    });
}

void BM_EncodePng_libdeflate_0(benchmark::State& state)
{
    libdeflate_level(state, 0);
}

void BM_EncodePng_libdeflate_1(benchmark::State& state)
{
    libdeflate_level(state, 1);
}

// ISA-L leaves the upper halves of the vector registers in use (see
// BM_ZlibAfterIsal): cleared after each call, so that the benchmarks that
// follow on this thread are not slowed.
[[gnu::target("avx")]] void clear_upper_avx()
{
    _mm256_zeroupper();
}

void clear_upper_registers()
{
    if (__builtin_cpu_supports("avx"))
        clear_upper_avx();
}

void isal_level(benchmark::State& state, int level)
{
    const auto stream = std::make_unique<isal_zstream>();
    std::vector<std::uint8_t> level_buffer(ISAL_DEF_LVL1_DEFAULT);
    streams(state, [&](const Bytes& in, std::span<std::uint8_t> out) {
        isal_deflate_stateless_init(stream.get());
        stream->level = std::uint32_t(level);
        if (level > 0) {
            stream->level_buf = level_buffer.data();
            stream->level_buf_size = std::uint32_t(level_buffer.size());
        }
        stream->gzip_flag = IGZIP_ZLIB;
        stream->next_in = const_cast<std::uint8_t*>(in.data());
        stream->avail_in = std::uint32_t(in.size());
        stream->next_out = out.data();
        stream->avail_out = std::uint32_t(out.size());
        const int status = isal_deflate_stateless(stream.get());
        clear_upper_registers();
        return status == COMP_OK ? std::size_t(stream->total_out) : 0;
    });
}

void BM_EncodePng_isal_0(benchmark::State& state)
{
    isal_level(state, 0);
}

void BM_EncodePng_isal_1(benchmark::State& state)
{
    isal_level(state, 1);
}

#define KOVREL_ENCODER(name) BENCHMARK(name)->ArgName("frames")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
KOVREL_ENCODER(BM_EncodePng_writer);
KOVREL_ENCODER(BM_EncodePng_libspng);
KOVREL_ENCODER(BM_EncodePng_zlib_1);
KOVREL_ENCODER(BM_EncodePng_libdeflate_0);
KOVREL_ENCODER(BM_EncodePng_libdeflate_1);
KOVREL_ENCODER(BM_EncodePng_isal_0);
KOVREL_ENCODER(BM_EncodePng_isal_1);

} // namespace

// ---------------------------------------------------------------------------
// Code that runs after ISA-L on the same thread. ISA-L's AVX-512 routines
// return with the upper halves of the vector registers in use, which slows
// every later SSE instruction until they are cleared. Timed alone, right
// after (argument) 0: nothing, 1: a CRC by ISA-L, left as it returns,
// 2: the program's writer on a small picture, which calls ISA-L and clears
// the registers behind it. zlib is BM_ZlibAfterIsal, the writer's own row
// filling BM_RowsAfterIsal.

void run_before(int what)
{
    static const Bytes crc_input(4096, 0x5A);
    static const picture::Raster small = testing_support::dotted_pattern(60, 40, 2);
    if (what == 1)
        benchmark::DoNotOptimize(crc32_gzip_refl(0, crc_input.data(), crc_input.size()));
    else if (what == 2)
        benchmark::DoNotOptimize(picture::encode_png(small).data());
}

template <typename Timed>
void after_isal(benchmark::State& state, Timed timed)
{
    for (auto _ : state) {
        run_before(static_cast<int>(state.range(0)));
        const auto start = std::chrono::steady_clock::now();
        timed();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        clear_upper_registers();  // each iteration starts clear
    }
}

void BM_ZlibAfterIsal(benchmark::State& state)
{
    const Bytes rows = scanlines_of(sample_pictures().front());
    Bytes out(2 * rows.size());
    after_isal(state, [&] {
        uLongf size = out.size();
        benchmark::DoNotOptimize(compress2(out.data(), &size, rows.data(), uLong(rows.size()), 1));
    });
}
BENCHMARK(BM_ZlibAfterIsal)->ArgName("before")->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RowsAfterIsal(benchmark::State& state)
{
    const picture::Raster& picture = sample_pictures().front();
    Bytes rows(picture::png_scanlines_size(picture));
    after_isal(state, [&] {
        picture::fill_png_scanlines(picture, rows);
        benchmark::DoNotOptimize(rows.data());
    });
}
BENCHMARK(BM_RowsAfterIsal)->ArgName("before")->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);
