// WebP pictures through libwebp's decoder: lossy and lossless, alpha
// dropped; of an animation, the first frame as a viewer shows it
// (libwebpdemux composes it on the canvas).
#pragma once

#include "picture/raster.h"
#include "picture/whole_picture.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace picture {

class Input;
class LumaRows;

// Whether the bytes start as a WebP does: a RIFF file of kind "WEBP".
bool has_webp_signature(std::span<const std::uint8_t> start);

// Reads one WebP from the input, its first bytes included, as opaque
// 0xFFRRGGBB pixels, turned as its EXIF chunk's Orientation says. An animation gives its first frame and a note of how
// many it has. The size is checked against picture::max_pixels before anything
// its size is allocated. Throws EUnsuitablePicture for a picture too large
// or whose data does not decode (a file cut short among them),
// EInvalidGraphic when the file ends in its header, EReadError when the
// input cannot be read.
Raster read_webp(Input& input, std::vector<std::string>& notes);

// The same picture's levels, an 8-bit sample v counted as the 16-bit 257 v;
// the picture is decoded whole first. Throws as read_webp.
std::unique_ptr<LumaRows> webp_luma_rows(Input& input, std::vector<std::string>& notes);

// The same for a use that wants no more than `wanted` of the picture as
// shown: a still picture is decoded through libwebp's scaling at the
// smallest of the reductions (1/2, 1/4, 1/8 of each side, rounded up) that
// still gives at least that. The header may say up to max_reduced_pixels;
// what is decoded must be within picture::max_pixels.
Raster read_reduced_webp(Input& input, std::vector<std::string>& notes, const WantedSize& wanted);
std::unique_ptr<LumaRows> reduced_webp_luma_rows(Input& input, std::vector<std::string>& notes, const WantedSize& wanted);

} // namespace picture
