// A GIF frame's image data: its palette indices LZW-compressed as GIF packs
// them, the variable-length codes least significant bit first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace picture {

// The codes for the indices, from the first clear code to the
// end-of-information code, packed into bytes (not yet in sub-blocks).
// minimum_bits is the image data's LZW minimum code size, 2 to 8; every
// index must be below 2^minimum_bits. Several threads may compress at
// once; each keeps its own dictionaries (under 1 MiB) from one call to the
// next, and the buffer of a frame of up to a few million indices.
std::vector<std::uint8_t> gif_lzw(std::span<const std::uint8_t> indices, int minimum_bits);

} // namespace picture
