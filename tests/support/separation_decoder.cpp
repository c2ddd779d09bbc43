/*
 * Finds, for each pixel, the separation at which the window around it repeats with the least
 * colour difference. repeat_cost adds up one window directly. decode_separations gets the same
 * sums for a whole picture by sliding them across and then down, once for each separation, and
 * keeps the best so far.
 */
#include "separation_decoder.h"

#include <limits>

namespace testing_support {
namespace {

// Squared and without a root; the top byte is ignored, so alpha does not count. Black against
// white gives 3 * 255 * 255 = 195075.
double distance(std::uint32_t a, std::uint32_t b)
{
    double sum = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const double d = double(a >> (8 * channel) & 0xFFu) - double(b >> (8 * channel) & 0xFFu);
        sum += d * d;
    }
    return sum;
}

} // namespace

double repeat_cost(const PictureView& picture, int x, int y, int s, int radius)
{
    const int left = x - s / 2;
    // Both windows, the left one and the one s further right, must lie inside. A real cost is a
    // sum of squares, so -1 cannot be mistaken for one.
    if (left - radius < 0 || left + s + radius >= picture.width || y - radius < 0 || y + radius >= picture.height)
        return -1;
    double cost = 0;
    for (int j = -radius; j <= radius; ++j) {
        for (int i = -radius; i <= radius; ++i)
            cost += distance(picture.pixel(left + i, y + j), picture.pixel(left + s + i, y + j));
    }
    return cost;
}

DecodedSeparations decode_separations(const PictureView& picture, int lowest, int highest, int radius)
{
    const int w = picture.width;
    const int h = picture.height;
    // A pixel never decoded keeps separation 0 and the largest double as its cost.
    DecodedSeparations decoded{w, h, std::vector<int>(std::size_t(w) * std::size_t(h), 0),
                               std::vector<double>(std::size_t(w) * std::size_t(h), std::numeric_limits<double>::max())};
    // For each separation: the pairs' distances, then their sums over the
    // window by running sums across and down.
    std::vector<double> pairs(std::size_t(w) * std::size_t(h));
    std::vector<double> across(pairs.size());
    for (int s = lowest; s <= highest; ++s) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int left = x - s / 2;
                const bool inside = left >= 0 && left + s < w;
                // The 0 for a pair off the picture is only a filler: windows that would include
                // one are skipped in the pass down.
                pairs[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                    inside ? distance(picture.pixel(left, y), picture.pixel(left + s, y)) : 0;
            }
        }
        for (int y = 0; y < h; ++y) {
            const double* row = pairs.data() + std::size_t(y) * std::size_t(w);
            double sum = 0;
            for (int x = 0; x < w; ++x) {
                // At x the sum covers the last 2 * radius + 1 pairs, so it belongs to the window
                // centred radius back: with radius 1, x = 5 covers 3 to 5 and is stored at 4.
                sum += row[x];
                if (x - 2 * radius - 1 >= 0)
                    sum -= row[x - 2 * radius - 1];
                if (x - radius >= 0)
                    across[std::size_t(y) * std::size_t(w) + std::size_t(x - radius)] = sum;
            }
        }
        for (int x = 0; x < w; ++x) {
            // Where the window at the highest separation stays inside, so
            // that every pixel decoded saw every separation.
            const int far_left = x - highest / 2 - radius;
            // Written as left end plus separation, so an odd one keeps its extra pixel on the
            // right: highest 53 reaches 26 to the left and 27 to the right, plus radius.
            const int far_right = x - highest / 2 + highest + radius;
            const int near_left = x - lowest / 2 - radius;
            const int near_right = x - lowest / 2 + lowest + radius;
            if (far_left < 0 || far_right >= w || near_left < 0 || near_right >= w)
                continue;
            double sum = 0;
            for (int y = 0; y < h; ++y) {
                sum += across[std::size_t(y) * std::size_t(w) + std::size_t(x)];
                if (y - 2 * radius - 1 >= 0)
                    sum -= across[std::size_t(y - 2 * radius - 1) * std::size_t(w) + std::size_t(x)];
                // Only from here on is the window full in height; the top and bottom radius rows
                // stay undecoded.
                if (y >= 2 * radius) {
                    const std::size_t at = std::size_t(y - radius) * std::size_t(w) + std::size_t(x);
                    // A later separation must be better by more than the margin, which leaves ties
                    // with the lower one tried first.
                    if (sum < decoded.cost[at] - 1e-9) {
                        decoded.cost[at] = sum;
                        decoded.separation[at] = s;
                    }
                }
            }
        }
    }
    return decoded;
}

} // namespace testing_support
