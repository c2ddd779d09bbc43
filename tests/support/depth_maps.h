// Depth-map files for tests: a 640 x 480 gray 8-bit BMP, its header as a
// depth map expects it and its rows stored bottom first.
#pragma once

#include "stereo/conversion.h"
#include "temp_folder.h"

#include <functional>

namespace testing_support {

// The 1078 bytes before the rows: file and info headers and the gray palette.
Bytes gray_bmp_header();
// A complete depth-map file whose stored row i is rows[i % rows.size()].
Bytes depth_file(const std::vector<stereo::DepthRow>& rows);
// A complete depth-map file with depth(x, y) at (x, y), y from the top.
Bytes depth_map_file(const std::function<std::uint8_t(int x, int y)>& depth);
// A depth map with a bit of everything: slopes, a raised disc, noise.
Bytes sample_depth_map();
stereo::DepthRow filled_row(std::uint8_t sample);
// Depth rows as a depth-map file stores them, the bottom row first, with
// depth(x, y) at (x, y), y from the top: for stereo::MemoryDepthRows.
std::vector<stereo::DepthRow> depth_rows(const std::function<std::uint8_t(int x, int y)>& depth);
// Frame `frame` of `frames` of a sequence: a dome rising from the far plane
// whose centre moves from left to right across the picture.
std::vector<stereo::DepthRow> moving_dome_rows(int frame, int frames);
// A depth-map file's 640 x 480 samples, rows from the top.
std::vector<std::uint8_t> depth_levels(const Bytes& depth_file);

// Depth maps as pictures of any size: levels row by row from the top.
struct GrayMap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> levels;

    std::uint8_t at(int x, int y) const { return levels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    friend bool operator==(const GrayMap&, const GrayMap&) = default;
};

GrayMap gray_map(int width, int height, const std::function<std::uint8_t(int x, int y)>& level);
// The map with each pixel repeated: fx times across, fy times down.
GrayMap enlarged(const GrayMap& map, int fx, int fy);
// The map as an 8-bit BMP with a gray palette, bottom row first.
Bytes gray_bmp(const GrayMap& map);
// The map as a 24-bit BMP, each pixel's red, green and blue its level.
Bytes gray_bmp24(const GrayMap& map);

} // namespace testing_support
