// The PNG writer: 8-bit RGB without alpha, every row behind filter byte 0
// (none), the rows packed a band at a time and handed to the deflater as
// they are made, into one IDAT chunk. The container around it is written
// here from the format's own fields.
#pragma once

#include "picture/raster.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace picture {

// The bytes the deflate stream holds: for each row from the top, its filter
// byte (0) and then red, green and blue of each pixel.
std::size_t png_scanlines_size(const Raster& picture);

// Fills out, png_scanlines_size(picture) bytes, with those rows; throws
// EWriteError for a buffer of another size.
void fill_png_scanlines(const Raster& picture, std::span<std::uint8_t> out);

// The picture as a whole PNG file. Throws EWriteError for an empty picture,
// which PNG cannot hold, or one too large for the format's chunk sizes.
// Each thread keeps a band of rows' buffer and the deflate's state of its
// last picture for the next one (about half a megabyte); no copy of the whole
// picture's rows is made. The same picture always gives the same bytes.
std::vector<std::uint8_t> encode_png(const Raster& picture);

} // namespace picture
