// The check of a BMP depth map's header. The conversion reads a depth map's
// samples raw from byte 1078 whatever its header says; a header that says
// something else (24 bits a pixel, run-length compression, a palette out of
// gray order) gives a stereogram of meaningless bytes, and deserves a word.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kovrel::convert {

// Nothing for the header of an uncompressed 640 x 480 BMP of 8 bits a pixel,
// bottom row first, with a 40-byte info header, a palette in gray order
// (entry i holds gray i) and its pixels at byte 1078; otherwise what the
// header describes, for a warning. `header` is the file's first 1078 bytes,
// or all it has when it is shorter.
std::optional<std::string> depth_header_problem(std::span<const std::uint8_t> header);

} // namespace kovrel::convert
