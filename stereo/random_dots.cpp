#include "stereo/random_dots.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace stereo {
namespace {

// The hue's turn in steps of 1/1536 (six sectors of 256), and the step
// between one colour's hue and the next: 1536 times 0.382, the golden
// ratio's smaller share, made prime so that no two of 1536 hues meet.
constexpr int hue_steps = 1536;
constexpr int hue_step = 587;
// Lightnesses out of 255, middle first, so that the first colours are the
// most saturated.
constexpr std::array<int, 5> lightnesses{128, 80, 176, 104, 152};

// A fully saturated colour of the hue and lightness, as HSL has it:
// chroma c = 255 - |2 L - 255|, the channels spread from L - c / 2.
std::uint32_t hue_colour(int hue, int lightness)
{
    const int chroma = 255 - std::abs(2 * lightness - 255);
    const int low = lightness - chroma / 2;
    const int sector = hue / 256;
    const int within = hue % 256;
    // The middle channel rises through even sectors and falls through odd ones.
    const int middle = (sector % 2 == 0 ? within : 255 - within) * chroma / 255;
    int red = 0;
    int green = 0;
    int blue = 0;
    switch (sector) {
    case 0: red = chroma; green = middle; break;
    case 1: red = middle; green = chroma; break;
    case 2: green = chroma; blue = middle; break;
    case 3: green = middle; blue = chroma; break;
    case 4: red = middle; blue = chroma; break;
    default: red = chroma; blue = middle; break;
    }
    return 0xFF000000u | std::uint32_t(low + red) << 16 | std::uint32_t(low + green) << 8 | std::uint32_t(low + blue);
}

} // namespace

std::uint64_t SplitMix64::next()
{
    state_ += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

std::vector<std::uint32_t> dot_colours(int count)
{
    if (count < min_dot_colours || count > max_dot_colours)
        throw std::invalid_argument("the dots' colours must number " + std::to_string(min_dot_colours) + " to "
                                    + std::to_string(max_dot_colours));
    std::vector<std::uint32_t> colours{white_dot, black_dot};
    for (int i = 0; int(colours.size()) < count; ++i)
        colours.push_back(hue_colour(i * hue_step % hue_steps, lightnesses[std::size_t(i) % lightnesses.size()]));
    return colours;
}

TilePicture random_dot_tile(int width, int height, std::uint64_t seed, int colours)
{
    const int field = std::bit_width(unsigned(colours - 1));  // k bits
    const int fields = 64 / field;                            // in one output
    const std::uint64_t mask = (std::uint64_t{1} << field) - 1;
    // Every field's colour, those passed over too, so that a dot is written
    // whatever its field and kept only when the field names a colour: no
    // branch to foresee where a quarter of the fields or more are passed over.
    std::vector<std::uint32_t> palette = dot_colours(colours);
    palette.resize(std::size_t(mask) + 1, 0);
    const std::size_t dots = std::size_t(width) * std::size_t(height);
    TilePicture tile{width, height, std::vector<std::uint32_t>(dots)};
    SplitMix64 generator(seed);
    std::uint32_t* const pixels = tile.pixels.data();
    for (std::size_t i = 0; i < dots;) {
        std::uint64_t bits = generator.next();
        for (int left = fields; left > 0 && i < dots; --left) {
            const std::uint64_t chosen = bits & mask;
            bits >>= field;
            pixels[i] = palette[std::size_t(chosen)];
            i += chosen < std::uint64_t(colours) ? 1 : 0;
        }
    }
    return tile;
}

} // namespace stereo
