// The pictures the batch and output benchmarks share: a torus lying in a
// 640 x 480 depth map, its centre moving across over 240 frames, drawn with
// a dotted 60 x 40 pattern.
#pragma once

#include "picture/stereo_view.h"
#include "pixels.h"
#include "picture/colors.h"

#include <cmath>
#include <cstdint>

namespace kovrel::bench {

inline constexpr int torus_frame_count = 240;

// The centre's x in frame i of the batch.
inline double torus_centre(int frame)
{
    return 170 + 300.0 * frame / (torus_frame_count - 1);
}

// The depth rises with the height of the torus's tube above the background.
inline std::uint8_t torus_depth(int x, int y, double cx)
{
    constexpr double ring = 150;
    constexpr double tube = 60;
    const double from_axis = std::hypot(x - cx, y - 240.0) - ring;
    const double height = tube * tube - from_axis * from_axis;
    return height <= 0 ? 0 : static_cast<std::uint8_t>(std::lround(255 * std::sqrt(height) / tube));
}

inline stereo::Tile dotted_tile()
{
    return picture::pattern_tile(testing_support::dotted_pattern(60, 40, 11), picture::standard_button_face);
}

} // namespace kovrel::bench
