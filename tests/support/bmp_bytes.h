// BMP files built byte by byte for the tests: the header fields as given,
// so that any of them can be made wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

struct BmpFields {
    std::uint32_t header_size = 40;
    std::int32_t width = 1;     // written as 16 bits with the 12-byte header
    std::int32_t height = 1;    // negative: top row first
    std::uint16_t planes = 1;
    std::uint16_t bits_per_pixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t colours_used = 0;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB; 3 bytes each with the 12-byte header
    std::vector<std::uint32_t> masks;    // after a 40-byte header, inside a longer one
    Bytes pixels;
    std::optional<std::uint32_t> pixel_offset;  // default: right after the palette
};

Bytes bmp_bytes(const BmpFields& fields);

// Rows as stored, first stored row first, each padded to 4 bytes. Values are
// palette indices for 1, 4 and 8 bits, 0xRRGGBB for 24, the raw pixel for
// 16 and 32.
Bytes stored_rows(const std::vector<std::vector<std::uint32_t>>& rows, int bits_per_pixel);

// Little-endian integers, for building run-length data and odd headers.
void put_u16(Bytes& out, std::uint32_t value);
void put_u32(Bytes& out, std::uint32_t value);

} // namespace testing_support
