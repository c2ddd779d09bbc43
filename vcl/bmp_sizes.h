// Size arithmetic on numbers read from a file. Each helper gives the exact
// result or says that it does not fit, and is checked before anything is
// allocated from it.
#pragma once

#include "vcl/bmp_format.h"

#include <cstdint>
#include <optional>

namespace vcl::bmp {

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

// Whether a width x height picture stays within the pixel limit; both > 0.
inline bool fits_pixel_limit(std::int64_t width, std::int64_t height, std::int64_t limit)
{
    const auto pixels = checked_multiply(width, height);
    return pixels && *pixels <= limit;
}

} // namespace vcl::bmp
