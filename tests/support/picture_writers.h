// TIFF and GIF files for the tests, written by libtiff and giflib from the
// samples and indices given, and small changes to a written TIFF's fields
// for the files that lie.
#pragma once

#include "temp_folder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct TiffPageFields {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int bits = 8;
    int samples = 1;       // per pixel; past the colour ones, unassociated alpha
    int photometric = 1;   // libtiff's PHOTOMETRIC_*: 0 min-is-white, 1 min-is-black, 2 RGB, 3 palette
    int sample_format = 1; // 1 unsigned, 2 signed, 3 floating point
    // The samples row by row from the top, interleaved, rows padded to a
    // byte; 16-bit samples in the machine's order, as libtiff takes them.
    Bytes rows;
    std::vector<std::array<std::uint16_t, 3>> colour_map;  // 2^bits entries, for a palette
    // libtiff's COMPRESSION_*: 1 none, 5 LZW, 7 JPEG, 8 deflate. RGB pages in
    // JPEG are stored as YCbCr, as JPEG in TIFF is.
    int compression = 1;
    std::uint32_t rows_per_strip = 0;  // 0: libtiff's choice
    std::uint32_t tile_width = 0;      // tiles of this size when set (multiples of 16)
    std::uint32_t tile_height = 0;
    bool separate_planes = false;      // each sample in a plane of its own
    int orientation = 0;               // the Orientation tag, 1 to 8, when set
};

// A TIFF file of these pages, little-endian unless big_endian.
Bytes tiff_bytes(const std::vector<TiffPageFields>& pages, bool big_endian = false);

// The first page's field `tag` (a SHORT or LONG with one value), set to
// value in place; throws std::runtime_error when the page lacks it. The
// file must be little-endian classic TIFF.
void set_tiff_field(Bytes& file, std::uint16_t tag, std::uint32_t value);

// The first page's field `tag`, an array of SHORT or LONG values, cut to its
// first `count` values, which are moved into the field itself when they fit
// there; throws std::runtime_error as set_tiff_field does.
void shorten_tiff_field(Bytes& file, std::uint16_t tag, std::uint32_t count);

// A page of `width` x `height` 8-bit gray pixels in one deflate tile of
// tile_width x tile_height, larger than the picture: written as the top
// left of a picture of the tile's width, its sides then set to the
// picture's. Pixel (x, y) is gray(x, y).
Bytes gray_tiff_in_a_larger_tile(std::uint32_t width, std::uint32_t height, std::uint32_t tile_width, std::uint32_t tile_height,
                                 std::uint8_t (*gray)(std::uint32_t x, std::uint32_t y));

struct GifFrameFields {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    Bytes indices;                         // width x height, rows in order from the top
    std::vector<std::uint32_t> palette;    // 0xRRGGBB; empty: the global one
    bool interlaced = false;               // stored in the four passes
    int transparent = -1;                  // the transparent index, if any
};

struct GifFields {
    int width = 1;
    int height = 1;
    std::vector<std::uint32_t> palette;  // the global one, 0xRRGGBB; may be empty
    int background = 0;                  // an index of the global palette
    std::vector<GifFrameFields> frames;
};

// Palettes are padded with black to a power of two, as GIF needs.
Bytes gif_bytes(const GifFields& fields);

} // namespace testing_support
