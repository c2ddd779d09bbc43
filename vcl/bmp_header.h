// The headers, colour masks and palette of a BMP file, read and checked
// before any pixel is decoded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vcl::bmp {

// Where a colour channel sits in a 16- or 32-bit pixel.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;            // of the lowest set bit
    std::uint32_t max = 0;    // mask >> shift: the channel's largest value
};

struct ColourMasks {
    ChannelMask red, green, blue;
};

// Palette entries as opaque 0xFFRRGGBB. Indices past the file's palette
// show black.
using Palette = std::array<std::uint32_t, 256>;

struct BmpLayout {
    int width = 0;
    int height = 0;          // always positive
    bool top_down = false;   // first stored row is the top one
    int bits_per_pixel = 0;
    std::uint32_t compression = 0;
    ColourMasks masks;       // 16 and 32 bits per pixel
    Palette palette{};       // 1, 4 and 8 bits per pixel
    std::size_t pixel_offset = 0;
};

// Reads everything in front of the pixels. Throws EInvalidGraphic when the
// file is no bitmap this reader takes, EReadError when it ends too early.
BmpLayout read_bmp_layout(std::span<const std::uint8_t> file);

ChannelMask make_channel_mask(std::uint32_t mask);

// Whether the pixels are stored as runs (RLE8, RLE4) rather than plain rows.
bool is_run_length(std::uint32_t compression);

} // namespace vcl::bmp
