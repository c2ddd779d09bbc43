/*
 * Builds a stereogram in one buffer: each row gets a strip of the tile, then grows outwards from
 * it on both sides by copying pixels already set, at a distance taken from the depth sample.
 */
#include "plain_stereogram.h"

#include <cmath>

namespace testing_support {

std::vector<std::uint32_t> plain_stereogram(int width, int height, bool smooth, const stereo::TilePicture& tile,
                                            const stereo::DepthLevels& depth)
{
    return plain_stereogram(width, height, smooth, tile, depth, width / 640.0);
}

std::vector<std::uint32_t> plain_stereogram(int width, int height, bool smooth, const stereo::TilePicture& tile,
                                            const stereo::DepthLevels& depth, double f)
{
    const auto round = [](double v) { return int(std::floor(v + 0.5)); };
    const int moved = round(330 * width / 640.0) - round(330 * f);
    const int tile_w = round(60 * f);
    const int tile_h = round(40 * f);
    const int s = round(300 * f) + moved;
    std::vector<std::uint32_t> px(std::size_t(width) * std::size_t(height));
    const auto at = [&](int x, int y) -> std::uint32_t& { return px[std::size_t(y) * std::size_t(width) + std::size_t(x)]; };
    // Without `smooth` the integer division makes steps of 16 levels: at f = 1, sample 47 gives 68
    // - 2 = 66, but 65 when smooth.
    const auto separation = [&](int sample) { return round(f * (68 - (smooth ? sample / 16.0 : sample / 16))); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < tile_w; ++x)
            at(s + x, y) = tile.pixel(x, y % tile_h);
        for (int x = round(301 * f) - 1 + moved; x >= 0; --x) {
            // Sources beyond the strip wrap back by one tile: at f = 1, x = 300 with separation 68
            // reads 368 - 60 = 308.
            int src = x + separation(depth.row(y)[x + tile_w]);
            if (src >= s + tile_w)
                src -= tile_w;
            at(x, y) = at(src, y);
        }
        for (int x = round(359 * f) + moved; x < width; ++x)
            at(x, y) = at(x - separation(depth.row(y)[x]), y);
    }
    return px;
}

} // namespace testing_support
