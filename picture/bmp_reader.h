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
// pixels of the largest picture allowed (picture::max_pixels), never returns a
// pixel it did not set, and holds no more than the picture and a buffer.
Raster read_bmp(Input& input);
// The same for a BMP held in memory.
Raster decode_bmp(std::span<const std::uint8_t> bytes);

// The file header's and the bitmap header's fields as a file stores them,
// before any of them is checked: the 16-bit sizes of the 12-byte header as
// well as the 32-bit ones of the longer headers.
struct BmpHeader {
    std::uint64_t pixel_offset = 0;
    std::uint32_t header_size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: top row first
    std::uint16_t planes = 0;
    std::uint16_t bits_per_pixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t colours_used = 0;
};

// Parses the headers at the start of the bytes as read_bmp does. Throws as
// read_bmp for no signature, an unknown header size or bytes that end first.
BmpHeader parse_bmp_header(std::span<const std::uint8_t> bytes);

} // namespace picture
