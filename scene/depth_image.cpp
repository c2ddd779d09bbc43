/*
 * Makes a depth raster filled with background, refusing sizes that are not positive or whose
 * pixels could not be addressed.
 */
#include "scene/depth_image.h"

#include <limits>
#include <stdexcept>

namespace scene {

DepthImage blank_depth_image(int width, int height, int bits)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("a depth image needs a positive size");
    // Both sides are widened before multiplying, as the product of two ints could overflow int.
    const auto pixels = std::size_t(width) * std::size_t(height);
    if (pixels > std::numeric_limits<std::size_t>::max() / sizeof(std::uint16_t))
        throw std::invalid_argument("a depth image too large for memory");
    DepthImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.levels.assign(pixels, 0);
    return image;
}

} // namespace scene
