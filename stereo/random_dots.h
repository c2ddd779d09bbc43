// The tile of a random-dot stereogram: dots of two colours or more, the
// same for the same seed on every machine and in every version.
//
// The dots come from SplitMix64 (Steele, Lea and Flood, 2014), written out
// here so that nothing outside the program can change it: a 64-bit state
// starts at the seed, and each output adds 0x9E3779B97F4A7C15 to it and
// mixes a copy z of the sum:
//     z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9
//     z = (z ^ (z >> 27)) * 0x94D049BB133111EB
//     output = z ^ (z >> 31)
// (all modulo 2^64). Each output is cut into fields of k bits, k the
// fewest that count to N - 1 for N colours, as many as fit in 64 bits,
// taken from its lowest bits up; a field of N or more is passed over, so
// that every colour is as likely. The tile's dots take the fields left in
// row order from its top-left corner: field i is colour i of
// dot_colours(N). For two colours a field is one bit, 64 of them an
// output: 1 is a black dot (0xFF000000), 0 a white one (0xFFFFFFFF).
#pragma once

#include "stereo/sized_conversion.h"

#include <cstdint>
#include <vector>

namespace stereo {

inline constexpr std::uint64_t default_random_dot_seed = 1;
inline constexpr std::uint32_t black_dot = 0xFF000000u;
inline constexpr std::uint32_t white_dot = 0xFFFFFFFFu;
inline constexpr int min_dot_colours = 2;
inline constexpr int default_dot_colours = 2;
inline constexpr int max_dot_colours = 256;

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();

private:
    std::uint64_t state_;
};

// The N colours dots are drawn in (2 to 256), opaque and all different,
// chosen to be told apart: white and black first, then hues spread around
// the colour wheel by the golden ratio's share of a turn, at five
// lightnesses taken in turn. Made in whole numbers, the same everywhere.
// Throws std::invalid_argument for N outside 2 to 256.
std::vector<std::uint32_t> dot_colours(int count);

// A width x height tile of dots, one pixel each, in `colours` colours,
// made from the seed.
TilePicture random_dot_tile(int width, int height, std::uint64_t seed = default_random_dot_seed,
                            int colours = default_dot_colours);

} // namespace stereo
