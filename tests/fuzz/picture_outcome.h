// What the picture readers' fuzz targets do with one input, shared with the
// tests that replay saved inputs in every build.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kovrel::fuzz {

// Reads the bytes as a TIFF, a GIF or a PNG, both as a pattern's pixels and
// as a depth map's levels. Gives "W x H" for a picture, followed by
// "; NOTE" for each note the reader gave; the error's text with its reason
// for a file the reader refuses; and a text starting "fault:" when a
// promise of the reader is broken: the pixel limit, every pixel set and
// opaque, every level within 16-bit luma, and the two readings agreeing on
// the size, the notes and the error.
std::string tiff_outcome(std::span<const std::uint8_t> bytes);
std::string gif_outcome(std::span<const std::uint8_t> bytes);
std::string png_outcome(std::span<const std::uint8_t> bytes);

// Reads the bytes as a depth map of any format read_depth_map takes and
// fits it to a small output. Gives "fitted", the error's text with its
// reason, or a text starting "fault:" when the levels are not of the
// output's size.
std::string fitted_depth_outcome(std::span<const std::uint8_t> bytes);

} // namespace kovrel::fuzz
