// The BMP writer: an uncompressed 32-bit BMP, bottom row first. The rows go
// out as they lie in the picture, since a pixel's bytes in memory are those
// the file stores.
#pragma once

#include "picture/raster.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace picture {

inline constexpr std::size_t bmp_headers_size = 14 + 40;

// A picture's file as the pieces to write in order: the headers, then each
// row straight from the picture, bottom row first. An empty picture gives
// no bytes at all, which saved makes a zero-length file that loads back as
// an empty picture.
class BmpPieces {
public:
    // Throws EWriteError when the picture is too large for the format's
    // 32-bit size fields.
    explicit BmpPieces(const Raster& picture);
    BmpPieces(const BmpPieces&) = delete;
    BmpPieces& operator=(const BmpPieces&) = delete;

    const std::vector<std::span<const std::uint8_t>>& pieces() const { return pieces_; }
    std::uint64_t size() const { return size_; }

private:
    std::array<std::uint8_t, bmp_headers_size> headers_{};
    std::vector<std::span<const std::uint8_t>> pieces_;
    std::uint64_t size_ = 0;
};

// Where row y of a width x height picture's file begins: the rows follow
// the headers, bottom row first, four bytes a pixel and no padding. Rows y
// down to y - n + 1 then lie one after the other from there.
std::uint64_t bmp_row_offset(int width, int height, int y);

// The whole file in memory.
std::vector<std::uint8_t> encode_bmp(const Raster& picture);

} // namespace picture
