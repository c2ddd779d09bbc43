/*
 * Wraps a pattern or output raster in the view types the stereo code takes, so that code reads and
 * draws on picture memory directly. One stereogram overload only makes the raster; the other
 * draws.
 */
#include "picture/sized_view.h"

#include "picture/stereo_view.h"

namespace picture {

stereo::TilePicture sized_pattern_tile(const Raster& pattern, const stereo::Geometry& geometry, std::uint32_t background)
{
    const stereo::PatternView view{pattern.data(), pattern.width(), pattern.height(), pattern.width()};
    return stereo::sized_tile(view, geometry, background);
}

Raster sized_stereogram(const stereo::Geometry& geometry, const stereo::TilePicture& tile, const stereo::DepthLevels& depth)
{
    return sized_stereogram(Raster::unset(geometry.width, geometry.height), geometry, tile, depth);
}

Raster sized_stereogram(Raster picture, const stereo::Geometry& geometry, const stereo::TilePicture& tile,
                        const stereo::DepthLevels& depth)
{
    // The view points into the by-value parameter, which the return then moves out.
    stereo::render_stereogram(stereo_raster(picture), geometry, tile, depth);
    return picture;
}

} // namespace picture
