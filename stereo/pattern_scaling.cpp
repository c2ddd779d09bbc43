/*
 * Resamples a pattern to a tile's size in two passes, one per direction. For each direction a
 * table is built first, listing for every target pixel the source pixels it draws on and their
 * weights. The first pass applies the column table and keeps unrounded channel sums, the second
 * applies the row table to those sums, and rounding happens once, at the end.
 */
#include "stereo/pattern_scaling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace stereo {
namespace {

struct Tap {
    int index = 0;
    double weight = 0;
};

// For each of `to` pixels along one direction, the pattern's pixels that
// make it and their weights, summing to 1.
std::vector<std::vector<Tap>> taps(int from, int to)
{
    std::vector<std::vector<Tap>> all(static_cast<std::size_t>(to));
    const double ratio = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        auto& mine = all[std::size_t(i)];
        if (from == to) {
            mine.push_back({i, 1.0});
        } else if (from > to) {
            // The area [i ratio, (i + 1) ratio) of the pattern, averaged.
            const double begin = i * ratio;
            const double end = (i + 1) * ratio;
            // From 3 pixels to 2 the ratio is 1.5: target 0 covers [0, 1.5) and takes pixel 0 at
            // 2/3 and pixel 1 at 1/3. The test against `from` keeps the index inside the pattern
            // should the last end round up past it.
            for (int k = int(std::floor(begin)); k < from && k < end; ++k) {
                const double covered = std::min(end, k + 1.0) - std::max(begin, double(k));
                if (covered > 0)
                    mine.push_back({k, covered / ratio});
            }
        } else {
            // Between the two pattern pixels whose centres enclose this one's.
            const double centre = std::clamp((i + 0.5) * ratio - 0.5, 0.0, double(from - 1));
            // From 2 pixels to 4, target 1 has its centre at 1.5 * 0.5 - 0.5 = 0.25, giving
            // weights 0.75 and 0.25; target 0 would fall at -0.25 and is clamped to pixel 0.
            const int low = int(std::floor(centre));
            const double above = centre - low;
            mine.push_back({low, 1.0 - above});
            // A centre clamped to the last pixel has nothing above it, so low + 1 never runs past
            // the pattern's end.
            if (above > 0)
                mine.push_back({low + 1, above});
        }
    }
    return all;
}

} // namespace

TilePicture scaled_tile(const PatternView& pattern, int width, int height)
{
    if (pattern.width <= 0 || pattern.height <= 0 || width <= 0 || height <= 0)
        throw std::invalid_argument("a pattern and a tile of at least one pixel");
    const auto across = taps(pattern.width, width);
    const auto down = taps(pattern.height, height);
    // Across first, into rows of channel sums, then down.
    std::vector<std::array<double, 3>> rows(std::size_t(pattern.height) * std::size_t(width));
    // The intermediate rows are already as wide as the tile but still as many as the pattern's.
    for (int y = 0; y < pattern.height; ++y) {
        const std::uint32_t* from = pattern.pixels + y * pattern.stride;
        for (int x = 0; x < width; ++x) {
            std::array<double, 3> sum{};
            for (const Tap& tap : across[std::size_t(x)]) {
                const std::uint32_t colour = from[tap.index];
                for (int channel = 0; channel < 3; ++channel)
                    sum[std::size_t(channel)] += tap.weight * double(colour >> (8 * channel) & 0xFFu);
            }
            rows[std::size_t(y) * std::size_t(width) + std::size_t(x)] = sum;
        }
    }
    TilePicture tile{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::array<double, 3> sum{};
            for (const Tap& tap : down[std::size_t(y)]) {
                const auto& row = rows[std::size_t(tap.index) * std::size_t(width) + std::size_t(x)];
                for (std::size_t channel = 0; channel < 3; ++channel)
                    sum[channel] += tap.weight * row[channel];
            }
            std::uint32_t colour = 0xFF000000u;
            for (int channel = 0; channel < 3; ++channel) {
                // The clamp keeps a sum that floating-point error has pushed out of range from
                // spilling into the neighbouring channel.
                const double level = std::clamp(std::floor(sum[std::size_t(channel)] + 0.5), 0.0, 255.0);
                colour |= std::uint32_t(level) << (8 * channel);
            }
            tile.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = colour;
        }
    }
    return tile;
}

} // namespace stereo
