/*
 * Decides whether a picture's dimensions fit a pixel limit and words the refusal when they do not.
 */
#include "picture/picture_size.h"

#include "picture/errors.h"

namespace picture {

bool fits_pixel_limit(std::int64_t width, std::int64_t height, std::int64_t limit)
{
    std::int64_t pixels = 0;
    // A product too big for 64 bits counts as over the limit. The limit itself is allowed: 4096 x
    // 4096 passes max_pixels, 4097 x 4096 does not.
    return !__builtin_mul_overflow(width, height, &pixels) && pixels <= limit;
}

std::string too_many_pixels(std::int64_t width, std::int64_t height, std::int64_t limit)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " + std::to_string(limit)
        + " allowed";
}

void check_pixel_count(std::string_view format, std::int64_t width, std::int64_t height, std::int64_t limit)
{
    if (!fits_pixel_limit(width, height, limit))
        throw EUnsuitablePicture(std::string(format) + " image is too large", too_many_pixels(width, height, limit));
}

} // namespace picture
