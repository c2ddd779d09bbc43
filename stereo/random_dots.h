// The tile of a random-dot stereogram: black and white dots, the same for
// the same seed on every machine and in every version.
//
// The dots come from SplitMix64 (Steele, Lea and Flood, 2014), written out
// here so that nothing outside the program can change it: a 64-bit state
// starts at the seed, and each output adds 0x9E3779B97F4A7C15 to it and
// mixes a copy z of the sum:
//     z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9
//     z = (z ^ (z >> 27)) * 0x94D049BB133111EB
//     output = z ^ (z >> 31)
// (all modulo 2^64). The tile's dots are taken in row order from its
// top-left corner, 64 from each output, its lowest bit first: a bit of 1
// is a black dot (0xFF000000), 0 a white one (0xFFFFFFFF).
#pragma once

#include "stereo/sized_conversion.h"

#include <cstdint>

namespace stereo {

inline constexpr std::uint64_t default_random_dot_seed = 1;
inline constexpr std::uint32_t black_dot = 0xFF000000u;
inline constexpr std::uint32_t white_dot = 0xFFFFFFFFu;

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();

private:
    std::uint64_t state_;
};

// A width x height tile of dots, one pixel each, made from the seed.
TilePicture random_dot_tile(int width, int height, std::uint64_t seed = default_random_dot_seed);

} // namespace stereo
