// What every reader checks of a picture's size before it allocates
// anything of that size, in one place: the most pixels a picture may have
// and the words a refusal says it in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace picture {

// The most pixels a picture read may have, whatever its format; more is
// refused from the header.
inline constexpr std::int64_t max_pixels = std::int64_t{1} << 24;
// The most a JPEG or WebP read for a use that wants less than its whole
// size may have, since it is decoded at a reduced scale (whole_picture.h):
// what is decoded, and so held, must still be within max_pixels.
inline constexpr std::int64_t max_reduced_pixels = std::int64_t{1} << 28;

// Whether a width x height picture stays within the limit; both > 0.
bool fits_pixel_limit(std::int64_t width, std::int64_t height, std::int64_t limit = max_pixels);

// Why a picture of that size is refused: "8192 x 8192 pixels, more than
// the 16777216 allowed".
std::string too_many_pixels(std::int64_t width, std::int64_t height, std::int64_t limit = max_pixels);

// Throws EUnsuitablePicture "FORMAT image is too large" with
// too_many_pixels as its reason when the size is over the limit.
void check_pixel_count(std::string_view format, std::int64_t width, std::int64_t height,
                       std::int64_t limit = max_pixels);

} // namespace picture
