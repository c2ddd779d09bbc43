// Two dots above a stereogram for a first viewer to fuse: looking through
// the picture until they become three, the eyes are set for its far plane.
#pragma once

#include "stereo/conversion.h"

namespace stereo {

inline constexpr std::uint32_t dot_black = 0xFF000000u;
inline constexpr std::uint32_t dot_white = 0xFFFFFFFFu;

// Where the dots go: centred above the middle of the picture, one far
// plane's separation apart, in its top rows. Positions are in pixels from
// the picture's top-left corner, pixel (x, y) covering [x, x + 1) x [y, y + 1).
struct ConvergenceDots {
    double left_x = 0;
    double right_x = 0;
    double y = 0;
    double radius = 0;        // of the white rim's outside: the dot is about a quarter of the tile's height across
    double black_radius = 0;  // of the black disc inside it
};

// The dots for a picture `width` wide whose far plane repeats every
// far_separation pixels and whose tile is tile_rows high.
ConvergenceDots convergence_dots(int width, double far_separation, int tile_rows);

// Draws the dots over the picture: each pixel whose centre lies within
// black_radius of a dot's centre turns black, and within radius white.
// What falls outside the picture is left out.
void draw_convergence_dots(const Raster& picture, const ConvergenceDots& dots);

} // namespace stereo
