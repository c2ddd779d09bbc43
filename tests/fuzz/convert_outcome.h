// What the conversion fuzz target does with one input, shared with the tests
// that replay saved inputs in every build.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kovrel::fuzz {

// The two files one input holds: the first 4 bytes, little-endian, give the
// pattern file's length (cut to what follows), the pattern file comes next
// and the depth-map file takes the rest.
struct ConvertFiles {
    std::span<const std::uint8_t> pattern;
    std::span<const std::uint8_t> depth_map;
};

ConvertFiles split_convert_input(std::span<const std::uint8_t> bytes);

// Writes both files into folder and runs a whole conversion on them as the
// window does: the pattern is loaded into the pattern view (when it fails to
// load the view stays empty and the tile shows the window's background) and
// the depth map converted. Gives "converted", the text of the error that
// stopped the conversion, or a text starting "fault:" when the result breaks
// a promise of the conversion (is_fault in bmp_outcome.h).
std::string convert_outcome(std::span<const std::uint8_t> bytes, const std::string& folder);

} // namespace kovrel::fuzz
