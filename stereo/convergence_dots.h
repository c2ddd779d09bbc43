// Two dots above a stereogram for a first viewer to fuse: looking through
// the picture until they become three, the eyes are set for its far plane.
// Each is a black disc in a plain white halo as wide as most of the disc's
// radius, so that on any pattern, dark or light or as dotted as random dots,
// at any size, the dots are not taken for the pattern's own blobs.
#pragma once

#include "stereo/conversion.h"

namespace stereo {

inline constexpr std::uint32_t dot_black = 0xFF000000u;
inline constexpr std::uint32_t dot_white = 0xFFFFFFFFu;

// The black disc's radius in tile rows (a quarter of the tile's height
// across), the halo's width in the disc's radius, and the least of each in
// pixels, which hold at the smallest sizes.
inline constexpr double dot_radius_in_tile_rows = 1.0 / 8;
inline constexpr double halo_in_dot_radius = 0.75;
inline constexpr double least_dot_radius = 2.5;
inline constexpr double least_halo = 2.0;

// Where the dots go: centred above the middle of the picture, one far
// plane's separation apart, in its top rows (within the tile's height).
// Positions are in pixels from the picture's top-left corner, pixel (x, y)
// covering [x, x + 1) x [y, y + 1).
struct ConvergenceDots {
    double left_x = 0;
    double right_x = 0;
    double y = 0;
    double radius = 0;        // of the white halo's outside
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
