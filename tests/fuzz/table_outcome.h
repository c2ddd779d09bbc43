// What the fuzz targets of the table's readers do with one input, shared
// with the replay of saved inputs in every build.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kovrel::fuzz {

// Reads the bytes with the reader of the format named ("JPEG"), as a pattern
// and as a depth map fitted at a small size. Gives "W x H" for a picture,
// the error's text for one the reader refuses, and a text starting "fault:"
// (is_fault in bmp_outcome.h) when the result breaks a promise of the
// reader: the pixel limit, every pixel set and opaque, the depth map's rows
// of the pattern's size.
std::string table_outcome(std::string_view format, std::span<const std::uint8_t> bytes);

} // namespace kovrel::fuzz
