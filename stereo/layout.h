// Fixed geometry of a conversion: the picture, the pattern tile, the centre
// strip and the depth-map file as it is read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace stereo {

inline constexpr int picture_width = 640;
inline constexpr int picture_height = 480;

inline constexpr int tile_width = 60;
inline constexpr int tile_height = 40;
// Where the pattern view sits in the main window's client area; the tile is
// the block of the window at this place.
inline constexpr int tile_left = 16;
inline constexpr int tile_top = 40;

inline constexpr int strip_start = 300;                     // first column of the centre strip
inline constexpr int strip_end = strip_start + tile_width;  // one past its last column
inline constexpr int tile_slots = picture_height / tile_height;

inline constexpr int base_separation = 68;  // separation for depth level 0
inline constexpr int depth_level_shift = 4; // level = sample >> 4, 0 to 15

inline constexpr std::int64_t depth_header_size = 1078;  // 14 + 40 + 256 * 4, skipped unread
inline constexpr std::size_t depth_row_size = picture_width;
inline constexpr std::int64_t depth_file_min_size =
    depth_header_size + std::int64_t{depth_row_size} * picture_height;

inline constexpr std::uint32_t white = 0xFFFFFFFFu;

} // namespace stereo
