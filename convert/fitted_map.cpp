/*
 * Fits a depth map to a stereogram's size once and draws pictures from the kept result as often as
 * needed. read_fitted_depth_map opens a named map and hands its rows to fit_depth_rows, which
 * works out the output size, the placement and the levels; a caller with rows already open starts
 * at the second step. render_fitted then takes the kept map with a maker of the same size. The
 * kept levels are not turned over, so inversion happens on a copy at each render.
 */
#include "convert/fitted_map.h"

#include "picture/input.h"
#include "picture/stereo_view.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace kovrel::convert {
namespace {

// The fitted map's levels turned over (255 - level) where the map lies,
// as reading it with --invert turns them; the margins stay 0.
stereo::DepthLevels inverted_levels(const FittedDepthMap& depth)
{
    // A copy, because the kept map is const and must still serve a render without inversion.
    stereo::DepthLevels rows = depth.levels;
    const picture::Placement& place = depth.place;
    // Only the placed rectangle is turned over. Over the whole raster, the level-0 margins would
    // become 255 and stand at the near plane instead of the far one.
    for (int y = place.top; y < place.top + place.height; ++y) {
        std::uint8_t* level = rows.row(y) + place.left;
        for (int x = 0; x < place.width; ++x)
            level[x] = static_cast<std::uint8_t>(255 - level[x]);
    }
    return rows;
}

} // namespace

// One factor shrinks both sides, so the aspect holds until a bound forces it: a 100 x 50 map
// widens to 320 x 160, but at 100 x 16384 the height would pass its maximum and is clamped. Zero
// or negative sides count as 1, which keeps the divisions defined.
stereo::OutputSize size_for_map(int width, int height)
{
    double w = std::max(width, 1);
    double h = std::max(height, 1);
    // The pixel bound limits an area, so each side takes the square root of the ratio.
    const double shrink = std::min({1.0, stereo::max_output_width / w, stereo::max_output_height / h,
                                    std::sqrt(double(stereo::max_output_pixels) / (w * h))});
    w *= shrink;
    h *= shrink;
    if (w < stereo::min_output_width) {
        h *= stereo::min_output_width / w;
        w = stereo::min_output_width;
    }
    stereo::OutputSize size;
    size.width = std::clamp(int(std::lround(w)), stereo::min_output_width, stereo::max_output_width);
    size.height = std::clamp(int(std::lround(h)), stereo::min_output_height, stereo::max_output_height);
    // Rounding can pass the pixel bound again. With 2^26 pixels, 20000 x 10000 shrinks to 11585 x
    // 5793, which is 3041 pixels too many, so the height is cut to 5792.
    if (std::int64_t{size.width} * size.height > stereo::max_output_pixels)
        size.height = int(stereo::max_output_pixels / size.width);
    return size;
}

FittedDepthMap read_fitted_depth_map(const std::string& name, const PictureSettings& settings, SizeFrom size_from,
                                     Levels16 levels_16)
{
    // Opened as a depth map read raw is, with the same errors.
    const OpenDepthMap map = open_depth_map(name);
    picture::FileInput input(map.fd);
    const picture::Fit fit = settings.stretch ? picture::Fit::stretch : picture::Fit::keep_aspect;
    const auto size_of = [&](int width, int height) {
        return size_from == SizeFrom::map ? size_for_map(width, height) : settings.size.value_or(stereo::OutputSize{});
    };
    // A map that decodes at a reduced scale is decoded at no more than its
    // fitted size needs.
    std::vector<std::string> notes;
    // The callback gives the decoder the placed size, without margins, for the dimensions it
    // reports.
    const std::unique_ptr<picture::LumaRows> rows = picture::open_depth_rows(input, notes, [&](picture::PictureSize shown) {
        const picture::Placement place = picture::placement(shown.width, shown.height, {size_of(shown.width, shown.height), fit});
        return picture::PictureSize{place.width, place.height};
    });
    FittedDepthMap fitted = fit_depth_rows(*rows, settings, size_from, levels_16);
    fitted.notes = read_notes(name, notes);
    return fitted;
}

FittedDepthMap fit_depth_rows(picture::LumaRows& rows, const PictureSettings& settings, SizeFrom size_from,
                              Levels16 levels_16)
{
    FittedDepthMap fitted;
    fitted.map_width = rows.width();
    fitted.map_height = rows.height();
    const stereo::OutputSize size = size_from == SizeFrom::map ? size_for_map(fitted.map_width, fitted.map_height)
                                                               : settings.size.value_or(stereo::OutputSize{});
    const picture::DepthFit how{size, settings.stretch ? picture::Fit::stretch : picture::Fit::keep_aspect, false};
    stereo::geometry_for(size);  // refuses a size no stereogram is made at before anything is allocated
    // An empty map gets an empty placement, so placement() is not asked to scale from a zero side.
    fitted.place = fitted.map_width > 0 && fitted.map_height > 0
        ? picture::placement(fitted.map_width, fitted.map_height, how)
        : picture::Placement{0, 0, 0, 0};
    // The 16-bit levels are filled through the last argument; otherwise that vector stays empty,
    // which tells callers there are none.
    if (levels_16 == Levels16::kept && rows.bits() > 8)
        fitted.levels = picture::fit_depth_map(rows, how, fitted.levels_16);
    else
        fitted.levels = picture::fit_depth_map(rows, how);
    return fitted;
}

std::optional<picture::Raster> render_fitted(const StereogramMaker& maker, const FittedDepthMap& depth,
                                             const CancelCheck& cancel)
{
    const stereo::Geometry& g = maker.geometry();
    const stereo::DepthLevels& levels = depth.levels;
    if (levels.width != g.width || levels.height != g.height)
        throw std::invalid_argument("a depth map of " + std::to_string(levels.width) + " x "
                                    + std::to_string(levels.height) + " for a stereogram of "
                                    + std::to_string(g.width) + " x " + std::to_string(g.height));
    picture::Raster picture = picture::Raster::unset(g.width, g.height);
    const stereo::Raster whole = picture::stereo_raster(picture);
    // The map as kept, or turned over where it lies for --invert.
    stereo::DepthLevels inverted;
    if (maker.settings().invert)
        inverted = inverted_levels(depth);
    // Both choices are lvalues, so this binds without a copy; the turned map is declared outside
    // the if so that it outlives the drawing.
    const stereo::DepthLevels& drawn = maker.settings().invert ? inverted : levels;
    // Bands of a tile's height, between which a render no longer wanted stops.
    if (!maker.draw_bands(whole, drawn, g.tile_height, cancel))
        return std::nullopt;
    // The dots go on after the last band, since drawing the bands later would cover them.
    maker.add_dots(picture);
    return picture;
}

} // namespace kovrel::convert
