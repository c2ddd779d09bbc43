// How a picture's stored pixels are shown: the EXIF Orientation values 1 to
// 8, which a camera writes instead of turning its pixels, and which every
// viewer honours. A picture is read as it is shown, its size included.
#pragma once

#include "picture/raster.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace picture {

// The values, as EXIF names them by where the stored top row and left
// column go.
inline constexpr int orientation_normal = 1;
inline constexpr int orientation_mirrored = 2;          // left and right swapped
inline constexpr int orientation_turned_over = 3;       // a half turn
inline constexpr int orientation_flipped = 4;           // top and bottom swapped
inline constexpr int orientation_transposed = 5;        // the axes swapped
inline constexpr int orientation_quarter_right = 6;     // shown turned a quarter clockwise
inline constexpr int orientation_transversed = 7;       // the axes swapped and a half turn
inline constexpr int orientation_quarter_left = 8;      // shown turned a quarter anticlockwise

// Whether the picture is shown with its width and height swapped (5 to 8).
bool swaps_axes(int orientation);

// Where the shown pixel (x, y) of a stored picture of width x height lies
// among the stored pixels (row by row, width a row): origin + x across +
// y down. Any value but 2 to 8 is taken as 1.
struct StoredWalk {
    std::ptrdiff_t origin = 0;
    std::ptrdiff_t across = 1;
    std::ptrdiff_t down = 0;
};
StoredWalk stored_walk(int orientation, int width, int height);

// The stored picture as it is shown: itself for 1 (or any value out of range).
Raster shown_picture(Raster stored, int orientation);

// The Orientation of EXIF data: the TIFF structure it holds (from its byte
// order mark on), its first directory's tag 274. 1 when there is none, or
// the data is cut short or its value is out of range.
int exif_orientation(std::span<const std::uint8_t> tiff);

} // namespace picture
