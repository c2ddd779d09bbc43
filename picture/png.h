// PNG pictures through libspng: read in any colour type and depth, bounded
// like BMPs by the header before anything is inflated (png_writer.h writes
// them).
#pragma once

#include "picture/raster.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace picture {

class Input;

// The eight bytes every PNG file starts with.
inline constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
inline constexpr std::size_t png_signature_size = png_signature.size();

// Whether the bytes start with PNG's signature.
bool has_png_signature(std::span<const std::uint8_t> bytes);

// Reads one PNG from the input, its signature included, as opaque pixels:
// gray, palette and 16-bit pictures become 0xFFRRGGBB with 16-bit samples
// cut to their high byte, and any alpha or transparent colour is dropped.
// Throws EUnsuitablePicture when the header claims more than picture::max_pixels
// (before anything that size is allocated) or the data does not decode,
// EReadError when the input ends early or cannot be read.
Raster read_png(Input& input);

// A gray PNG of `bits` (8 or 16) through libspng's encoder, loaded on first
// use: `samples` the rows from the top, a byte a sample for 8 bits, a 16-bit
// number in the machine's order for 16. Throws EWriteError when it fails.
std::vector<std::uint8_t> encode_gray_png(int width, int height, int bits, const void* samples, std::size_t size);


} // namespace picture
