// Facts of the BMP file format as the picture reader and writer use them,
// and the checked size arithmetic on numbers read from a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace picture::bmp {

// File header: "BM", file size, two reserved words, offset of the pixels.
inline constexpr std::uint8_t signature_first = 0x42;   // 'B'
inline constexpr std::uint8_t signature_second = 0x4D;  // 'M'
inline constexpr std::uint16_t signature = 0x4D42;      // "BM" read little-endian
inline constexpr std::size_t file_header_size = 14;

// Sizes of the bitmap headers that follow; the size is the header's first field.
inline constexpr std::uint32_t core_header_size = 12;         // OS/2 1.x: 16-bit sizes
inline constexpr std::uint32_t info_header_size = 40;
inline constexpr std::uint32_t info_rgb_masks_header_size = 52;   // info + 3 masks
inline constexpr std::uint32_t info_rgba_masks_header_size = 56;  // info + 4 masks
inline constexpr std::uint32_t os2_v2_header_size = 64;
inline constexpr std::uint32_t v4_header_size = 108;
inline constexpr std::uint32_t v5_header_size = 124;

// Where the colour masks sit inside the headers that carry them.
inline constexpr std::size_t header_masks_offset = 40;
// With a 40-byte header and bit fields the three masks follow the header.
inline constexpr std::size_t trailing_masks_size = 3 * 4;

// Compression field values.
inline constexpr std::uint32_t compression_rgb = 0;
inline constexpr std::uint32_t compression_rle8 = 1;
inline constexpr std::uint32_t compression_rle4 = 2;
inline constexpr std::uint32_t compression_bitfields = 3;
inline constexpr std::uint32_t compression_jpeg = 4;  // a JPEG inside, for printers
inline constexpr std::uint32_t compression_png = 5;   // a PNG inside, for printers

inline constexpr std::uint16_t required_planes = 1;
inline constexpr int max_indexed_bits = 8;  // 1, 4 and 8 bits per pixel use a palette
inline constexpr int max_palette_entries = 256;
inline constexpr std::size_t core_palette_entry_size = 3;  // blue, green, red
inline constexpr std::size_t palette_entry_size = 4;       // blue, green, red, unused

// Rows are padded to a whole number of 32-bit words.
inline constexpr int row_alignment_bits = 32;
inline constexpr int row_alignment_bytes = row_alignment_bits / 8;

// 16 bits per pixel without bit fields: 5 bits each of red, green and blue.
inline constexpr std::uint32_t rgb555_red_mask = 0x7C00;
inline constexpr std::uint32_t rgb555_green_mask = 0x03E0;
inline constexpr std::uint32_t rgb555_blue_mask = 0x001F;
// 32 bits per pixel without bit fields: blue, green, red, and a byte unused.
inline constexpr std::uint32_t rgb888_red_mask = 0x00FF0000;
inline constexpr std::uint32_t rgb888_green_mask = 0x0000FF00;
inline constexpr std::uint32_t rgb888_blue_mask = 0x000000FF;

// Run-length escapes: a zero count followed by one of these.
inline constexpr std::uint8_t rle_escape = 0;
inline constexpr std::uint8_t rle_end_of_line = 0;
inline constexpr std::uint8_t rle_end_of_bitmap = 1;
inline constexpr std::uint8_t rle_delta = 2;
// Larger values start an absolute run of that many pixels, padded to 16 bits.
inline constexpr std::size_t rle_absolute_alignment = 2;

// What the writer puts in the pixels-per-metre fields: 72 dots per inch.
inline constexpr std::int32_t written_pixels_per_metre = 2835;
inline constexpr std::uint16_t written_bits_per_pixel = 32;
inline constexpr std::uint8_t written_unused_byte = 0xFF;  // opaque to readers that take it as alpha

// The most a file can hold in front of its pixels that the reader looks at:
// the file header, the longest bitmap header, and a full palette (or the
// masks after a 40-byte header, which go with no palette).
inline constexpr std::size_t max_headers_size = file_header_size + v5_header_size + max_palette_entries * palette_entry_size;

// Size arithmetic on numbers read from a file. Each helper gives the exact
// result or says that it does not fit, and is checked before anything is
// allocated from it.

inline std::optional<std::int64_t> checked_multiply(std::int64_t a, std::int64_t b)
{
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return std::nullopt;
    return product;
}

inline std::optional<std::int64_t> checked_add(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return std::nullopt;
    return sum;
}

// Bytes in one stored row: width pixels of the given depth, padded to 32 bits.
inline std::optional<std::int64_t> padded_row_size(std::int64_t width, int bits_per_pixel)
{
    const auto bits = checked_multiply(width, bits_per_pixel);
    if (!bits)
        return std::nullopt;
    const auto rounded = checked_add(*bits, row_alignment_bits - 1);
    if (!rounded)
        return std::nullopt;
    return *rounded / row_alignment_bits * row_alignment_bytes;
}

} // namespace picture::bmp
