// The symmetric stereogram: each row worked out q times wider, every depth
// sample linking a pair of virtual pixels centred on where it lies, pairs
// that one eye cannot see left out, and the linked pixels coloured as
// chains. It has no centre strip and no wrap, so no colour repeats at the
// tile's width, nothing is copied across an occlusion, and the scene sits
// where its depth map has it.
//
// Per row y, with V = q W virtual pixels and virtual pixel x carrying the
// depth sample d of output column x div q:
//  - the exact separation is e(x) = q f (68 - d / 16), and the pair's
//    separation s = round(e(x)) = floor(e(x) + 1/2); the pair is
//    (x - s div 2, x - s div 2 + s), left out when either end falls off
//    the row;
//  - the pair is also left out when the surface is nearer than the line of
//    sight from x to either eye: when e(x - t) or e(x + t) is at most
//    e(x) - 2t for some t >= 1;
//  - linked pixels form chains; a chain takes the colour chosen at its
//    rightmost virtual pixel, in output column c: the tile's pixel at
//    column c mod T and row (y + 7 (c div T)) mod Th, so that no colour
//    repeats at exactly the tile's width;
//  - each output pixel is the mean of its q virtual pixels, rounded per
//    channel.
// f is W / 640, or for a known pixel density D (dots per inch) 1.25 D / 68,
// which puts the far plane's separation at 31.75 mm, half a typical
// distance between the eyes; the tile is round(60 f) x round(40 f).
//
// With a depth MU (a share of the distance from the eyes to the picture,
// 0.05 to 0.9) the separations follow the law of Thimbleby, Inglis and
// Witten (1994) instead: e(x) = q (1 - MU Z) E / (2 - MU Z), Z = d / 255,
// E = 2 * 68 f the distance between the eyes: the far plane, as far behind the
// picture as the eyes are before it, keeps its separation 68 f, and the
// nearest level lies MU V in front of it, V the eyes' distance from the
// picture.
// MU is taken in thousandths, m: e = q 136 f (255000 - m d) / (510000 - m d);
// each separation is that rounded, s = floor(e + 1/2), and the
// hidden-surface test compares e worked to 1 / separation_unit of a
// virtual pixel.
#pragma once

#include "stereo/output_size.h"
#include "stereo/sized_conversion.h"

#include <array>
#include <cstdint>
#include <optional>

namespace stereo {

inline constexpr int min_oversample = 1;
inline constexpr int max_oversample = 8;
inline constexpr int default_oversample = 4;
// A scene's depth as a share of the viewing distance, in thousandths.
inline constexpr int depth_unit = 1000;
inline constexpr int min_depth = 50;   // 0.05
inline constexpr int max_depth = 900;  // 0.9
// Rows of the tile that each tile width to the right moves down by.
inline constexpr int tile_row_step = 7;

// The lengths of a symmetric stereogram of one size.
struct SymmetricGeometry {
    int width = 0;
    int height = 0;
    int oversample = default_oversample;  // q
    // f = scale_numerator / scale_denominator.
    std::int64_t scale_numerator = 0;
    std::int64_t scale_denominator = 0;
    int tile_width = 0;   // round(60 f)
    int tile_height = 0;  // round(40 f)
    std::optional<int> depth;  // MU in thousandths; none for the linear law
    // Each sample's exact separation in virtual pixels, times
    // separation_unit, so that the hidden-surface test is exact:
    // q f (68 - d / 16) * separation_unit, separation_unit = 16 * scale_denominator;
    // with a depth, the law's e rounded to that unit.
    std::array<std::int64_t, 256> exact_separation{};
    std::int64_t separation_unit = 0;
    // Each sample's separation in virtual pixels, round(q f (68 - d / 16)),
    // or the law's rounded.
    std::array<int, 256> separation{};

    int virtual_width() const { return width * oversample; }
    // The far plane's separation in output pixels, 68 f.
    double far_separation() const;
};

// The geometry of a width x height picture worked out `oversample` times
// wider, f from the dpi when given and W / 640 otherwise, the separations
// by the depth law when a depth is given. Throws std::invalid_argument for
// a size output_size_problem refuses, an oversampling outside 1 to 8, a
// dpi outside 50 to 1200 or a depth outside 50 to 900 thousandths.
SymmetricGeometry symmetric_geometry(OutputSize size, int oversample = default_oversample,
                                     std::optional<int> dpi = std::nullopt, std::optional<int> depth = std::nullopt);

// Renders rows first_row to end_row - 1 of the picture. The depth map
// and the tile must match the geometry; throws std::invalid_argument when
// they do not. Rows are independent: bands of them may be drawn on
// several threads at once.
void render_symmetric_rows(const Raster& picture, const SymmetricGeometry& geometry, const TilePicture& tile,
                           const DepthLevels& depth, int first_row, int end_row);

// An animation kept steady: in each row, the chains are coloured from their
// member nearest an anchor column instead of from their rightmost one, and
// the anchor stays where the row's depth does not change from one frame to
// the next. A chain then keeps its colour as long as its links between the
// anchor and its pixels are the same, so that what does not move keeps its
// colours, but for the chains that cross something that moves: those link
// the still parts on either side differently in each frame, and change.
//
// The anchors of a frame, one output column a row. A still run is a stretch
// of the row whose depth is the last frame's; the anchor's is the one it
// lies in with half the far plane's separation on either side (or the
// row's end). The anchor moves to the middle of the row's longest still
// run when that is longer than the anchor's and wider than a far-plane
// separation, and stays otherwise. The first frame (previous none) takes
// the last column, and so is coloured as a plain one. Throws
// std::invalid_argument when the sizes do not match.
std::vector<int> steady_anchors(const SymmetricGeometry& geometry, const DepthLevels* previous,
                                const DepthLevels& current, const std::vector<int>& previous_anchors);

// Renders rows first_row to end_row - 1 as render_symmetric_rows does,
// each chain coloured from its member nearest the row's anchor (anchors:
// one output column a row of the picture).
void render_steady_rows(const Raster& picture, const SymmetricGeometry& geometry, const TilePicture& tile,
                        const DepthLevels& depth, const std::vector<int>& anchors, int first_row, int end_row);

// Which virtual pixels of a row are hidden from one eye, one flag each:
// the hidden-surface test above, in time linear in the row.
std::vector<bool> hidden_virtual_pixels(const SymmetricGeometry& geometry, const std::uint8_t* depth);

// Each virtual pixel's chain, named by its rightmost pixel.
std::vector<int> chain_ends(const SymmetricGeometry& geometry, const std::uint8_t* depth);

} // namespace stereo
