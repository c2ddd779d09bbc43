// The rounded edge of a flat shape: for each pixel inside a mask, its
// Euclidean distance to the nearest pixel outside, exactly (Felzenszwalb and
// Huttenlocher's lower envelope of parabolas, a column pass then a row pass).
#pragma once

#include <cstdint>
#include <vector>

namespace scene {

// A mask of width x height, 1 inside and 0 outside, rows from the top;
// pixels beyond its sides count as outside.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> inside;
};

// The squared distance of each pixel to the nearest outside one, in square
// pixels (0 outside), rows from the top. On `threads` threads (0: every core);
// the same numbers whatever their count.
std::vector<std::uint32_t> squared_distances(const Mask& mask, int threads = 0);

} // namespace scene
