// The BMP reader: headers, colour masks and palette first, then the plain
// rows or the runs, reading only the bytes the headers call for.
#pragma once

#include "picture/raster.h"

#include <cstdint>
#include <span>

namespace picture {

class Input;

// Reads one BMP from the input's current position. An input that holds no
// byte at all gives the empty picture. Throws EInvalidGraphic when the file
// is no bitmap this reader takes and EReadError when it ends too early or
// cannot be read; never reads more than the headers, the palette and the
// pixels of the largest picture allowed (bmp::max_pixels), never returns a
// pixel it did not set, and holds no more than the picture and a buffer.
Raster read_bmp(Input& input);
// The same for a BMP held in memory.
Raster decode_bmp(std::span<const std::uint8_t> bytes);

} // namespace picture
