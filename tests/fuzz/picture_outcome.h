// What the picture readers' fuzz targets do with one input, shared with the
// tests that replay saved inputs in every build.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kovrel::fuzz {

// Reads the bytes with the readers of the format named in the table of
// formats ("TIFF"), both as a pattern's pixels and as a depth map's levels,
// and the levels once more fitted at a small size. Gives "W x H" for a
// picture, followed by "; NOTE" for each note the reader gave; the error's
// text with its reason for a file the reader refuses; and a text starting
// "fault:" (is_fault in bmp_outcome.h) when a promise of the reader is
// broken: the pixel limit, every pixel set and opaque, every level set and
// within 16-bit luma, the two readings agreeing on the size, the notes and
// the error, and the fitted levels of the size asked for. Throws
// std::invalid_argument for a name the table has no reader for.
std::string reader_outcome(std::string_view format, std::span<const std::uint8_t> bytes);

// Reads the bytes as a depth map of any format read_depth_map takes and
// fits it to a small output. Gives "fitted", the error's text with its
// reason, or a text starting "fault:" when the levels are not of the
// output's size.
std::string fitted_depth_outcome(std::span<const std::uint8_t> bytes);

} // namespace kovrel::fuzz
