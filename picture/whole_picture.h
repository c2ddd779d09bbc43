// A compressed picture read whole into memory, for the libraries that decode
// from a buffer (TurboJPEG, libwebp), without trusting the file: the header
// is asked for the picture's size as soon as the bytes read hold it, and
// that size is checked against picture::max_pixels before the rest is read or
// anything of its size allocated; the file's bytes are bounded too, so that
// an endless stream cannot fill the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace picture {

class Input;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// What the header says of the size: none while the bytes do not hold it
// yet. Throws the format's error for a header that is wrong.
using SizeOfHeader = std::function<std::optional<PictureSize>(std::span<const std::uint8_t> bytes, bool whole)>;

// The most bytes read before a header gives the size (metadata comes first
// in some formats), and, after it, the most a pixel may take.
inline constexpr std::size_t header_search_limit = std::size_t{16} << 20;
inline constexpr std::size_t bytes_per_pixel_limit = 8;

struct WholePicture {
    std::vector<std::uint8_t> bytes;
    PictureSize size;
};

// Reads the input to its end. Throws EUnsuitablePicture naming `format` when
// the size is beyond the pixels allowed or the bytes beyond their bound,
// EInvalidGraphic when the input ends before a header gives the size, and
// what reading the input or size_of throws.
WholePicture read_whole_picture(Input& input, const std::string& format, const SizeOfHeader& size_of);

} // namespace picture
