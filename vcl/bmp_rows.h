// Uncompressed BMP rows turned into 0xFFRRGGBB pixels.
#pragma once

#include "vcl/bmp_header.h"

#include <cstdint>
#include <span>

namespace vcl::bmp {

// The channel's value scaled to 0 to 255, rounded to nearest.
std::uint32_t scale_channel(std::uint32_t pixel, const ChannelMask& channel);

// Decodes one stored row into out (out.size() = width). The row holds at
// least the bytes that width pixels of the layout's depth take.
void decode_row(std::span<const std::uint8_t> row, const BmpLayout& layout, std::span<std::uint32_t> out);

} // namespace vcl::bmp
