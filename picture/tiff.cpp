#include "picture/tiff.h"

#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/input.h"
#include "picture/orientation.h"
#include "picture/picture_size.h"
#include "picture/reader_library.h"

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

namespace picture {
namespace {

// libtiff's functions, from the library loaded on the first TIFF: it and
// the libraries it brings (JPEG, deflate, LZMA, zstd, WebP...) would
// otherwise cost every process their loading.
struct LibTiff {
    ReaderLibrary& library;
#include "picture/libraries/tiff.def"
};

const LibTiff& libtiff()
{
    static ReaderLibrary library("TIFF", "libkovrel-tiff.so", KOVREL_TIFF_LIBRARY);
    static const LibTiff functions{library};
    return functions;
}


using Bytes = std::vector<std::uint8_t>;

// A file of unknown length (a pipe) is read in pieces of this size.
constexpr std::size_t read_piece = std::size_t{1} << 20;

std::string mebibytes(std::uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

std::string size_text(std::uint64_t width, std::uint64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

[[noreturn]] void refuse_file_size()
{
    throw EUnsuitablePicture("TIFF file is larger than the " + mebibytes(max_tiff_file_size) + " read");
}

// The input's bytes to its end, refused as soon as they are more than
// max_tiff_file_size, before they are read when the input knows its size.
// Those of a known size are read straight into memory left as it is found,
// which costs one pass over them fewer than memory made zero first.
class FileBytes {
public:
    explicit FileBytes(Input& input)
    {
        if (const auto remaining = input.remaining()) {
            if (*remaining > max_tiff_file_size)
                refuse_file_size();
            known_ = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(*remaining));
            bytes_ = {known_.get(), input.read(known_.get(), static_cast<std::size_t>(*remaining))};
            return;
        }
        for (;;) {
            const std::size_t at = piped_.size();
            piped_.resize(at + read_piece);
            const std::size_t got = input.read(piped_.data() + at, read_piece);
            piped_.resize(at + got);
            if (piped_.size() > max_tiff_file_size)
                refuse_file_size();
            if (got < read_piece)
                break;
        }
        bytes_ = piped_;
    }

    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::unique_ptr<std::uint8_t[]> known_;
    Bytes piped_;
    std::span<const std::uint8_t> bytes_;
};

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { libtiff().TIFFOpenOptionsFree(options); }
};

// One TIFF file held in memory and opened by libtiff over it, with its own
// error handler: libtiff's first error about this file is kept here, so
// that files read on other threads at the same time keep theirs.
class TiffFile {
public:
    explicit TiffFile(Input& input) : file_(input), bytes_(file_.bytes())
    {
        const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(libtiff().TIFFOpenOptionsAlloc());
        if (!options)
            throw std::bad_alloc();
        libtiff().TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(max_tiff_allocation));
        libtiff().TIFFOpenOptionsSetErrorHandlerExtR(options.get(), on_error, this);
        libtiff().TIFFOpenOptionsSetWarningHandlerExtR(options.get(), on_warning, this);
        // "m": no mapping; every byte libtiff takes goes through read(),
        // which notices a file that ends too early.
        tiff_ = libtiff().TIFFClientOpenExt("TIFF", "rm", this, read, write, seek, close, size, map, unmap, options.get());
        if (tiff_ == nullptr)
            fail("its first page's directory does not read");
    }
    ~TiffFile()
    {
        if (tiff_ != nullptr)
            libtiff().TIFFClose(tiff_);
    }
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    TIFF* get() const { return tiff_; }

    // The pages in the file. What libtiff meets on the way to the last one
    // (a page cut short, a loop of pages) is no fault of the first page.
    tdir_t count_pages()
    {
        const tdir_t pages = libtiff().TIFFNumberOfDirectories(tiff_);
        forget_errors();
        return pages;
    }

    // Once the header is read: what libtiff met on the way to tags it then
    // went on without is no reason for a failure to read the data.
    void forget_errors() { ended_ = false; }

    // The error of a libtiff call that failed: the file cut short, or what
    // the call was for.
    [[noreturn]] void fail(const std::string& what_failed) const
    {
        if (ended_)
            throw EReadError("the file ends in its TIFF data");
        throw EUnsuitablePicture("TIFF image is not valid", what_failed);
    }

private:
    static TiffFile& self(thandle_t handle) { return *static_cast<TiffFile*>(handle); }

    static tmsize_t read(thandle_t handle, void* out, tmsize_t size)
    {
        TiffFile& file = self(handle);
        if (size < 0)
            return -1;
        const std::uint64_t left = file.position_ < file.bytes_.size() ? file.bytes_.size() - file.position_ : 0;
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, static_cast<std::uint64_t>(size)));
        if (count < static_cast<std::size_t>(size))
            file.ended_ = true;
        if (count > 0)
            std::memcpy(out, file.bytes_.data() + file.position_, count);
        file.position_ += count;
        return static_cast<tmsize_t>(count);
    }

    static tmsize_t write(thandle_t, void*, tmsize_t) { return -1; }

    // Any position is taken, past the end too: a read there comes back short.
    static toff_t seek(thandle_t handle, toff_t offset, int whence)
    {
        TiffFile& file = self(handle);
        switch (whence) {
        case SEEK_SET: file.position_ = offset; break;
        case SEEK_CUR: file.position_ += offset; break;
        case SEEK_END: file.position_ = file.bytes_.size() + offset; break;
        default: return static_cast<toff_t>(-1);
        }
        return file.position_;
    }

    static int close(thandle_t) { return 0; }
    static toff_t size(thandle_t handle) { return self(handle).bytes_.size(); }
    static int map(thandle_t, void**, toff_t*) { return 0; }
    static void unmap(thandle_t, void*, toff_t) {}

    // libtiff's errors go no further, to its handlers, which print: the
    // call that failed says what it was for, in the reader's words.
    static int on_error(TIFF*, void*, const char*, const char*, va_list) { return 1; }

    // libtiff's warnings are about tags the reader does not use or values it
    // mends itself; the picture it then gives is the one read.
    static int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

    FileBytes file_;
    std::span<const std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
    bool ended_ = false;
    TIFF* tiff_ = nullptr;
};

enum class Colour { gray, gray_inverted, rgb, palette };

// What the page's header says, checked: how its samples are stored and
// where they come from.
struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bits = 8;
    int samples = 1;            // per pixel, colour and extra ones
    int samples_per_plane = 1;  // all of them, or one in separate planes
    int planes = 1;
    int used_planes = 1;        // decoded: the colour ones, never alpha
    Colour colour = Colour::gray;
    int compression = COMPRESSION_NONE;
    Orientation orientation = Orientation::top_left;  // how the page is turned to be shown
    bool tiled = false;
    std::uint32_t tile_width = 0;
    std::uint32_t band_height = 0;  // a strip's rows, or a tile's
    std::size_t row_size = 0;       // bytes of one row of one plane
    std::size_t tile_size = 0;
    std::size_t tile_row_size = 0;
    // Palette entries scaled to 16 bits: 2^bits of them.
    std::vector<std::array<std::uint32_t, 3>> palette;
    int level_bits = 8;  // the precision of the levels: the samples', or the colour map's
};

const char* photometric_name(int photometric)
{
    switch (photometric) {
    case PHOTOMETRIC_SEPARATED: return "CMYK";
    case PHOTOMETRIC_YCBCR: return "YCbCr";
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB: return "CIE L*a*b*";
    case PHOTOMETRIC_LOGL:
    case PHOTOMETRIC_LOGLUV: return "LogLuv";
    case PHOTOMETRIC_MASK: return "transparency mask";
    case PHOTOMETRIC_CFA: return "colour filter array";
    default: return "unknown colour";
    }
}

// A compression as a message names it.
const char* compression_name(int compression)
{
    switch (compression) {
    case COMPRESSION_NONE: return "uncompressed";
    case COMPRESSION_LZW: return "LZW";
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return "deflate";
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return "JPEG";
    case COMPRESSION_PACKBITS: return "PackBits";
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return "CCITT";
    case COMPRESSION_LZMA: return "LZMA";
    case COMPRESSION_ZSTD: return "Zstandard";
    case COMPRESSION_WEBP: return "WebP";
    default: return "compressed";
    }
}

[[noreturn]] void refuse_kind(const std::string& kind)
{
    throw EUnsuitablePicture("TIFF image is " + kind
                             + "; gray of 1 to 16 bits, RGB of 8 or 16 bits and palette pictures of 1 to 8 bits are read");
}

std::string bits_text(int bits)
{
    return std::to_string(bits) + (bits == 1 ? " bit" : " bits");
}

template <typename T>
T field_or(TIFF* tiff, ttag_t tag, T otherwise)
{
    T value = otherwise;
    if (libtiff().TIFFGetFieldDefaulted(tiff, tag, &value) != 1)
        return otherwise;
    return value;
}

// What a tile, decoded as far as the picture needs it, may take beyond
// twice the rows of the picture it covers: room for the small pictures of
// large tiles that writers make.
constexpr std::uint64_t tile_slack = std::uint64_t{1} << 20;

void check_allocation(std::uint64_t bytes, const std::string& what)
{
    if (bytes > max_tiff_allocation)
        throw EUnsuitablePicture("TIFF image is over a memory limit",
                                 what + " of " + std::to_string(bytes) + " bytes, over the "
                                     + mebibytes(max_tiff_allocation) + " allowed at once");
}

void read_palette(TIFF* tiff, Layout& layout)
{
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (libtiff().TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) != 1 || red == nullptr)
        throw EUnsuitablePicture("TIFF image is not valid", "a palette picture without a colour map");
    const std::size_t entries = std::size_t{1} << layout.bits;
    // Some old writers stored 8-bit values in the 16-bit map: a map with no
    // entry above 255 is one of those.
    bool eight_bits = true;
    for (std::size_t i = 0; i < entries; ++i)
        eight_bits = eight_bits && red[i] < 256 && green[i] < 256 && blue[i] < 256;
    const std::uint32_t scale = eight_bits ? 257 : 1;
    layout.level_bits = eight_bits ? 8 : 16;
    layout.palette.resize(entries);
    for (std::size_t i = 0; i < entries; ++i)
        layout.palette[i] = {red[i] * scale, green[i] * scale, blue[i] * scale};
}

Layout read_layout(const TiffFile& file)
{
    TIFF* tiff = file.get();
    Layout layout;
    if (libtiff().TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width) != 1 || libtiff().TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height) != 1)
        file.fail("its page has no size");
    if (layout.width == 0 || layout.height == 0)
        throw EUnsuitablePicture("TIFF image is not valid", size_text(layout.width, layout.height) + " pixels");
    check_pixel_count("TIFF", layout.width, layout.height);

    const int bits = field_or<std::uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    const int samples = field_or<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    const int format = field_or<std::uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    const int compression = field_or<std::uint16_t>(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    layout.compression = compression;
    std::uint16_t photometric = 0;
    if (libtiff().TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 1)
        throw EUnsuitablePicture("TIFF image is not valid", "no photometric interpretation");
    // JPEG data is YCbCr as stored; libtiff's JPEG codec gives it as RGB.
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
        if (libtiff().TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) != 1)
            file.fail("its JPEG data cannot be read as RGB");
        photometric = PHOTOMETRIC_RGB;
    }
    if (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID)
        refuse_kind(std::string(format == SAMPLEFORMAT_IEEEFP ? "floating-point" : "signed") + ", " + bits_text(bits));

    if (samples < 1)
        throw EUnsuitablePicture("TIFF image is not valid", "no samples a pixel");
    layout.bits = bits;
    layout.level_bits = std::max(bits, 8);  // a palette's: its colour map's (read_palette)
    layout.samples = samples;
    const bool whole_bytes = bits == 8 || bits == 16;
    const bool packed = bits == 1 || bits == 2 || bits == 4;
    switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        if (!whole_bytes && !packed)
            refuse_kind("gray, " + bits_text(bits));
        if (packed && samples > 1)
            refuse_kind("gray, " + bits_text(bits) + ", " + std::to_string(samples) + " samples a pixel");
        layout.colour = photometric == PHOTOMETRIC_MINISWHITE ? Colour::gray_inverted : Colour::gray;
        break;
    case PHOTOMETRIC_RGB:
        if (!whole_bytes)
            refuse_kind("RGB, " + bits_text(bits));
        if (samples < 3)
            refuse_kind("RGB of " + std::to_string(samples) + (samples == 1 ? " sample" : " samples") + " a pixel");
        layout.colour = Colour::rgb;
        break;
    case PHOTOMETRIC_PALETTE:
        if (!packed && bits != 8)
            refuse_kind("palette, " + bits_text(bits));
        if (samples != 1)
            refuse_kind("palette of " + std::to_string(samples) + " samples a pixel");
        layout.colour = Colour::palette;
        read_palette(tiff, layout);
        break;
    default: refuse_kind(photometric_name(photometric));
    }

    const bool separate = samples > 1 && field_or<std::uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_SEPARATE;
    layout.planes = separate ? samples : 1;
    layout.samples_per_plane = separate ? 1 : samples;
    layout.used_planes = separate && layout.colour == Colour::rgb ? 3 : 1;
    // At most 2^24 pixels of 65535 samples of 16 bits: no overflow.
    const std::uint64_t row_bits = std::uint64_t{layout.width} * std::uint64_t(layout.samples_per_plane) * std::uint64_t(bits);
    layout.row_size = static_cast<std::size_t>((row_bits + 7) / 8);

    layout.orientation = orientation_of(field_or<std::uint16_t>(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT));
    layout.tiled = libtiff().TIFFIsTiled(tiff) != 0;
    if (layout.tiled) {
        std::uint32_t tile_height = 0;
        if (libtiff().TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &layout.tile_width) != 1 || libtiff().TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tile_height) != 1
            || layout.tile_width == 0 || tile_height == 0)
            throw EUnsuitablePicture("TIFF image is not valid", "tiles without a size");
        // Tiles after the first start within a row's bytes.
        if (layout.tile_width < layout.width && std::uint64_t{layout.tile_width} * std::uint64_t(layout.samples_per_plane) * std::uint64_t(bits) % 8 != 0)
            throw EUnsuitablePicture("TIFF image is not valid",
                                     "tiles of " + std::to_string(layout.tile_width) + " pixels that do not start on a byte");
        const std::uint64_t tile_row_bits = std::uint64_t{layout.tile_width} * std::uint64_t(layout.samples_per_plane) * std::uint64_t(bits);
        layout.tile_row_size = static_cast<std::size_t>((tile_row_bits + 7) / 8);
        layout.band_height = std::min(tile_height, layout.height);
        // A tile is decoded only as far as the picture needs it: its rows
        // past the picture's bottom never are (libtiff's predictors decode
        // whole rows). A tile far wider than the picture would still cost
        // rows of its own width, and is refused.
        const std::uint64_t tile_size = std::uint64_t{layout.tile_row_size} * layout.band_height;
        if (tile_size > 2 * std::uint64_t{layout.band_height} * layout.row_size + tile_slack)
            throw EUnsuitablePicture("TIFF image is over a memory limit",
                                     "tiles of " + size_text(layout.tile_width, tile_height) + " pixels on a picture of "
                                         + size_text(layout.width, layout.height));
        layout.tile_size = static_cast<std::size_t>(tile_size);
    } else {
        layout.band_height = std::clamp<std::uint32_t>(field_or<std::uint32_t>(tiff, TIFFTAG_ROWSPERSTRIP, layout.height), 1, layout.height);
    }
    check_allocation(std::uint64_t{layout.band_height} * layout.row_size * std::uint64_t(layout.used_planes),
                     layout.tiled ? "a row of tiles" : "a strip");
    return layout;
}

// The file's first page, decoded a band of rows at a time: a strip, or a
// row of tiles, of every plane.
class TiffPage {
public:
    TiffPage(Input& input, std::vector<std::string>& notes) : file_(input), layout_(read_layout(file_))
    {
        file_.forget_errors();
        const tdir_t pages = file_.count_pages();
        if (pages > 1)
            notes.push_back("first page of " + std::to_string(pages));
        band_.resize(std::size_t{layout_.band_height} * layout_.row_size * std::size_t(layout_.used_planes));
        if (layout_.tiled)
            tile_.resize(layout_.tile_size);
    }

    const Layout& layout() const { return layout_; }

    // Row y's bytes in each plane, the rows read in order from the top.
    std::array<const std::uint8_t*, 4> row(std::uint32_t y)
    {
        const std::uint32_t band = y / layout_.band_height;
        if (band != loaded_) {
            load(band);
            loaded_ = band;
        }
        std::array<const std::uint8_t*, 4> planes{};
        const std::size_t in_band = y % layout_.band_height;
        for (int p = 0; p < layout_.used_planes; ++p)
            planes[std::size_t(p)] = plane_rows(p) + in_band * layout_.row_size;
        return planes;
    }

private:
    std::uint8_t* plane_rows(int plane)
    {
        return band_.data() + std::size_t(plane) * layout_.band_height * layout_.row_size;
    }

    void load(std::uint32_t band)
    {
        const std::uint32_t top = band * layout_.band_height;
        const std::uint32_t rows = std::min(layout_.band_height, layout_.height - top);
        for (int plane = 0; plane < layout_.used_planes; ++plane) {
            if (layout_.tiled) {
                load_tiles(top, rows, plane);
                continue;
            }
            const std::size_t size = std::size_t{rows} * layout_.row_size;
            const std::uint32_t strip = libtiff().TIFFComputeStrip(file_.get(), top, std::uint16_t(plane));
            decode("strip", strip, plane_rows(plane), size, libtiff().TIFFReadEncodedStrip);
        }
    }

    // The first `size` bytes of strip or tile `index`, decoded into out.
    // libtiff takes the offsets a directory lacks as 0, the file's header:
    // such a strip is refused, not read from there.
    template <typename Read>
    void decode(const char* kind, std::uint32_t index, std::uint8_t* out, std::size_t size, Read read)
    {
        if (libtiff().TIFFGetStrileOffset(file_.get(), index) == 0)
            throw EUnsuitablePicture("TIFF image is not valid",
                                     std::string("its directory gives no place for ") + kind + " " + std::to_string(index));
        const tmsize_t got = read(file_.get(), index, out, static_cast<tmsize_t>(size));
        if (got < 0)
            file_.fail(std::string(kind) + " " + std::to_string(index) + " of its " + compression_name(layout_.compression)
                       + " data does not decode");
        if (static_cast<std::size_t>(got) < size)
            throw EUnsuitablePicture("TIFF image is not valid", std::string(kind) + " " + std::to_string(index) + " holds "
                                         + std::to_string(got) + " bytes of " + std::to_string(size));
    }

    void load_tiles(std::uint32_t top, std::uint32_t rows, int plane)
    {
        const Layout& l = layout_;
        std::uint8_t* out = plane_rows(plane);
        const std::uint64_t bits_per_pixel = std::uint64_t(l.samples_per_plane) * std::uint64_t(l.bits);
        for (std::uint64_t left = 0; left < l.width; left += l.tile_width) {
            const std::uint32_t tile = libtiff().TIFFComputeTile(file_.get(), std::uint32_t(left), top, 0, std::uint16_t(plane));
            const std::size_t start = static_cast<std::size_t>(left * bits_per_pixel / 8);
            const std::uint64_t pixels = std::min<std::uint64_t>(l.tile_width, l.width - left);
            const std::size_t count = std::min(static_cast<std::size_t>((pixels * bits_per_pixel + 7) / 8), l.row_size - start);
            // Decoded as far as the band's last row.
            decode("tile", tile, tile_.data(), std::size_t{rows} * l.tile_row_size, libtiff().TIFFReadEncodedTile);
            for (std::uint32_t r = 0; r < rows; ++r)
                std::memcpy(out + r * l.row_size + start, tile_.data() + r * l.tile_row_size, count);
        }
    }

    TiffFile file_;
    Layout layout_;
    Bytes band_;
    Bytes tile_;
    std::uint32_t loaded_ = ~std::uint32_t{0};
};

// Sample c of pixel x, scaled to 16 bits: a depth of d bits takes v to
// v * 65535 / (2^d - 1). 16-bit samples are in the machine's order, as
// libtiff hands them out.
std::uint32_t sample16(const Layout& l, const std::array<const std::uint8_t*, 4>& planes, std::size_t x, int c)
{
    const std::uint8_t* row = l.planes > 1 ? planes[std::size_t(c)] : planes[0];
    const std::size_t k = l.planes > 1 ? x : x * std::size_t(l.samples) + std::size_t(c);
    switch (l.bits) {
    case 16: {
        std::uint16_t value = 0;
        std::memcpy(&value, row + 2 * k, sizeof value);
        return value;
    }
    case 8: return sample16_of(row[k]);
    default: {
        const std::size_t bit = k * std::size_t(l.bits);
        const std::uint32_t value = row[bit / 8] >> (8 - l.bits - int(bit % 8)) & ((1u << l.bits) - 1);
        return value * (65535u / ((1u << l.bits) - 1));
    }
    }
}

std::uint32_t palette_index(const Layout& l, const std::uint8_t* row, std::size_t x)
{
    if (l.bits == 8)
        return row[x];
    const std::size_t bit = x * std::size_t(l.bits);
    return row[bit / 8] >> (8 - l.bits - int(bit % 8)) & ((1u << l.bits) - 1);
}

// A pixel's red, green and blue at 16 bits.
std::array<std::uint32_t, 3> rgb16(const Layout& l, const std::array<const std::uint8_t*, 4>& planes, std::size_t x)
{
    switch (l.colour) {
    case Colour::palette: return l.palette[palette_index(l, planes[0], x)];
    case Colour::rgb: return {sample16(l, planes, x, 0), sample16(l, planes, x, 1), sample16(l, planes, x, 2)};
    case Colour::gray: {
        const std::uint32_t gray = sample16(l, planes, x, 0);
        return {gray, gray, gray};
    }
    case Colour::gray_inverted: break;
    }
    const std::uint32_t gray = 65535 - sample16(l, planes, x, 0);
    return {gray, gray, gray};
}

std::uint32_t opaque(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

// One row as 0xFFRRGGBB. Interleaved 8-bit colour and gray and 16-bit gray,
// the common cases, are taken straight; everything else through rgb16.
void pixel_row(const Layout& l, const std::array<const std::uint8_t*, 4>& planes, std::uint32_t* out)
{
    const std::uint8_t* row = planes[0];
    const auto step = std::size_t(l.samples);
    if (l.bits == 8 && l.planes == 1 && l.colour == Colour::rgb) {
        for (std::size_t x = 0; x < l.width; ++x, row += step)
            out[x] = opaque(row[0], row[1], row[2]);
        return;
    }
    if (l.bits == 8 && l.planes == 1 && (l.colour == Colour::gray || l.colour == Colour::gray_inverted)) {
        const std::uint32_t flip = l.colour == Colour::gray_inverted ? 0xFF : 0;
        for (std::size_t x = 0; x < l.width; ++x, row += step)
            out[x] = 0xFF000000u | ((row[0] ^ flip) * 0x010101u);
        return;
    }
    if (l.bits == 16 && l.planes == 1 && (l.colour == Colour::gray || l.colour == Colour::gray_inverted)) {
        const std::uint32_t flip = l.colour == Colour::gray_inverted ? 0xFF : 0;
        for (std::size_t x = 0; x < l.width; ++x, row += 2 * step) {
            std::uint16_t sample = 0;
            std::memcpy(&sample, row, sizeof sample);
            out[x] = 0xFF000000u | (((sample >> 8) ^ flip) * 0x010101u);
        }
        return;
    }
    for (std::size_t x = 0; x < l.width; ++x) {
        const auto [red, green, blue] = rgb16(l, planes, x);
        out[x] = opaque(red >> 8, green >> 8, blue >> 8);
    }
}

// One row as levels. Interleaved 8-bit colour and 16-bit gray, the common
// cases, are taken straight; everything else through rgb16.
void luma_row(const Layout& l, const std::array<const std::uint8_t*, 4>& planes, std::span<std::uint32_t> out)
{
    const std::uint8_t* row = planes[0];
    const auto step = std::size_t(l.samples);
    const bool gray = l.colour == Colour::gray || l.colour == Colour::gray_inverted;
    const std::uint32_t flip = l.colour == Colour::gray_inverted ? 0xFFFF : 0;
    if (l.planes == 1 && l.bits == 8 && l.colour == Colour::rgb) {
        for (std::size_t x = 0; x < out.size(); ++x, row += step)
            out[x] = luma8(row[0], row[1], row[2]);
        return;
    }
    if (l.planes == 1 && l.bits == 8 && gray) {
        for (std::size_t x = 0; x < out.size(); ++x, row += step)
            out[x] = luma_scale * (sample16_of(row[0]) ^ flip);
        return;
    }
    if (l.planes == 1 && l.bits == 16 && gray) {
        for (std::size_t x = 0; x < out.size(); ++x, row += 2 * step) {
            std::uint16_t sample = 0;
            std::memcpy(&sample, row, sizeof sample);
            out[x] = luma_scale * (sample ^ flip);
        }
        return;
    }
    for (std::size_t x = 0; x < out.size(); ++x) {
        const auto [red, green, blue] = rgb16(l, planes, x);
        out[x] = l.colour == Colour::rgb || l.colour == Colour::palette ? luma(red, green, blue) : luma_scale * red;
    }
}

class TiffLumaRows : public LumaRows {
public:
    TiffLumaRows(Input& input, std::vector<std::string>& notes) : page_(input, notes) {}

    int width() const override { return int(page_.layout().width); }
    int height() const override { return int(page_.layout().height); }
    Orientation orientation() const { return page_.layout().orientation; }
    int bits() const override { return page_.layout().level_bits; }
    void read(std::span<std::uint32_t> row) override { luma_row(page_.layout(), page_.row(next_++), row); }

private:
    TiffPage page_;
    std::uint32_t next_ = 0;
};

} // namespace

bool has_tiff_signature(std::span<const std::uint8_t> start)
{
    static constexpr std::array<std::array<std::uint8_t, 4>, 4> signatures{{
        {'I', 'I', 42, 0}, {'M', 'M', 0, 42},  // classic TIFF
        {'I', 'I', 43, 0}, {'M', 'M', 0, 43},  // BigTIFF
    }};
    return start.size() >= 4 && std::any_of(signatures.begin(), signatures.end(), [&](const auto& signature) {
               return std::equal(signature.begin(), signature.end(), start.begin());
           });
}

Raster read_tiff(Input& input, std::vector<std::string>& notes)
{
    TiffPage page(input, notes);
    const Layout& l = page.layout();
    auto picture = Raster::unset(int(l.width), int(l.height));
    for (std::uint32_t y = 0; y < l.height; ++y)
        pixel_row(l, page.row(y), picture.row(int(y)));
    return oriented(std::move(picture), l.orientation);
}

std::unique_ptr<LumaRows> tiff_luma_rows(Input& input, std::vector<std::string>& notes)
{
    auto rows = std::make_unique<TiffLumaRows>(input, notes);
    const Orientation orientation = rows->orientation();
    return oriented_rows(std::move(rows), orientation);
}

} // namespace picture
