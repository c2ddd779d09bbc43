#include "stereo/sized_conversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stereo {
namespace {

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

Geometry geometry_for(OutputSize size, bool smooth, std::optional<int> dpi)
{
    if (const auto problem = output_size_problem(size.width, size.height))
        throw std::invalid_argument(*problem);
    if (dpi && (*dpi < min_dpi || *dpi > max_dpi))
        throw std::invalid_argument("the dpi must be " + std::to_string(min_dpi) + " to " + std::to_string(max_dpi));
    Geometry g;
    g.width = size.width;
    g.height = size.height;
    // f = W / 640, or 1.25 D / 68 = 5 D / 272.
    g.scale_numerator = dpi ? 5 * std::int64_t{*dpi} : size.width;
    g.scale_denominator = dpi ? 272 : picture_width;
    const auto scaled = [&](std::int64_t length) { return int(rounded_quotient(length * g.scale_numerator, g.scale_denominator)); };
    // The strip's middle where f = W / 640 puts it: no move without a dpi.
    const int moved = dpi ? scaled_length(strip_start + tile_width / 2, size.width) - scaled(strip_start + tile_width / 2) : 0;
    g.tile_width = scaled(tile_width);
    g.tile_height = scaled(tile_height);
    g.strip_start = scaled(strip_start) + moved;
    g.left_start = scaled(strip_start + 1) - 1 + moved;
    g.right_start = scaled(strip_end - 1) + moved;
    constexpr int levels_per_sample = 1 << depth_level_shift;  // 16
    for (int sample = 0; sample < 256; ++sample) {
        // f (68 - sample / 16) = n (68 * 16 - sample) / (16 m) for f = n / m;
        // without smooth separations the sample is first cut to its level.
        const int fraction = smooth ? sample : sample >> depth_level_shift << depth_level_shift;
        g.separation[sample] = static_cast<int>(rounded_quotient(
            std::int64_t{base_separation * levels_per_sample - fraction} * g.scale_numerator,
            g.scale_denominator * levels_per_sample));
    }
    g.widest_separation = *std::max_element(g.separation.begin(), g.separation.end());
    g.narrowest_separation = *std::min_element(g.separation.begin(), g.separation.end());
    g.deciding_bits = smooth ? 0xFFu : (0xFFu << depth_level_shift) & 0xFFu;
    // The passes read the depth one tile to the right of the left pass and
    // copy from the widest separation away on either side: all inside the row.
    const bool fits = g.strip_start >= 0 && g.strip_end() <= g.width && g.left_start + g.tile_width < g.width
        && g.left_start + g.widest_separation < g.width && g.right_start - g.widest_separation >= 0;
    if (!fits)
        throw std::invalid_argument("at " + std::to_string(dpi.value_or(0)) + " dpi the far plane's separation ("
                                    + std::to_string(g.widest_separation) + " pixels) and the tile ("
                                    + std::to_string(g.tile_width) + " pixels) do not fit a picture "
                                    + std::to_string(g.width) + " pixels wide");
    return g;
}

TilePicture tile_picture(const Tile& tile)
{
    return {tile_width, tile_height, std::vector<std::uint32_t>(tile.begin(), tile.end())};
}

TilePicture sized_tile(const PatternView& pattern, const Geometry& geometry, std::uint32_t background)
{
    return sized_tile(pattern, geometry.tile_width, geometry.tile_height, geometry.width, picture_width, background);
}

TilePicture sized_tile(const PatternView& pattern, int width, int height, std::int64_t scale_numerator,
                       std::int64_t scale_denominator, std::uint32_t background)
{
    TilePicture tile{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), background)};
    const bool large = pattern.width >= tile.width && pattern.height >= tile.height;
    // The pattern's pixel for the tile's (x, y): as it is, or enlarged by f,
    // where floor(x / f) = floor(x * scale_denominator / scale_numerator).
    const auto source = [&](int x) { return large ? x : int(std::int64_t{x} * scale_denominator / scale_numerator); };
    const auto enlarged = [&](int length) { return int(rounded_quotient(length * scale_numerator, scale_denominator)); };
    const int used_width = std::min(tile.width, large ? pattern.width : enlarged(pattern.width));
    const int used_height = std::min(tile.height, large ? pattern.height : enlarged(pattern.height));
    for (int y = 0; y < used_height; ++y) {
        const std::uint32_t* from = pattern.pixels + source(y) * pattern.stride;
        std::uint32_t* to = tile.pixels.data() + std::size_t(y) * std::size_t(tile.width);
        for (int x = 0; x < used_width; ++x)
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

namespace {

// Away from the strip's wrap, rows are drawn in blocks of eight columns
// where they can be. Every source lies at least the narrowest separation
// (26 columns or more at any allowed size) away on the side already drawn,
// so no block reads what it writes, and a block whose eight samples agree
// in the bits that decide a separation is one copy from one place: the
// common case in depth maps, which are mostly smooth.
constexpr int block = 8;

bool same_separation(const std::uint8_t* samples, std::uint64_t deciding_bits)  // samples[0] to samples[7]
{
    std::uint64_t word;
    std::memcpy(&word, samples, sizeof word);
    return ((word ^ samples[0] * std::uint64_t{0x0101010101010101u}) & deciding_bits) == 0;
}

void render_pixels(std::uint32_t* const px, const std::uint8_t* depth, const Geometry& geometry)
{
    const int* const separation = geometry.separation.data();
    const int tile = geometry.tile_width;
    const int wrap_at = geometry.strip_end();
    // Without smooth separations only a sample's level counts.
    const std::uint64_t deciding_bits = 0x0101010101010101u * geometry.deciding_bits;
    const bool blocks = geometry.narrowest_separation >= block;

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
    const std::uint8_t* const left_depth = depth + tile;
    for (; blocks && x >= block - 1; x -= block) {
        const int first = x - (block - 1);
        if (same_separation(left_depth + first, deciding_bits)) {
            std::memcpy(px + first, px + first + separation[left_depth[first]], block * sizeof *px);
        } else {
#pragma GCC unroll 8
            for (int k = block - 1; k >= 0; --k)
                px[first + k] = px[first + k + separation[left_depth[first + k]]];
        }
    }
    for (; x >= 0; --x)
        px[x] = px[x + separation[left_depth[x]]];

    // Right pass, left to right: each pixel copies the one its separation to
    // its left, sampling the depth at itself.
    x = geometry.right_start;
    for (; blocks && x + block <= geometry.width; x += block) {
        if (same_separation(depth + x, deciding_bits)) {
            std::memcpy(px + x, px + x - separation[depth[x]], block * sizeof *px);
        } else {
#pragma GCC unroll 8
            for (int k = 0; k < block; ++k)
                px[x + k] = px[x + k - separation[depth[x + k]]];
        }
    }
    for (; x < geometry.width; ++x)
        px[x] = px[x - separation[depth[x]]];
}

// Copies a finished row into the picture past the caches: a large picture
// is written once and not read again here, so that the caches keep the
// row being drawn and the depth map, and no line is read only to be
// overwritten.
void write_row(std::uint32_t* to, const std::uint32_t* from, int width)
{
#if defined(__SSE2__)
    int x = 0;
    for (; x < width && reinterpret_cast<std::uintptr_t>(to + x) % 16 != 0; ++x)
        to[x] = from[x];
    for (; x + 4 <= width; x += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + x), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)));
    for (; x < width; ++x)
        to[x] = from[x];
#else
    std::copy(from, from + width, to);
#endif
}

} // namespace

void render_row(const Raster& picture, int y, const std::uint8_t* depth, const Geometry& geometry)
{
    render_pixels(picture.row(y), depth, geometry);
}

void render_stereogram(const Raster& picture, const Geometry& geometry, const TilePicture& tile,
                       const DepthLevels& depth)
{
    render_stereogram_rows(picture, geometry, tile, depth, 0, geometry.height);
}

void render_stereogram_rows(const Raster& picture, const Geometry& geometry, const TilePicture& tile,
                            const DepthLevels& depth, int first_row, int end_row)
{
    require(picture.pixels != nullptr && picture.width == geometry.width && picture.height == geometry.height,
            "the output picture must have the geometry's size");
    require(depth.width == geometry.width && depth.height == geometry.height
                && depth.samples.size() == std::size_t(depth.width) * std::size_t(depth.height),
            "the depth map must have the geometry's size");
    require(tile.width == geometry.tile_width && tile.height == geometry.tile_height
                && tile.pixels.size() == std::size_t(tile.width) * std::size_t(tile.height),
            "the tile must have the geometry's size");
    require(first_row >= 0 && first_row <= end_row && end_row <= geometry.height, "rows outside the picture");
    // Each row is seeded and drawn in a row of its own and then written out:
    // the same picture as seeding the whole strip first and drawing in
    // place, since a row's rendering reads only its own row.
    std::vector<std::uint32_t> row(std::size_t(geometry.width));
    for (int y = first_row; y < end_row; ++y) {
        // The passes read the depth row from both ends, which the processor
        // does not foresee: the next row is fetched while this one is drawn.
        if (y + 1 < end_row) {
            const std::uint8_t* next = depth.row(y + 1);
            for (int x = 0; x < geometry.width; x += 64)
                __builtin_prefetch(next + x);
        }
        const std::uint32_t* from = tile.pixels.data() + std::size_t(y % tile.height) * std::size_t(tile.width);
        std::copy(from, from + tile.width, row.begin() + geometry.strip_start);
        render_pixels(row.data(), depth.row(y), geometry);
        write_row(picture.row(y), row.data(), geometry.width);
    }
#if defined(__SSE2__)
    _mm_sfence();  // the rows written past the caches are seen before the picture is used
#endif
}

void InvertedDepthRows::read(DepthRow& row)
{
    rows_.read(row);
    for (auto& sample : row)
        sample = static_cast<std::uint8_t>(255 - sample);
}

} // namespace stereo
