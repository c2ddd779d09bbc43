// The conversion at any size: the 640 x 480 geometry scaled by f = W / 640,
// every length rounded as floor(v + 0.5), drawn from a depth map of the
// output's own size. At W = 640 it is the classic rule, and its picture is
// the one convert() makes, byte for byte.
//
// For a known pixel density D (dots per inch) f is 1.25 D / 68 instead,
// which puts the far plane's separation at 31.75 mm whatever the width:
// the tile and the separations follow it, and the strip keeps its middle
// where f = W / 640 has it, every position of it moved by
// round(330 W / 640) - round(330 f).
#pragma once

#include "stereo/conversion.h"
#include "stereo/output_size.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace stereo {

// The lengths of one output size, in pixels.
struct Geometry {
    int width = 0;
    int height = 0;
    // f = scale_numerator / scale_denominator: W / 640, or 5 D / 272.
    std::int64_t scale_numerator = 0;
    std::int64_t scale_denominator = 0;
    int tile_width = 0;   // round(60 f)
    int tile_height = 0;  // round(40 f)
    int strip_start = 0;  // S = round(300 f); the strip is one tile wide
    int left_start = 0;   // round(301 f) - 1: the left pass runs from here down to 0
    int right_start = 0;  // round(359 f): the right pass runs from here up to W - 1
    // Each sample's separation: round(f (68 - sample div 16)), or with smooth
    // separations round(f (68 - sample / 16)).
    std::array<int, 256> separation{};
    int widest_separation = 0;    // the largest in the table
    int narrowest_separation = 0; // the smallest
    // The bits of a sample its separation depends on: its level's four, or
    // all eight with smooth separations.
    std::uint8_t deciding_bits = 0;

    int strip_end() const { return strip_start + tile_width; }
};

inline constexpr int min_dpi = 50;
inline constexpr int max_dpi = 1200;

// The geometry of a width x height output, f from the dpi when given;
// throws std::invalid_argument when output_size_problem refuses the size,
// for a dpi outside 50 to 1200, or when the dpi's strip and separations do
// not fit the width.
Geometry geometry_for(OutputSize size, bool smooth = false, std::optional<int> dpi = std::nullopt);

// round(length * width / 640), exactly: a length at 640 columns scaled to width.
int scaled_length(std::int64_t length, std::int64_t width);

// A tile of any size: row by row, 0xFFRRGGBB.
struct TilePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t pixel(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// A depth map at the output's size: one sample (0 to 255) per pixel, rows
// from the top.
struct DepthLevels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> samples;

    const std::uint8_t* row(int y) const { return samples.data() + std::size_t(y) * std::size_t(width); }
    std::uint8_t* row(int y) { return samples.data() + std::size_t(y) * std::size_t(width); }
};

// A pattern's pixels as they lie in memory, rows `stride` pixels apart.
struct PatternView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

// The tile for the geometry from a pattern. A pattern at least as large as
// the tile gives its top-left block as it is. A smaller one is first
// enlarged by f nearest-neighbour, w x h to round(w f) x round(h f), its
// pixel (x, y) being the pattern's (floor(x / f), floor(y / f)), and then
// cut; where it is still smaller than the tile, the tile holds the
// background. At W = 640 this is the tile the pattern view shows.
TilePicture sized_tile(const PatternView& pattern, const Geometry& geometry, std::uint32_t background);
// The same for a width x height tile and f = scale_numerator / scale_denominator.
TilePicture sized_tile(const PatternView& pattern, int width, int height, std::int64_t scale_numerator,
                       std::int64_t scale_denominator, std::uint32_t background);

// The classic 60 x 40 tile as a tile picture.
TilePicture tile_picture(const Tile& tile);

// Stacks the tile down the strip from the top; the last one is cut off at
// the bottom. The picture must be geometry.width x geometry.height.
void seed_strip(const Raster& picture, const Geometry& geometry, const TilePicture& tile);

// Renders row y from its depth samples (geometry.width of them), in place,
// around the seeded strip: the left pass and then the right pass.
void render_row(const Raster& picture, int y, const std::uint8_t* depth, const Geometry& geometry);

// The whole picture: every pixel of it is written, so it need not be
// cleared first. The depth map and the tile must match the geometry's
// size; throws std::invalid_argument when they do not.
void render_stereogram(const Raster& picture, const Geometry& geometry, const TilePicture& tile,
                       const DepthLevels& depth);
// The same for rows first_row to end_row - 1 alone: rows are independent,
// so bands of them may be drawn on several threads at once.
void render_stereogram_rows(const Raster& picture, const Geometry& geometry, const TilePicture& tile,
                            const DepthLevels& depth, int first_row, int end_row);

// Depth rows from another source, each sample turned over (255 - sample):
// for depth maps where near is dark.
class InvertedDepthRows : public DepthRows {
public:
    explicit InvertedDepthRows(DepthRows& rows) : rows_(rows) {}
    void open() override { rows_.open(); }
    void read(DepthRow& row) override;
    void close() override { rows_.close(); }

private:
    DepthRows& rows_;
};

} // namespace stereo
