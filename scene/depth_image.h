// A depth raster made by this room: a level for each pixel, rows from the
// top, 0 the background and 65535 the nearest. Levels are kept on 16 bits
// whatever their precision; `bits` says how many of them the source means
// (8 for text, whose levels are multiples of 257, 16 for models).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scene {

inline constexpr std::uint16_t level_8_to_16 = 257;  // 8-bit v is the 16-bit 257 v

struct DepthImage {
    int width = 0;
    int height = 0;
    int bits = 16;
    std::vector<std::uint16_t> levels;

    std::uint16_t* row(int y) { return levels.data() + std::size_t(y) * std::size_t(width); }
    const std::uint16_t* row(int y) const { return levels.data() + std::size_t(y) * std::size_t(width); }
    std::uint16_t at(int x, int y) const { return row(y)[x]; }
};

// A width x height image of background (level 0); throws std::invalid_argument
// when a side is not positive or the pixels would not fit in memory's sizes.
DepthImage blank_depth_image(int width, int height, int bits);

// The 8-bit level a 16-bit one stands for: round(v / 257).
inline std::uint8_t level_8(std::uint16_t level)
{
    return static_cast<std::uint8_t>((level + level_8_to_16 / 2) / level_8_to_16);
}

} // namespace scene
