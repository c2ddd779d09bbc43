// A whole pattern scaled to the tile, for textures made to tile seamlessly,
// which a block cut out of them would break.
#pragma once

#include "stereo/sized_conversion.h"

namespace stereo {

// The pattern scaled to width x height, each direction on its own: where it
// shrinks, each tile pixel is the mean of the pattern's area it covers;
// where it grows, bilinear between the pattern's pixel centres (the edge
// pixels held beyond them). Channels are rounded as floor(v + 1/2); the
// tile is opaque.
TilePicture scaled_tile(const PatternView& pattern, int width, int height);

} // namespace stereo
