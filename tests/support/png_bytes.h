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
};

Bytes png_bytes(const PngFields& fields);

// A chunk other than the picture's own: its four-letter type and its data.
struct PngChunk {
    std::string type;
    Bytes data;
};

// The same PNG with the chunks written in order after the header, before
// the palette and the pixels.
Bytes png_bytes(const PngFields& fields, const std::vector<PngChunk>& metadata);

// Bytes deflated into a zlib stream at the level (0 stores them), as the
// compressed text and profile chunks hold them.
Bytes zlib_compressed(const Bytes& bytes, int level = 9);

// A gray PNG of the depth map's picture, rows from the top, with 8 or 16
// bits a sample; with 16 bits the low byte of each sample is low_byte.
Bytes gray_png(const std::vector<std::uint8_t>& levels, std::uint32_t width, std::uint32_t height, int bit_depth,
               std::uint8_t low_byte = 0);

} // namespace testing_support
