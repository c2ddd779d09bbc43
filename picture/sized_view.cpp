#include "picture/sized_view.h"

namespace picture {

stereo::TilePicture sized_pattern_tile(const Raster& pattern, const stereo::Geometry& geometry, std::uint32_t background)
{
    const stereo::PatternView view{pattern.data(), pattern.width(), pattern.height(), pattern.width()};
    return stereo::sized_tile(view, geometry, background);
}

} // namespace picture
