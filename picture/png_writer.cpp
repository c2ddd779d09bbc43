#include "picture/png_writer.h"

#include "picture/bmp_format.h"
#include "picture/errors.h"
#include "picture/png.h"
#include "picture/reader_library.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace picture {
namespace {

// ISA-L's functions, from the library loaded on the first PNG written.
struct Isal {
    ReaderLibrary& library;
#include "picture/libraries/isal.def"
};

const Isal& isal()
{
    static ReaderLibrary library("PNG", "libkovrel-isal.so", KOVREL_ISAL_LIBRARY);
    static const Isal functions{library};
    return functions;
}

// The format's facts as the writer uses them.
constexpr std::size_t chunk_frame_size = 4 + 4 + 4;  // length, type, CRC
constexpr std::size_t header_data_size = 13;
constexpr std::uint8_t bit_depth = 8;
constexpr std::uint8_t colour_type_rgb = 2;
constexpr std::uint8_t compression_deflate = 0;
constexpr std::uint8_t filter_method_adaptive = 0;
constexpr std::uint8_t interlace_none = 0;
constexpr std::uint8_t filter_none = 0;
constexpr int bytes_per_pixel = 3;
// A chunk's length is a 31-bit number.
constexpr std::size_t max_chunk_data = std::numeric_limits<std::int32_t>::max();

constexpr std::size_t data_offset = png_signature.size() + chunk_frame_size + header_data_size + 8;  // IDAT's data

// ISA-L's AVX-512 routines return with the upper halves of the vector
// registers still in use, and until they are cleared every SSE instruction
// of the thread pays for it: zlib ran at half its speed after one call. So
// each call into ISA-L is followed by a vzeroupper, on every processor
// that has the instruction (kovrel-bench's BM_ZlibAfterIsal and
// BM_RowsAfterIsal measure both ways).
#if defined(__x86_64__)
// What the processor offers, asked on the first PNG. Not with GCC's
// __builtin_cpu_supports: that asks in a constructor at every start of the
// program, PNG or not, and each CPUID under a hypervisor costs microseconds.
struct VectorSupport {
    bool ssse3 = false;
    bool avx = false;  // and the system saves the registers' upper halves
};

const VectorSupport& vector_support()
{
    static const VectorSupport found = [] {
        VectorSupport support;
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
            return support;
        support.ssse3 = (ecx & bit_SSSE3) != 0;
        if ((ecx & bit_OSXSAVE) != 0 && (ecx & bit_AVX) != 0) {
            std::uint32_t low = 0, high = 0;
            asm("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
            support.avx = (low & 0x6) == 0x6;  // the SSE and AVX states
        }
        return support;
    }();
    return found;
}

[[gnu::target("avx")]] void clear_upper_avx()
{
    _mm256_zeroupper();
}

void clear_upper_registers()
{
    if (vector_support().avx)
        clear_upper_avx();
}
#else
void clear_upper_registers() {}
#endif

std::uint32_t chunk_crc(const std::uint8_t* bytes, std::size_t size)
{
    const std::uint32_t crc = isal().crc32_gzip_refl(0, bytes, size);
    clear_upper_registers();
    return crc;
}

void put_be32(std::uint8_t* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Writes a chunk's length and type in front of its data at out + 8, and its
// CRC (over type and data) behind it; gives the chunk's end.
std::uint8_t* frame_chunk(std::uint8_t* out, const char (&type)[5], std::size_t data_size)
{
    put_be32(out, static_cast<std::uint32_t>(data_size));
    std::memcpy(out + 4, type, 4);
    put_be32(out + 8 + data_size, chunk_crc(out + 4, 4 + data_size));
    return out + chunk_frame_size + data_size;
}

std::uint8_t* put_header(std::uint8_t* out, const Raster& picture)
{
    const struct {
        std::uint32_t value;
        int size;
    } fields[] = {
        {static_cast<std::uint32_t>(picture.width()), 4},
        {static_cast<std::uint32_t>(picture.height()), 4},
        {bit_depth, 1},
        {colour_type_rgb, 1},
        {compression_deflate, 1},
        {filter_method_adaptive, 1},
        {interlace_none, 1},
    };
    std::uint8_t* at = out + 8;
    for (const auto& field : fields) {
        for (int i = field.size - 1; i >= 0; --i)
            *at++ = static_cast<std::uint8_t>(field.value >> (8 * i));
    }
    return frame_chunk(out, "IHDR", header_data_size);
}

// What a thread keeps between its pictures: ISA-L's state and a band of
// rows' buffer, so that a batch does not map and fault in fresh memory for
// every picture. The stream is value-initialised: isal_deflate_init leaves
// fields such as hist_bits (the window's size) as they are, and a window
// left to whatever the memory held makes files many times larger, and
// different from run to run.
struct Scratch {
    struct Deflater {
        isal_zstream stream{};
        std::uint8_t level_buffer[ISAL_DEF_LVL1_DEFAULT];
    };
    std::unique_ptr<Deflater> deflater = std::make_unique_for_overwrite<Deflater>();
    std::unique_ptr<std::uint8_t[]> rows;
    std::size_t rows_size = 0;

    std::span<std::uint8_t> rows_of(std::size_t size)
    {
        if (size > rows_size) {
            rows.reset();
            rows = std::make_unique_for_overwrite<std::uint8_t[]>(size);
            rows_size = size;
        }
        return {rows.get(), size};
    }
};

Scratch& scratch()
{
    thread_local Scratch kept;
    return kept;
}

// Rows packed a band at a time are handed to ISA-L's stateful deflate at
// level 1, in zlib's wrapper (its Adler-32 computed by ISA-L), so that no
// copy of the whole picture's rows is ever made. A band is at least 16
// rows and about a quarter of a mebibyte: each call into the deflater has
// a cost of its own.
constexpr int least_band_rows = 16;
constexpr std::size_t band_bytes = std::size_t{1} << 18;

int band_rows(std::size_t row_size)
{
    return int(std::max<std::size_t>(least_band_rows, band_bytes / row_size));
}

// The deflate stream, appended to the file as it is made: the file grows
// by doubling, so a picture's file is never held more than about twice.
class RowDeflater {
public:
    // The stream begins at start in the file.
    RowDeflater(std::vector<std::uint8_t>& file, std::size_t start)
        : file_(file), deflater_(*scratch().deflater), start_(start)
    {
        isal_zstream& stream = deflater_.stream;
        isal().isal_deflate_init(&stream);
        stream.level = 1;
        stream.level_buf = deflater_.level_buffer;
        stream.level_buf_size = sizeof deflater_.level_buffer;
        stream.gzip_flag = IGZIP_ZLIB;
        stream.hist_bits = 0;  // the whole 32 KiB window
        stream.flush = NO_FLUSH;
        stream.end_of_stream = 0;
    }

    // Deflates the bytes; with last, ends the stream behind them.
    void add(std::span<const std::uint8_t> bytes, bool last)
    {
        isal_zstream& stream = deflater_.stream;
        stream.next_in = const_cast<std::uint8_t*>(bytes.data());  // only read
        stream.avail_in = static_cast<std::uint32_t>(bytes.size());
        stream.end_of_stream = last ? 1 : 0;
        for (;;) {
            make_room();
            const std::uint32_t room = stream.avail_out;
            const int status = isal().isal_deflate(&stream);
            clear_upper_registers();
            used_ += room - stream.avail_out;
            if (status != COMP_OK)
                throw EWriteError();
            const bool done = last ? stream.internal_state.state == ZSTATE_END : stream.avail_in == 0;
            if (done && stream.avail_out > 0)
                break;
        }
    }

    // The stream's size; the file ends with it.
    std::size_t finish()
    {
        file_.resize(start_ + used_);
        return used_;
    }

private:
    // At least a quarter of a mebibyte free behind the stream.
    void make_room()
    {
        constexpr std::size_t least_room = std::size_t{1} << 18;
        const std::size_t end = start_ + used_;
        if (file_.size() - end < least_room) {
            if (used_ + least_room > max_chunk_data)
                throw EWriteError();  // more than one chunk holds
            file_.resize(std::max(2 * file_.size(), end + least_room));
        }
        isal_zstream& stream = deflater_.stream;
        stream.next_out = file_.data() + end;
        stream.avail_out = static_cast<std::uint32_t>(std::min(file_.size() - end, max_chunk_data - used_));
    }

    std::vector<std::uint8_t>& file_;
    Scratch::Deflater& deflater_;
    std::size_t start_;
    std::size_t used_ = 0;
};

// Packing one row's pixels, 0xFFRRGGBB, as red, green and blue bytes;
// gives the end of the packed bytes.
using PackRow = std::uint8_t* (*)(const std::uint32_t* pixels, int count, std::uint8_t* at);

// 0xFFRRGGBB byte-swapped and shifted is RR GG BB 00 in memory: four bytes
// stored at once, the fourth overwritten by the next pixel's. The last
// pixel goes byte by byte, so nothing is written past the row.
std::uint8_t* pack_row(const std::uint32_t* pixels, int count, std::uint8_t* at)
{
    int x = 0;
    for (; x + 1 < count; ++x) {
        const std::uint32_t rgb = __builtin_bswap32(pixels[x]) >> 8;
        std::memcpy(at, &rgb, 4);
        at += bytes_per_pixel;
    }
    const std::uint32_t last = pixels[x];
    *at++ = static_cast<std::uint8_t>(last >> 16);
    *at++ = static_cast<std::uint8_t>(last >> 8);
    *at++ = static_cast<std::uint8_t>(last);
    return at;
}

#if defined(__x86_64__)
// Four pixels a shuffle: 16 bytes stored, the last 4 of them overwritten by
// what follows, so at least two pixels must follow in the row.
[[gnu::target("ssse3")]] std::uint8_t* pack_row_ssse3(const std::uint32_t* pixels, int count, std::uint8_t* at)
{
    const __m128i rgb_order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    for (; x + 6 <= count; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_shuffle_epi8(four, rgb_order));
        at += 4 * bytes_per_pixel;
    }
    return pack_row(pixels + x, count - x, at);
}
#endif

PackRow row_packer()
{
#if defined(__x86_64__)
    if (vector_support().ssse3)
        return pack_row_ssse3;
#endif
    return pack_row;
}

} // namespace

std::size_t png_scanlines_size(const Raster& picture)
{
    const auto row = bmp::checked_multiply(picture.width(), bytes_per_pixel);
    const auto all = row ? bmp::checked_multiply(*row + 1, picture.height()) : std::nullopt;
    if (picture.empty() || !all || *all > std::int64_t{max_chunk_data})
        throw EWriteError();
    return static_cast<std::size_t>(*all);
}

void fill_png_scanlines(const Raster& picture, std::span<std::uint8_t> out)
{
    static const PackRow pack = row_packer();
    if (out.size() != png_scanlines_size(picture))
        throw EWriteError();
    const int width = picture.width();
    std::uint8_t* at = out.data();
    for (int y = 0; y < picture.height(); ++y) {
        *at++ = filter_none;
        at = pack(picture.row(y), width, at);
    }
}

std::vector<std::uint8_t> encode_png(const Raster& picture)
{
    static const PackRow pack = row_packer();
    png_scanlines_size(picture);  // refuses what PNG cannot hold
    const int width = picture.width();
    const int height = picture.height();
    const std::size_t row_size = 1 + std::size_t(width) * bytes_per_pixel;
    const int rows_per_band = std::min(band_rows(row_size), height);
    const std::span<std::uint8_t> band = scratch().rows_of(row_size * std::size_t(rows_per_band));

    // Room for the container and a first guess at the stream: a smooth
    // stereogram deflates to a tenth of its rows or less.
    std::vector<std::uint8_t> file(data_offset + row_size * std::size_t(height) / 16 + 4 + chunk_frame_size);
    std::memcpy(file.data(), png_signature.data(), png_signature.size());
    put_header(file.data() + png_signature.size(), picture);
    RowDeflater deflater(file, data_offset);
    for (int first = 0; first < height; first += rows_per_band) {
        const int count = std::min(rows_per_band, height - first);
        std::uint8_t* at = band.data();
        for (int y = first; y < first + count; ++y) {
            *at++ = filter_none;
            at = pack(picture.row(y), width, at);
        }
        deflater.add({band.data(), at}, first + count == height);
    }
    const std::size_t stream_size = deflater.finish();
    file.resize(data_offset + stream_size + 4 + chunk_frame_size);
    std::uint8_t* at = frame_chunk(file.data() + data_offset - 8, "IDAT", stream_size);
    frame_chunk(at, "IEND", 0);
    return file;
}

} // namespace picture
