#include "stereo/sized_conversion.h"

#include <algorithm>
#include <stdexcept>

namespace stereo {
namespace {

// floor(numerator / denominator + 1/2) for a positive denominator and a
// numerator that is not negative: the rounding of every length.
std::int64_t rounded_quotient(std::int64_t numerator, std::int64_t denominator)
{
    return (2 * numerator + denominator) / (2 * denominator);
}

void require(bool condition, const char* what)
{
    if (!condition)
        throw std::invalid_argument(what);
}

} // namespace

int scaled_length(std::int64_t length, std::int64_t width)
{
    return static_cast<int>(rounded_quotient(length * width, picture_width));
}

Geometry geometry_for(OutputSize size, bool smooth)
{
    if (const auto problem = output_size_problem(size.width, size.height))
        throw std::invalid_argument(*problem);
    Geometry g;
    g.width = size.width;
    g.height = size.height;
    g.tile_width = scaled_length(tile_width, size.width);
    g.tile_height = scaled_length(tile_height, size.width);
    g.strip_start = scaled_length(strip_start, size.width);
    g.left_start = scaled_length(strip_start + 1, size.width) - 1;
    g.right_start = scaled_length(strip_end - 1, size.width);
    constexpr int levels_per_sample = 1 << depth_level_shift;  // 16
    for (int sample = 0; sample < 256; ++sample) {
        // f (68 - sample / 16) = W (68 * 16 - sample) / (640 * 16); without
        // smooth separations the sample is first cut to its level.
        const int fraction = smooth ? sample : sample >> depth_level_shift << depth_level_shift;
        g.separation[sample] = static_cast<int>(rounded_quotient(
            std::int64_t{base_separation * levels_per_sample - fraction} * size.width,
            std::int64_t{picture_width} * levels_per_sample));
    }
    g.widest_separation = *std::max_element(g.separation.begin(), g.separation.end());
    return g;
}

TilePicture tile_picture(const Tile& tile)
{
    return {tile_width, tile_height, std::vector<std::uint32_t>(tile.begin(), tile.end())};
}

TilePicture sized_tile(const PatternView& pattern, const Geometry& geometry, std::uint32_t background)
{
    TilePicture tile{geometry.tile_width, geometry.tile_height,
                     std::vector<std::uint32_t>(std::size_t(geometry.tile_width) * std::size_t(geometry.tile_height),
                                                background)};
    const bool large = pattern.width >= tile.width && pattern.height >= tile.height;
    // The pattern's pixel for the tile's (x, y): as it is, or enlarged by f,
    // where floor(x / f) = floor(x * 640 / W).
    const auto source = [&](int x) { return large ? x : int(std::int64_t{x} * picture_width / geometry.width); };
    const int width = std::min(tile.width, large ? pattern.width : scaled_length(pattern.width, geometry.width));
    const int height = std::min(tile.height, large ? pattern.height : scaled_length(pattern.height, geometry.width));
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = pattern.pixels + source(y) * pattern.stride;
        std::uint32_t* to = tile.pixels.data() + std::size_t(y) * std::size_t(tile.width);
        for (int x = 0; x < width; ++x)
            to[x] = from[source(x)];
    }
    return tile;
}

void seed_strip(const Raster& picture, const Geometry& geometry, const TilePicture& tile)
{
    for (int y = 0; y < geometry.height; ++y) {
        const std::uint32_t* from = tile.pixels.data() + std::size_t(y % tile.height) * std::size_t(tile.width);
        std::copy(from, from + tile.width, picture.row(y) + geometry.strip_start);
    }
}

void render_row(const Raster& picture, int y, const std::uint8_t* depth, const Geometry& geometry)
{
    std::uint32_t* const px = picture.row(y);
    const int* const separation = geometry.separation.data();
    const int tile = geometry.tile_width;
    const int wrap_at = geometry.strip_end();

    // Left pass, right to left: each pixel copies the one its separation to
    // its right, sampling the depth one tile width to the right of itself;
    // a source at or past the strip's end wraps back by one tile width,
    // which only columns within the widest separation of it can reach.
    const int first_wrapping = std::max(wrap_at - geometry.widest_separation, 0);
    int x = geometry.left_start;
    for (; x >= first_wrapping; --x) {
        int src = x + separation[depth[x + tile]];
        if (src >= wrap_at)
            src -= tile;
        px[x] = px[src];
    }
    for (; x >= 0; --x)
        px[x] = px[x + separation[depth[x + tile]]];

    // Right pass, left to right: each pixel copies the one its separation to
    // its left, sampling the depth at itself.
    for (x = geometry.right_start; x < geometry.width; ++x)
        px[x] = px[x - separation[depth[x]]];
}

void render_stereogram(const Raster& picture, const Geometry& geometry, const TilePicture& tile,
                       const DepthLevels& depth)
{
    require(picture.pixels != nullptr && picture.width == geometry.width && picture.height == geometry.height,
            "the output picture must have the geometry's size");
    require(depth.width == geometry.width && depth.height == geometry.height
                && depth.samples.size() == std::size_t(depth.width) * std::size_t(depth.height),
            "the depth map must have the geometry's size");
    require(tile.width == geometry.tile_width && tile.height == geometry.tile_height
                && tile.pixels.size() == std::size_t(tile.width) * std::size_t(tile.height),
            "the tile must have the geometry's size");
    // Each row is seeded just before it is rendered, while it is at hand:
    // the same picture as seeding the whole strip first, since a row's
    // rendering reads only its own row.
    for (int y = 0; y < geometry.height; ++y) {
        const std::uint32_t* from = tile.pixels.data() + std::size_t(y % tile.height) * std::size_t(tile.width);
        std::copy(from, from + tile.width, picture.row(y) + geometry.strip_start);
        render_row(picture, y, depth.row(y), geometry);
    }
}

void InvertedDepthRows::read(DepthRow& row)
{
    rows_.read(row);
    for (auto& sample : row)
        sample = static_cast<std::uint8_t>(255 - sample);
}

} // namespace stereo
