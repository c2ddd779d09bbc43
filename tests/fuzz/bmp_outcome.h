// What the BMP fuzz target does with one input, shared with the tests that
// replay saved inputs in every build.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kovrel::fuzz {

// Decodes the bytes as a BMP file. Gives "W x H" for a picture, the error's
// text for a file the reader refuses, and a text starting "fault:" when the
// picture breaks a promise of the reader: its format, the pixel limit, every
// pixel set and opaque, and the picture coming back unchanged through the
// writer and the reader again.
std::string bmp_outcome(std::span<const std::uint8_t> bytes);

bool is_fault(const std::string& outcome);

} // namespace kovrel::fuzz
