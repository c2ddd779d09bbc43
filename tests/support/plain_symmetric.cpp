/*
 * Computes one row of a symmetric stereogram by brute force. Each depth sample becomes a
 * separation, pixels hidden by nearer surfaces are dropped, and the rest each link two pixels
 * placed around them. Linked pixels form chains that share one tile colour, and groups of q
 * virtual pixels are averaged into the output.
 */
#include "plain_symmetric.h"

#include <cmath>
#include <functional>

namespace testing_support {

double depth_law_separation(double mu, double f, int sample)
{
    const double z = sample / 255.0;
    const double eyes = 2 * 68 * f;
    // At sample 0 this is half of `eyes`, 68 f; with mu = 1/3, f = 1 and sample 255 it is (2/3) *
    // 136 / (5/3) = 54.4.
    return (1 - mu * z) * eyes / (2 - mu * z);
}

PlainSymmetricRow plain_symmetric_row(const std::vector<std::uint8_t>& depth, int q, double f,
                                      const stereo::TilePicture& tile, int y)
{
    return plain_symmetric_row(depth, q, [f](int sample) { return f * (68 - sample / 16.0); }, tile, y);
}

PlainSymmetricRow plain_symmetric_row(const std::vector<std::uint8_t>& depth, int q,
                                      const std::function<double(int sample)>& law, const stereo::TilePicture& tile, int y)
{
    const int width = int(depth.size());
    const int v = width * q;
    std::vector<double> law_of(256);  // each sample's, asked once
    for (int sample = 0; sample < 256; ++sample)
        law_of[std::size_t(sample)] = law(sample);
    // In virtual pixels, q times the output separation; x / q is the output column.
    const auto exact = [&](int x) { return q * law_of[depth[std::size_t(x / q)]]; };
    PlainSymmetricRow row;
    row.hidden.assign(std::size_t(v), false);
    for (int x = 0; x < v; ++x) {
        // Past t = e(x) / 2 the line of sight is below the far plane, which
        // no surface reaches: every separation is positive.
        for (int t = 1; (x - t >= 0 || x + t < v) && 2 * t <= exact(x); ++t) {
            // Smaller separations are nearer. A neighbour with 60 hides a pixel with 68 from up to
            // t = 4 away, as 68 - 2 * 4 = 60.
            const bool left = x - t >= 0 && exact(x - t) <= exact(x) - 2 * t;
            const bool right = x + t < v && exact(x + t) <= exact(x) - 2 * t;
            if (left || right) {
                row.hidden[std::size_t(x)] = true;
                break;
            }
        }
    }
    // The graph of links, as lists of neighbours.
    std::vector<std::vector<int>> linked(static_cast<std::size_t>(v));
    for (int x = 0; x < v; ++x) {
        if (row.hidden[std::size_t(x)])
            continue;
        const int s = int(std::floor(exact(x) + 0.5));
        // Taking `right` from `left` keeps odd separations whole: x = 100 and s = 67 give 67 and
        // 134.
        const int left = x - s / 2;
        const int right = left + s;
        if (left < 0 || right >= v)
            continue;
        linked[std::size_t(left)].push_back(right);
        linked[std::size_t(right)].push_back(left);
    }
    // Each connected part, walked from its first pixel, and its rightmost.
    row.chain_end.assign(std::size_t(v), -1);
    for (int start = 0; start < v; ++start) {
        if (row.chain_end[std::size_t(start)] >= 0)
            continue;
        std::vector<int> part{start};
        // During the walk this only marks the pixel as visited; the rightmost pixel replaces it
        // below.
        row.chain_end[std::size_t(start)] = start;
        // Indexed because `part` grows while it is walked.
        for (std::size_t i = 0; i < part.size(); ++i) {
            for (const int next : linked[std::size_t(part[i])]) {
                if (row.chain_end[std::size_t(next)] < 0) {
                    row.chain_end[std::size_t(next)] = start;
                    part.push_back(next);
                }
            }
        }
        int rightmost = start;
        for (const int x : part)
            rightmost = std::max(rightmost, x);
        for (const int x : part)
            row.chain_end[std::size_t(x)] = rightmost;
    }
    row.virtual_colours.resize(std::size_t(v));
    for (int x = 0; x < v; ++x) {
        const int c = row.chain_end[std::size_t(x)] / q;
        // Each further tile width moves 7 rows down: in a tile 60 wide, c = 130 reads column 10,
        // 14 rows lower.
        row.virtual_colours[std::size_t(x)] = tile.pixel(c % tile.width, (y + 7 * (c / tile.width)) % tile.height);
    }
    row.pixels.resize(std::size_t(width));
    for (int c = 0; c < width; ++c) {
        std::uint32_t pixel = 0;
        for (int channel = 0; channel < 4; ++channel) {
            double sum = 0;
            for (int j = 0; j < q; ++j)
                sum += row.virtual_colours[std::size_t(c * q + j)] >> (8 * channel) & 0xFFu;
            // Rounds halves up: with q = 2, channel values 10 and 13 give 12.
            pixel |= std::uint32_t(std::floor(sum / q + 0.5)) << (8 * channel);
        }
        row.pixels[std::size_t(c)] = pixel;
    }
    return row;
}

} // namespace testing_support
