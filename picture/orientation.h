// How a stored picture is turned to be shown, by the orientation value that
// EXIF (JPEG, WebP) and TIFF's Orientation tag give, 1 to 8: the picture
// every viewer shows is the one read, and its size as shown is the one
// checked. Any other value counts as 1, as viewers take it.
#pragma once

#include "picture/raster.h"

#include <cstdint>
#include <memory>

namespace picture {

class LumaRows;

// The values, as EXIF names them by where the stored first row and first
// column end up.
enum class Orientation : std::uint16_t {
    top_left = 1,      // as stored
    top_right = 2,     // mirrored left to right
    bottom_right = 3,  // turned half a turn
    bottom_left = 4,   // mirrored top to bottom
    left_top = 5,      // mirrored over the diagonal from the top left (transposed)
    right_top = 6,     // turned a quarter clockwise
    right_bottom = 7,  // mirrored over the other diagonal (transversed)
    left_bottom = 8,   // turned a quarter anticlockwise
};

// The value as read from a file, anything outside 1 to 8 as stored.
Orientation orientation_of(std::uint32_t value);

// Whether the shown picture's width is the stored one's height.
bool swaps_sides(Orientation orientation);

// The stored picture's size as shown.
struct ShownSize {
    int width = 0;
    int height = 0;
};
ShownSize shown_size(Orientation orientation, int stored_width, int stored_height);

// Where in the stored picture (stored_width x stored_height) a shown row
// starts, and how a step right along it moves in the stored one: pixel x
// of shown row y is stored pixel (x0 + x dx, y0 + x dy).
struct StoredWalk {
    int x0 = 0;
    int y0 = 0;
    int dx = 1;
    int dy = 0;
};
StoredWalk stored_walk(Orientation orientation, int stored_width, int stored_height, int shown_y);

// The picture as shown; the stored one itself for top_left.
Raster oriented(Raster stored, Orientation orientation);

// The levels of the picture as shown, from the stored picture's rows: taken
// row by row as they come for top_left and top_right; for the others, which
// need the last stored row for the first shown one, the stored levels are
// held whole, 4 bytes a pixel.
std::unique_ptr<LumaRows> oriented_rows(std::unique_ptr<LumaRows> stored, Orientation orientation);

} // namespace picture
