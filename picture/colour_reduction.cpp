#include "picture/colour_reduction.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>

namespace picture {
namespace {

constexpr std::uint32_t opaque = 0xFF000000u;

int channel(std::uint32_t colour, int c)  // 0 red, 1 green, 2 blue
{
    return static_cast<int>((colour >> (16 - 8 * c)) & 0xFFu);
}

struct Entry {
    std::uint32_t colour;
    std::size_t count;  // pixels of this colour
};

// A group of colours: entries[begin, end).
struct Box {
    std::size_t begin;
    std::size_t end;
    int widest_channel = 0;
    int spread = 0;  // of the widest channel: its largest value less its smallest
};

void measure(Box& box, const std::vector<Entry>& entries)
{
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], channel(entries[i].colour, c));
            high[c] = std::max(high[c], channel(entries[i].colour, c));
        }
    }
    box.spread = -1;
    for (int c = 0; c < 3; ++c) {
        if (high[c] - low[c] > box.spread) {
            box.spread = high[c] - low[c];
            box.widest_channel = c;
        }
    }
}

// Splits the box at its pixels' median along its widest channel: the lower
// half takes the colours up to the median value, or below it when that
// would leave the upper half empty. Both keep a colour, as the box spreads.
Box split(Box& box, std::vector<Entry>& entries)
{
    const int c = box.widest_channel;
    const auto first = entries.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = entries.begin() + static_cast<std::ptrdiff_t>(box.end);
    std::array<std::size_t, 256> weight{};
    std::size_t total = 0;
    int highest = 0;
    for (auto it = first; it != last; ++it) {
        weight[std::size_t(channel(it->colour, c))] += it->count;
        total += it->count;
        highest = std::max(highest, channel(it->colour, c));
    }
    int median = 0;
    for (std::size_t below = weight[0]; 2 * below < total; below += weight[std::size_t(++median)]) {
    }
    const int limit = median < highest ? median : median - 1;
    const auto middle =
        std::partition(first, last, [c, limit](const Entry& entry) { return channel(entry.colour, c) <= limit; });
    const std::size_t cut = box.begin + static_cast<std::size_t>(middle - first);
    Box upper{cut, box.end};
    box.end = cut;
    measure(box, entries);
    measure(upper, entries);
    return upper;
}

std::uint32_t mean_colour(const Box& box, const std::vector<Entry>& entries)
{
    std::array<std::uint64_t, 3> sum{};
    std::uint64_t count = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c)
            sum[c] += std::uint64_t(channel(entries[i].colour, c)) * entries[i].count;
        count += entries[i].count;
    }
    std::uint32_t colour = opaque;
    for (int c = 0; c < 3; ++c)
        colour |= static_cast<std::uint32_t>((2 * sum[c] + count) / (2 * count)) << (16 - 8 * c);
    return colour;
}

} // namespace

ReducedColours reduce_colours(std::span<const std::uint32_t> pixels, std::size_t max_colours)
{
    if (max_colours == 0)
        throw std::invalid_argument("a palette needs room for one colour at least");
    ReducedColours result;
    result.pixels.assign(pixels.begin(), pixels.end());
    std::vector<std::uint32_t> sorted(pixels.begin(), pixels.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<Entry> entries;
    for (const std::uint32_t colour : sorted) {
        if (entries.empty() || entries.back().colour != colour)
            entries.push_back({colour, 0});
        ++entries.back().count;
    }
    if (entries.size() <= max_colours) {
        for (const Entry& entry : entries)
            result.palette.push_back(entry.colour);
        return result;
    }

    std::vector<Box> boxes{{0, entries.size()}};
    measure(boxes.front(), entries);
    while (boxes.size() < max_colours) {
        // The widest box; of equally wide ones, the first. A box of one
        // colour has no spread, and one of several colours always has.
        const auto widest = std::max_element(boxes.begin(), boxes.end(),
                                             [](const Box& a, const Box& b) { return a.spread < b.spread; });
        if (widest->spread == 0)
            break;
        const Box upper = split(*widest, entries);
        boxes.push_back(upper);
    }

    // Each colour's box, through the colours in increasing order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> replacement;  // colour, its box's mean
    replacement.reserve(entries.size());
    for (const Box& box : boxes) {
        const std::uint32_t mean = mean_colour(box, entries);
        result.palette.push_back(mean);
        for (std::size_t i = box.begin; i < box.end; ++i)
            replacement.emplace_back(entries[i].colour, mean);
    }
    std::sort(replacement.begin(), replacement.end());
    for (std::uint32_t& pixel : result.pixels) {
        const auto it = std::lower_bound(replacement.begin(), replacement.end(), std::pair{pixel, 0u});
        pixel = it->second;
    }
    std::sort(result.palette.begin(), result.palette.end());
    result.palette.erase(std::unique(result.palette.begin(), result.palette.end()), result.palette.end());
    result.reduced = true;
    return result;
}

void nearest_colours(std::span<std::uint32_t> pixels, std::span<const std::uint32_t> palette)
{
    if (palette.empty())
        throw std::invalid_argument("no colours to choose from");
    // A picture's colours are few next to its pixels: each is matched once.
    std::unordered_map<std::uint32_t, std::uint32_t> matches;
    for (std::uint32_t& pixel : pixels) {
        const auto [at, added] = matches.try_emplace(pixel, 0u);
        if (added) {
            long best = -1;
            for (const std::uint32_t colour : palette) {
                long distance = 0;
                for (int c = 0; c < 3; ++c) {
                    const long d = long(channel(pixel, c)) - long(channel(colour, c));
                    distance += d * d;
                }
                if (best < 0 || distance < best) {
                    best = distance;
                    at->second = colour;
                }
            }
        }
        pixel = at->second;
    }
}

} // namespace picture
