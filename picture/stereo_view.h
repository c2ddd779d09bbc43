// Where pictures meet the conversion: a picture seen as the raster the
// conversion draws into, and the tile a pattern picture makes.
#pragma once

#include "picture/raster.h"
#include "stereo/conversion.h"

#include <cstdint>

namespace picture {

// The picture's own pixels, not a copy.
stereo::Raster stereo_raster(Raster& picture);

// The tile the pattern view shows for this pattern: its top-left 60 x 40
// pixels, and the background where a smaller pattern leaves the tile bare.
stereo::Tile pattern_tile(const Raster& pattern, std::uint32_t background);

} // namespace picture
