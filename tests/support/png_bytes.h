// PNG files built chunk by chunk for the tests, with zlib and nothing of the
// program's own PNG code: any colour type and depth, and headers that lie;
// and the other way, PNG files taken apart and decoded with zlib alone.
#pragma once

#include "temp_folder.h"

#include "picture/raster.h"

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

// A chunk of a PNG file: its four-letter type, its data and, in a file taken
// apart, the CRC stored behind it (a file built here gets the right one).
struct PngChunk {
    std::string type;
    Bytes data;
    std::uint32_t stored_crc = 0;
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

// The chunks after the signature, in order. Throws std::runtime_error when
// the signature is wrong or a chunk runs past the end.
std::vector<PngChunk> png_chunks(const Bytes& file);

// zlib's CRC-32 of a chunk's type and data, which its stored CRC must equal.
std::uint32_t png_chunk_crc(const PngChunk& chunk);

// An 8-bit RGB PNG decoded with zlib's inflate (which checks the stream's
// Adler-32) and the format's five row filters, as opaque 0xFFRRGGBB pixels.
// Throws std::runtime_error for anything else, a wrong CRC or a stream
// that does not inflate to exactly the rows.
picture::Raster decode_rgb_png(const Bytes& file);

} // namespace testing_support
