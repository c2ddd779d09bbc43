// Where pictures meet the conversion at any size: a pattern picture seen
// as the tile for an output's geometry, and the output as a picture.
#pragma once

#include "picture/raster.h"
#include "stereo/sized_conversion.h"

#include <cstdint>

namespace picture {

// The pattern's tile for the geometry (see stereo::sized_tile), with the
// background where the pattern leaves the tile bare.
stereo::TilePicture sized_pattern_tile(const Raster& pattern, const stereo::Geometry& geometry, std::uint32_t background);

// The stereogram at the geometry's size, every pixel drawn: the tile
// seeded down the strip and spread over the depth map's rows.
Raster sized_stereogram(const stereo::Geometry& geometry, const stereo::TilePicture& tile, const stereo::DepthLevels& depth);
// The same drawn into a picture of the geometry's size made beforehand
// (say Raster::populated), which it gives back.
Raster sized_stereogram(Raster picture, const stereo::Geometry& geometry, const stereo::TilePicture& tile,
                        const stereo::DepthLevels& depth);

} // namespace picture
