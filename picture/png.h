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

// A PNG's gray samples, one byte each, rows from the top: the picture must
// be width x height, gray, 8 or 16 bits, and of 16 bits the high byte of
// each sample is kept. Throws EUnsuitableDepthMap naming what the picture is
// otherwise; read errors as read_png.
std::vector<std::uint8_t> read_png_gray(Input& input, int width, int height);
// The same samples decoded straight into levels, which holds width * height.
void read_png_gray(Input& input, int width, int height, std::span<std::uint8_t> levels);

// What a PNG header describes, as an error names it: "800 x 600 RGB, 8 bits".
std::string describe_png(std::uint32_t width, std::uint32_t height, int colour_type, int bit_depth);

} // namespace picture
