// The stereogram rules at any size as they read, pixel by pixel, in
// floating point with f = W / 640: the oracle the renderer and the
// converter are checked against. Exact where f is a sum of few powers of 2
// (1000 / 640 = 1 + 1/2 + 1/16, 2560 / 640 = 4).
#pragma once

#include "stereo/sized_conversion.h"

#include <cstdint>
#include <vector>

namespace testing_support {

// The width x height picture, row by row from the top, of the tile (of the
// size the rules give) over the depth map (of the picture's size).
std::vector<std::uint32_t> plain_stereogram(int width, int height, bool smooth, const stereo::TilePicture& tile,
                                            const stereo::DepthLevels& depth);
// The same with f given (from a dpi): the strip's every column moved by
// round(330 W / 640) - round(330 f), so that its middle stays where
// f = W / 640 has it.
std::vector<std::uint32_t> plain_stereogram(int width, int height, bool smooth, const stereo::TilePicture& tile,
                                            const stereo::DepthLevels& depth, double f);

} // namespace testing_support
