/*
 * Fills a tile with black and white dots drawn bit by bit from a seeded generator, whose state
 * advances with each call.
 */
#include "stereo/random_dots.h"

namespace stereo {

std::uint64_t SplitMix64::next()
{
    state_ += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

TilePicture random_dot_tile(int width, int height, std::uint64_t seed)
{
    TilePicture tile{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
    SplitMix64 generator(seed);
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < tile.pixels.size(); ++i) {
        // Outputs run on across row ends: at width 60, the first one also gives row 1 its first
        // four dots.
        if (i % 64 == 0)
            bits = generator.next();
        tile.pixels[i] = (bits >> (i % 64) & 1u) != 0 ? black_dot : white_dot;
    }
    return tile;
}

} // namespace stereo
