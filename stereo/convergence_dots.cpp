/*
 * Sizes and places two dots from the picture's width, far separation and tile height, then paints
 * them over its pixels; placing does no clipping, so drawing does.
 */
#include "stereo/convergence_dots.h"

#include <algorithm>
#include <cmath>

namespace stereo {

ConvergenceDots convergence_dots(int width, double far_separation, int tile_rows)
{
    ConvergenceDots dots;
    // A 40-row tile gives a black radius of 5, a halo of 3.75, so radius 8.75 and y 17.5; under 20
    // rows the least radius holds.
    dots.black_radius = std::max(least_dot_radius, tile_rows * dot_radius_in_tile_rows);
    dots.radius = dots.black_radius + std::max(least_halo, dots.black_radius * halo_in_dot_radius);
    dots.left_x = width / 2.0 - far_separation / 2.0;
    dots.right_x = width / 2.0 + far_separation / 2.0;
    dots.y = 2 * dots.radius;  // a dot's height of margin above it
    return dots;
}

void draw_convergence_dots(const Raster& picture, const ConvergenceDots& dots)
{
    // Clamping keeps writes inside the raster, and a dot wholly outside leaves an empty range; the
    // distance test below picks the pixels.
    const int top = std::max(0, int(std::floor(dots.y - dots.radius)));
    const int bottom = std::min(picture.height, int(std::ceil(dots.y + dots.radius)) + 1);
    for (const double centre : {dots.left_x, dots.right_x}) {
        const int left = std::max(0, int(std::floor(centre - dots.radius)));
        const int right = std::min(picture.width, int(std::ceil(centre + dots.radius)) + 1);
        for (int y = top; y < bottom; ++y) {
            std::uint32_t* row = picture.row(y);
            for (int x = left; x < right; ++x) {
                const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - dots.y);
                if (distance <= dots.black_radius)
                    row[x] = dot_black;
                else if (distance <= dots.radius)
                    row[x] = dot_white;
            }
        }
    }
}

} // namespace stereo
