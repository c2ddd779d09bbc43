// JPEG pictures through TurboJPEG: gray and colour (YCbCr or RGB), baseline
// or progressive. Every failure comes back as TurboJPEG's error code and
// text, never through libjpeg's exit handler or a jump across our frames.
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

// Whether the bytes start as a JPEG does: a start-of-image marker followed
// by another marker.
bool has_jpeg_signature(std::span<const std::uint8_t> start);

// Reads one JPEG from the input, its first bytes included, as 0xFFRRGGBB,
// turned as its EXIF Orientation says (as a viewer shows it). The header's size is checked against picture::max_pixels before anything its
// size is allocated, and a progressive picture's scans are limited. Throws
// EUnsuitablePicture for a picture too large, in CMYK or YCCK colours, or
// whose data does not decode (a file cut short among them), EInvalidGraphic
// when the file ends in its header, EReadError when the input cannot be read.
// `notes` is for the format's warnings; a JPEG has none.
Raster read_jpeg(Input& input, std::vector<std::string>& notes);

// The same picture's levels, an 8-bit sample v counted as the 16-bit 257 v;
// the picture is decoded whole first. Throws as read_jpeg.
std::unique_ptr<LumaRows> jpeg_luma_rows(Input& input, std::vector<std::string>& notes);

// The same for a use that wants no more than `wanted` of the picture as
// shown: it is decoded at the smallest of the reductions (1/2, 1/4, 1/8 of
// each side) that still gives at least that, and its levels, once reduced,
// are its gray alone. The header may say up to max_reduced_pixels; what is
// decoded must be within picture::max_pixels.
Raster read_reduced_jpeg(Input& input, std::vector<std::string>& notes, const WantedSize& wanted);
std::unique_ptr<LumaRows> reduced_jpeg_luma_rows(Input& input, std::vector<std::string>& notes, const WantedSize& wanted);

} // namespace picture
