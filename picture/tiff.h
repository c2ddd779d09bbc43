// TIFF pictures through libtiff: gray of 1 to 16 bits (min-is-white turned
// over), RGB and RGBA of 8 or 16 bits, palette of 1 to 8 bits, in strips or
// tiles, interleaved or in separate planes, of every compression libtiff
// reads (JPEG ones as RGB), turned as its Orientation tag says
// (orientation.h). A file of several pages gives its first.
//
// libtiff seeks anywhere in a file, and an Input only reads forward, so the
// file is read into memory first, up to max_tiff_file_size. Each file is
// opened with its own error handler and a cap on what libtiff allocates at
// once, so that files read on many threads at once each report their own
// error and nothing of libtiff's reaches the standard error. libtiff is
// loaded on the first TIFF read (reader_library.h): when it cannot be, the
// readers throw EUnsuitablePicture naming it.
#pragma once

#include "picture/raster.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace picture {

class Input;
class LumaRows;

// The most of a TIFF file that is read into memory: twice the largest
// uncompressed first page the pixel limit lets through (16-bit RGBA), so
// that a second page of the same size still fits.
inline constexpr std::uint64_t max_tiff_file_size = std::uint64_t{256} << 20;
// The most libtiff, or the reader for its rows or tiles, allocates at once.
inline constexpr std::size_t max_tiff_allocation = std::size_t{256} << 20;

// Whether the bytes start like a TIFF file, classic or BigTIFF, of either
// byte order; 4 bytes are enough.
bool has_tiff_signature(std::span<const std::uint8_t> start);

// Reads a TIFF's first page as opaque pixels 0xFFRRGGBB: 16-bit samples cut
// to their high byte, alpha dropped. A note for the caller to show, which
// names no file, is added for a file of several pages ("first page of 3").
// Throws EUnsuitablePicture with the reason when the file is over
// max_tiff_file_size, its page is larger than picture::max_pixels (checked on
// its header, before anything that size is allocated), is of a kind that
// is not read or does not decode, has tiles far wider than itself, or a
// strip or tile whose place its directory does not give (libtiff would
// read it from the header); EReadError when the input ends before the
// page's data does or cannot be read. Memory follows the page: a tile is
// decoded only as far down as the page needs it.
Raster read_tiff(Input& input, std::vector<std::string>& notes);

// The same page's levels (depth_map.h) a row at a time, 16-bit samples kept
// whole: the file in memory and one band of rows (a strip, or a row of
// tiles) decoded at a time; a page its Orientation tag turns is held whole
// as levels, 4 bytes a pixel (orientation.h). Notes and errors as
// read_tiff's; the header's are thrown here, the data's by the rows' read.
std::unique_ptr<LumaRows> tiff_luma_rows(Input& input, std::vector<std::string>& notes);

} // namespace picture
