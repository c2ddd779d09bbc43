// PNG files built chunk by chunk for the tests, with zlib and nothing of the
// program's own PNG code: any colour type and depth, and headers that lie.
#pragma once

#include "temp_folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct PngFields {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int bit_depth = 8;
    int colour_type = 0;  // 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGB + alpha
    // The rows as stored, without their filter bytes (each row is written
    // with filter 0); 16-bit samples high byte first.
    Bytes rows;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB, for colour type 3
    bool interlaced = false;  // stored in Adam7's seven passes
};

Bytes png_bytes(const PngFields& fields);

// A gray PNG of the depth map's picture, rows from the top, with 8 or 16
// bits a sample; with 16 bits the low byte of each sample is low_byte.
Bytes gray_png(const std::vector<std::uint8_t>& levels, std::uint32_t width, std::uint32_t height, int bit_depth,
               std::uint8_t low_byte = 0);

} // namespace testing_support
