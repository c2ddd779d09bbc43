/*
 * Writes TIFF and GIF files from given samples and colour indices with libtiff and giflib, and
 * edits fields of a finished TIFF. TIFF pages go through a file in a temporary folder, closed
 * before it is read back, while a callback appends GIF data straight to a byte vector. The editing
 * functions read the first directory by hand and change the bytes in place, so tags can be made to
 * disagree with the data they describe. Failures in the checked library calls become exceptions,
 * and small owner types release the library handles when one is thrown.
 */
#include "picture_writers.h"

#include <gif_lib.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace testing_support {
namespace {

// Owns the handle through a unique_ptr, so the file is closed even when a page throws halfway. A
// null handle never reaches it, as unique_ptr skips its deleter then.
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

void check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error("libtiff could not write " + what);
}

// The bits of a row rounded up to whole bytes: 3 pixels of one 4-bit sample are 12 bits, so 2
// bytes.
std::size_t row_size(const TiffPageFields& page, int samples)
{
    return (std::size_t(page.width) * std::size_t(samples) * std::size_t(page.bits) + 7) / 8;
}

// One plane's rows out of the interleaved ones (whole-byte samples only).
Bytes plane_rows(const TiffPageFields& page, int plane)
{
    const std::size_t bytes = std::size_t(page.bits) / 8;
    const std::size_t pixels = std::size_t(page.width) * page.height;
    Bytes out(pixels * bytes);
    // Sample `plane` of pixel i starts at (i * samples + plane) * bytes: with three 16-bit
    // samples, plane 1 of pixel 2 is at (2 * 3 + 1) * 2 = 14. Whole-byte samples leave no row
    // padding to step over.
    for (std::size_t i = 0; i < pixels; ++i)
        std::memcpy(out.data() + i * bytes, page.rows.data() + (i * std::size_t(page.samples) + std::size_t(plane)) * bytes, bytes);
    return out;
}

// Sets the tags first, because libtiff lays out strips and tiles from them, then writes the data
// plane by plane and closes the directory.
void write_page(TIFF* tiff, const TiffPageFields& page)
{
    const int planes = page.separate_planes ? page.samples : 1;
    const int samples_per_plane = page.separate_planes ? 1 : page.samples;
    // The copies below compute offsets into the rows without further checks, so the size must
    // match exactly.
    if (page.rows.size() != row_size(page, page.samples) * page.height)
        throw std::invalid_argument("the rows do not fit the TIFF page");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, page.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, page.samples);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, page.sample_format);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, page.compression);
    // JPEGCOLORMODE_RGB lets libtiff take RGB rows and convert them to YCbCr itself. The JPEG tags
    // exist only once the compression is set, so that call has to come before these.
    if (page.compression == COMPRESSION_JPEG && page.photometric == PHOTOMETRIC_RGB) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 95);
    } else {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, page.photometric);
    }
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, page.separate_planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (page.orientation != 0)
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, page.orientation);
    const int colour_samples = page.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    // Samples past the colour ones must be declared: RGB with 4 samples has 4 - 3 = 1 extra, gray
    // with 2 also has 1.
    if (page.samples > colour_samples) {
        const std::vector<std::uint16_t> extra(std::size_t(page.samples - colour_samples), EXTRASAMPLE_UNASSALPHA);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, std::uint16_t(extra.size()), extra.data());
    }
    // libtiff takes three separate arrays and copies 2^bits values from each, so the bit depth
    // must be set already and the map must have that many entries.
    if (!page.colour_map.empty()) {
        std::vector<std::uint16_t> red, green, blue;
        for (const auto& entry : page.colour_map) {
            red.push_back(entry[0]);
            green.push_back(entry[1]);
            blue.push_back(entry[2]);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    const std::size_t plane_row = row_size(page, samples_per_plane);
    std::vector<Bytes> plane_data;
    // A single plane uses the rows as they are, which also covers separate planes with just one
    // sample.
    for (int p = 0; p < planes; ++p)
        plane_data.push_back(planes == 1 ? page.rows : plane_rows(page, p));

    if (page.tile_width > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, page.tile_width);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, page.tile_height);
        const std::size_t tile_row = (std::size_t(page.tile_width) * std::size_t(samples_per_plane) * std::size_t(page.bits) + 7) / 8;
        for (int p = 0; p < planes; ++p) {
            for (std::uint32_t top = 0; top < page.height; top += page.tile_height) {
                for (std::uint32_t left = 0; left < page.width; left += page.tile_width) {
                    // Tiles are stored at full size, so those crossing the right or bottom edge
                    // keep zeros there: a page 20 wide in 16-wide tiles has 4 picture columns in
                    // its second tile and 12 of padding.
                    Bytes tile(tile_row * page.tile_height, 0);
                    // Tile widths are multiples of 16, so `left` falls on a whole byte at any bit
                    // depth: at 1 bit, left = 16 gives byte 2.
                    const std::size_t start = std::size_t(left) * std::size_t(samples_per_plane) * std::size_t(page.bits) / 8;
                    // Stops the copy at the end of the row: 20 gray bytes with start 16 leave
                    // min(16, 4) = 4.
                    const std::size_t count = std::min(tile_row, plane_row - start);
                    for (std::uint32_t r = 0; r < page.tile_height && top + r < page.height; ++r)
                        std::memcpy(tile.data() + r * tile_row, plane_data[std::size_t(p)].data() + (top + r) * plane_row + start, count);
                    // The plane is part of the tile's number, since separate planes have their own
                    // tiles.
                    const std::uint32_t index = TIFFComputeTile(tiff, left, top, 0, std::uint16_t(p));
                    check(TIFFWriteEncodedTile(tiff, index, tile.data(), tmsize_t(tile.size())) >= 0, "a tile");
                }
            }
        }
    } else {
        // libtiff's default depends on the row size, so it is asked for only after the size and
        // sample tags are set.
        const std::uint32_t rows_per_strip = page.rows_per_strip > 0 ? page.rows_per_strip : TIFFDefaultStripSize(tiff, 0);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows_per_strip);
        for (int p = 0; p < planes; ++p) {
            for (std::uint32_t top = 0; top < page.height; top += rows_per_strip) {
                // The last strip may be shorter: 10 rows at 4 a strip are written as 4, 4 and 2.
                const std::uint32_t rows = std::min(rows_per_strip, page.height - top);
                const std::uint32_t strip = TIFFComputeStrip(tiff, top, std::uint16_t(p));
                check(TIFFWriteEncodedStrip(tiff, strip, plane_data[std::size_t(p)].data() + top * plane_row,
                                            tmsize_t(rows * plane_row)) >= 0,
                      "a strip");
            }
        }
    }
    // Ends this page and leaves the handle with a fresh directory, so the next call can set its
    // tags from the start.
    check(TIFFWriteDirectory(tiff) == 1, "a page");
}

// Returns null for an empty list, which giflib takes as no palette; otherwise the caller owns the
// map.
ColorMapObject* gif_palette(const std::vector<std::uint32_t>& colours)
{
    if (colours.empty())
        return nullptr;
    // GifMakeMapObject accepts only powers of two: 1 colour gives a size of 2, and 5 colours give
    // 8.
    int size = 2;
    while (size < int(colours.size()))
        size *= 2;
    std::vector<GifColorType> entries(std::size_t(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i)
        entries[i] = {GifByteType(colours[i] >> 16), GifByteType(colours[i] >> 8), GifByteType(colours[i])};
    ColorMapObject* map = GifMakeMapObject(size, entries.data());
    if (map == nullptr)
        throw std::bad_alloc();
    return map;
}

// giflib copies the palettes it is handed, so these stay ours to free.
struct PaletteFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using Palette = std::unique_ptr<ColorMapObject, PaletteFree>;

// giflib's write callback: UserData is the vector given to EGifOpen, and returning the full length
// reports success.
int append(GifFileType* gif, const GifByteType* data, int length)
{
    auto* bytes = static_cast<Bytes*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
}

void check_gif(int result, GifFileType* gif)
{
    if (result == GIF_ERROR)
        throw std::runtime_error(std::string("giflib could not write: ") + GifErrorString(gif->Error));
}

} // namespace

Bytes tiff_bytes(const std::vector<TiffPageFields>& pages, bool big_endian)
{
    const TempFolder folder;
    const std::string path = folder.file("written.tif");
    {
        // In libtiff's modes, b and l after the w choose big- or little-endian order. The
        // enclosing scope closes the file before it is read back.
        const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(path.c_str(), big_endian ? "wb" : "wl"));
        check(tiff != nullptr, path);
        for (const auto& page : pages)
            write_page(tiff.get(), page);
    }
    return read_bytes(path);
}

void set_tiff_field(Bytes& file, std::uint16_t tag, std::uint32_t value)
{
    // Reads go through at(), so an offset past the end throws std::out_of_range.
    const auto u16 = [&](std::size_t at) { return std::uint16_t(file.at(at) | file.at(at + 1) << 8); };
    const auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
    if (file.size() < 8 || file[0] != 'I' || file[2] != 42)
        throw std::runtime_error("not a little-endian classic TIFF");
    const std::size_t directory = u32(4);
    const std::size_t entries = u16(directory);
    for (std::size_t i = 0; i < entries; ++i) {
        // The directory is a 2-byte count followed by 12-byte entries of tag (2), type (2), value
        // count (4) and value (4). With the directory at 8, the second entry is at 8 + 2 + 12 =
        // 22.
        const std::size_t entry = directory + 2 + 12 * i;
        if (u16(entry) != tag)
            continue;
        if (u32(entry + 4) != 1)
            throw std::runtime_error("the TIFF field has more than one value");
        const std::uint16_t type = u16(entry + 2);
        // A SHORT fills the first two bytes of the value field, so only the low 16 bits of the
        // value are kept; other types get all four bytes.
        if (type == TIFF_SHORT) {
            file.at(entry + 8) = std::uint8_t(value);
            file.at(entry + 9) = std::uint8_t(value >> 8);
        } else {
            for (int k = 0; k < 4; ++k)
                file.at(entry + 8 + std::size_t(k)) = std::uint8_t(value >> (8 * k));
        }
        return;
    }
    throw std::runtime_error("the TIFF page has no field " + std::to_string(tag));
}

void shorten_tiff_field(Bytes& file, std::uint16_t tag, std::uint32_t count)
{
    const auto u16 = [&](std::size_t at) { return std::uint16_t(file.at(at) | file.at(at + 1) << 8); };
    const auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
    if (file.size() < 8 || file[0] != 'I' || file[2] != 42)
        throw std::runtime_error("not a little-endian classic TIFF");
    const std::size_t directory = u32(4);
    for (std::size_t i = 0; i < u16(directory); ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (u16(entry) != tag)
            continue;
        const std::size_t size = u16(entry + 2) == TIFF_SHORT ? 2 : 4;
        const std::uint32_t had = u32(entry + 4);
        if (count > had)
            throw std::runtime_error("the TIFF field has fewer values");
        // Values of more than 4 bytes in total live elsewhere, with their offset in the field; 4
        // bytes or fewer are the field itself. Cutting 3 SHORTs (6 bytes) to 2 crosses that limit,
        // so the values replace the offset. Otherwise changing the count is enough.
        if (had * size > 4 && count * size <= 4) {
            const std::size_t values = u32(entry + 8);
            std::copy_n(file.begin() + std::ptrdiff_t(values), count * size, file.begin() + std::ptrdiff_t(entry + 8));
        }
        for (int k = 0; k < 4; ++k)
            file.at(entry + 4 + std::size_t(k)) = std::uint8_t(count >> (8 * k));
        return;
    }
    throw std::runtime_error("the TIFF page has no field " + std::to_string(tag));
}

Bytes gray_tiff_in_a_larger_tile(std::uint32_t width, std::uint32_t height, std::uint32_t tile_width, std::uint32_t tile_height,
                                 std::uint8_t (*gray)(std::uint32_t x, std::uint32_t y))
{
    TiffPageFields page;
    page.width = tile_width;
    page.height = height;
    page.compression = COMPRESSION_ADOBE_DEFLATE;
    page.tile_width = tile_width;
    // libtiff wants tile sides in multiples of 16, so a height of 20 becomes (20 + 15) / 16 * 16 =
    // 32, and one tile covers the page.
    page.tile_height = (height + 15) / 16 * 16;
    page.rows.assign(std::size_t{tile_width} * height, 0);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            page.rows[std::size_t{y} * tile_width + x] = gray(x, y);
    Bytes file = tiff_bytes({page});
    // Only the tags change here; the compressed tile keeps the rows it was written with.
    set_tiff_field(file, TIFFTAG_IMAGEWIDTH, width);
    set_tiff_field(file, TIFFTAG_TILELENGTH, tile_height);
    return file;
}

Bytes gif_bytes(const GifFields& fields)
{
    Bytes bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, append, &error);
    if (gif == nullptr)
        throw std::runtime_error("giflib could not open a GIF");
    // Closes the handle when a check throws. It is declared after `bytes`, so the vector still
    // exists if closing writes to it.
    struct Closer {
        GifFileType* gif;
        ~Closer()
        {
            int ignored = 0;
            if (gif != nullptr)
                EGifCloseFile(gif, &ignored);
        }
    } closer{gif};
    // Graphics control extensions need GIF89a, and the version goes out with the screen
    // descriptor, so it is chosen first.
    EGifSetGifVersion(gif, true);
    const Palette global(gif_palette(fields.palette));
    check_gif(EGifPutScreenDesc(gif, fields.width, fields.height, 8, fields.background, global.get()), gif);
    for (const auto& frame : fields.frames) {
        // The extension applies to the image that follows it, so it precedes the image descriptor.
        if (frame.transparent >= 0) {
            GraphicsControlBlock control{};
            control.DisposalMode = DISPOSAL_UNSPECIFIED;
            control.TransparentColor = frame.transparent;
            GifByteType extension[4];
            const std::size_t length = EGifGCBToExtension(&control, extension);
            check_gif(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension), gif);
        }
        const Palette local(gif_palette(frame.palette));
        // giflib 5.2 forgets the last frame's palette, without freeing it,
        // when a frame has none of its own.
        if (!local && gif->Image.ColorMap != nullptr) {
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
        check_gif(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, local.get()), gif);
        // EGifPutLine takes a pointer it may write through, so each row is copied out of the const
        // frame, whose indices must number width x height.
        Bytes line(std::size_t(frame.width));
        const auto put_row = [&](int y) {
            std::copy_n(frame.indices.begin() + std::ptrdiff_t(y) * frame.width, frame.width, line.begin());
            check_gif(EGifPutLine(gif, line.data(), frame.width), gif);
        };
        if (frame.interlaced) {
            // giflib stores lines in the order given, so the four passes are made here: 10 rows go
            // out as 0 8, 4, 2 6, 1 3 5 7 9.
            for (const auto& [first, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
                for (int y = first; y < frame.height; y += step)
                    put_row(y);
            }
        } else {
            for (int y = 0; y < frame.height; ++y)
                put_row(y);
        }
    }
    // Cleared first, so that the destructor does not close the handle a second time if the next
    // line throws.
    closer.gif = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        throw std::runtime_error(std::string("giflib could not finish a GIF: ") + GifErrorString(error));
    return bytes;
}

} // namespace testing_support
