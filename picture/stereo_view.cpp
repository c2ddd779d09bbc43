/*
 * Adapts pictures to the fixed-size conversion: one function lends a picture's pixels, which must
 * outlive the view, and the other fills a tile with background before copying the overlapping
 * rows.
 */
#include "picture/stereo_view.h"

#include <algorithm>

namespace picture {

stereo::Raster stereo_raster(Raster& picture)
{
    return {picture.data(), picture.width(), picture.height(), picture.width()};
}

stereo::Tile pattern_tile(const Raster& pattern, std::uint32_t background)
{
    stereo::Tile tile;
    tile.fill(background);
    const int width = std::min(pattern.width(), stereo::tile_width);
    const int height = std::min(pattern.height(), stereo::tile_height);
    for (int y = 0; y < height; ++y)
        std::copy_n(pattern.row(y), width, tile.begin() + y * stereo::tile_width);
    return tile;
}

} // namespace picture
