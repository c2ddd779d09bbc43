#include "convert/stereogram.h"

#include "picture/colors.h"
#include "picture/depth_map.h"
#include "picture/input.h"
#include "picture/sized_view.h"
#include "picture/stereo_view.h"
#include "stereo/random_dots.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace kovrel::convert {
namespace {

// A depth map read raw, as the sized conversion takes it: rows from the top.
stereo::DepthLevels raw_levels(stereo::DepthRows& rows)
{
    stereo::DepthLevels levels{stereo::picture_width, stereo::picture_height,
                               std::vector<std::uint8_t>(std::size_t{stereo::picture_width} * stereo::picture_height)};
    rows.open();
    stereo::DepthRow row;
    for (int stored = 0; stored < stereo::picture_height; ++stored) {
        rows.read(row);
        std::copy(row.begin(), row.end(), levels.row(stereo::picture_height - 1 - stored));
    }
    rows.close();
    return levels;
}

// Rows top to top + count - 1 of the fitted map, turned over (255 - level)
// where the map lies for --invert, as reading it inverted turns them.
void band_levels(const FittedDepthMap& depth, int top, int count, bool invert, stereo::DepthLevels& rows)
{
    const stereo::DepthLevels& levels = depth.levels;
    rows.width = levels.width;
    rows.height = count;
    rows.samples.assign(levels.row(top), levels.row(top) + std::size_t(levels.width) * std::size_t(count));
    if (!invert)
        return;
    const picture::Placement& place = depth.place;
    const int first = std::max(top, place.top);
    const int end = std::min(top + count, place.top + place.height);
    for (int y = first; y < end; ++y) {
        std::uint8_t* level = rows.row(y - top) + place.left;
        for (int x = 0; x < place.width; ++x)
            level[x] = static_cast<std::uint8_t>(255 - level[x]);
    }
}

} // namespace

stereo::OutputSize size_for_map(int width, int height)
{
    double w = std::max(width, 1);
    double h = std::max(height, 1);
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
    if (std::int64_t{size.width} * size.height > stereo::max_output_pixels)
        size.height = int(stereo::max_output_pixels / size.width);
    return size;
}

FittedDepthMap read_fitted_depth_map(const std::string& name, const PictureSettings& settings, SizeFrom size_from)
{
    // Opened as a depth map read raw is, with the same errors.
    const OpenDepthMap map = open_depth_map(name);
    picture::FileInput input(map.fd);
    const std::unique_ptr<picture::LumaRows> rows = picture::open_depth_rows(input);
    FittedDepthMap fitted;
    fitted.map_width = rows->width();
    fitted.map_height = rows->height();
    const stereo::OutputSize size = size_from == SizeFrom::map ? size_for_map(fitted.map_width, fitted.map_height)
                                                               : settings.size.value_or(stereo::OutputSize{});
    const picture::DepthFit how{size, settings.stretch ? picture::Fit::stretch : picture::Fit::keep_aspect, false};
    stereo::geometry_for(size);  // refuses a size no stereogram is made at before anything is allocated
    fitted.place = fitted.map_width > 0 && fitted.map_height > 0
        ? picture::placement(fitted.map_width, fitted.map_height, how)
        : picture::Placement{0, 0, 0, 0};
    fitted.levels = picture::fit_depth_map(*rows, how);
    return fitted;
}

StereogramMaker::StereogramMaker(const PictureSettings& options, const std::optional<std::string>& pattern_name)
    : options_(options), geometry_(stereo::geometry_for(options.size.value_or(stereo::OutputSize{}), options.smooth)),
      classic_(!options.fit && !options.smooth)
{
    if (options.random_dot_seed) {
        make_tile(nullptr, {});
        return;
    }
    const std::string name = *pattern_name;
    const picture::Raster pattern = load_pattern(name);
    make_tile(&pattern, name == standard_stream ? std::string("standard input") : name);
}

StereogramMaker::StereogramMaker(const PictureSettings& options, const picture::Raster* pattern,
                                 const std::string& pattern_shown)
    : options_(options), geometry_(stereo::geometry_for(options.size.value_or(stereo::OutputSize{}), options.smooth)),
      classic_(!options.fit && !options.smooth)
{
    if (!options.random_dot_seed && pattern == nullptr)
        throw std::invalid_argument("a stereogram needs a pattern or random dots");
    make_tile(options.random_dot_seed ? nullptr : pattern, pattern_shown);
}

void StereogramMaker::make_tile(const picture::Raster* pattern, const std::string& pattern_shown)
{
    const stereo::Geometry& g = geometry_;
    pattern_shown_ = pattern == nullptr ? std::string("random dots") : pattern_shown;
    if (pattern == nullptr) {
        tile_ = stereo::random_dot_tile(g.tile_width, g.tile_height, *options_.random_dot_seed);
    } else {
        // A pattern smaller than the tile is enlarged by f first; only what
        // is still bare after that is background.
        const bool bare = (pattern->width() < g.tile_width || pattern->height() < g.tile_height)
            && (stereo::scaled_length(pattern->width(), g.width) < g.tile_width
                || stereo::scaled_length(pattern->height(), g.width) < g.tile_height);
        if (bare)
            pattern_warning_ = pattern_shown + " is " + std::to_string(pattern->width()) + " x "
                + std::to_string(pattern->height()) + ", smaller than the " + std::to_string(g.tile_width) + " x "
                + std::to_string(g.tile_height) + " tile; the rest is background";
        if (classic_)
            tile_ = stereo::tile_picture(picture::pattern_tile(*pattern, picture::standard_button_face));
        else
            tile_ = picture::sized_pattern_tile(*pattern, g, picture::standard_button_face);
    }
    if (classic_)
        std::copy(tile_.pixels.begin(), tile_.pixels.end(), classic_tile_.begin());
}

StereogramMaker StereogramMaker::with_depth(bool invert, bool smooth) const
{
    StereogramMaker maker = *this;
    maker.options_.invert = invert;
    maker.options_.smooth = smooth;
    maker.geometry_ = stereo::geometry_for({geometry_.width, geometry_.height}, smooth);
    maker.classic_ = !options_.fit && !smooth;
    // Without --fit the tile is the classic one's size either way.
    if (maker.classic_ && !classic_)
        std::copy(tile_.pixels.begin(), tile_.pixels.end(), maker.classic_tile_.begin());
    return maker;
}

std::span<const std::uint32_t> StereogramMaker::tile_pixels() const
{
    return tile_.pixels;
}

void StereogramMaker::set_tile_pixels(std::span<const std::uint32_t> pixels)
{
    if (pixels.size() != tile_.pixels.size())
        throw std::invalid_argument("a tile of " + std::to_string(pixels.size()) + " pixels for one of "
                                    + std::to_string(tile_.pixels.size()));
    std::copy(pixels.begin(), pixels.end(), tile_.pixels.begin());
    if (classic_)
        std::copy(pixels.begin(), pixels.end(), classic_tile_.begin());
}

Stereogram StereogramMaker::make(const std::string& depth_map) const
{
    if (options_.fit) {
        const picture::DepthFit how{stereo::OutputSize{geometry_.width, geometry_.height},
                                    options_.stretch ? picture::Fit::stretch : picture::Fit::keep_aspect, options_.invert};
        // Opened as a depth map read raw is, with the same errors.
        const OpenDepthMap map = open_depth_map(depth_map);
        picture::FileInput input(map.fd);
        const stereo::DepthLevels depth = picture::read_depth_map(input, how);
        return {picture::sized_stereogram(geometry_, tile_, depth), std::nullopt};
    }
    return convert_depth_map(depth_map, [&](stereo::DepthRows& stored) {
        stereo::InvertedDepthRows inverted(stored);
        stereo::DepthRows& rows = options_.invert ? static_cast<stereo::DepthRows&>(inverted) : stored;
        if (!classic_)
            return picture::sized_stereogram(geometry_, tile_, raw_levels(rows));
        return converted(classic_tile_, rows);
    });
}

std::optional<picture::Raster> StereogramMaker::render(const FittedDepthMap& depth, const CancelCheck& cancel) const
{
    const stereo::DepthLevels& levels = depth.levels;
    if (levels.width != geometry_.width || levels.height != geometry_.height)
        throw std::invalid_argument("a depth map of " + std::to_string(levels.width) + " x "
                                    + std::to_string(levels.height) + " for a stereogram of "
                                    + std::to_string(geometry_.width) + " x " + std::to_string(geometry_.height));
    picture::Raster picture = picture::Raster::unset(geometry_.width, geometry_.height);
    const stereo::Raster whole = picture::stereo_raster(picture);
    // Bands of whole tiles, so that each starts at the tile's top row as the
    // picture's first row does.
    const int band = geometry_.tile_height;
    stereo::DepthLevels rows;
    for (int top = 0; top < geometry_.height; top += band) {
        if (cancelled(cancel))
            return std::nullopt;
        const int count = std::min(band, geometry_.height - top);
        band_levels(depth, top, count, options_.invert, rows);
        stereo::Geometry part = geometry_;
        part.height = count;
        draw_rows(stereo::Raster{whole.row(top), whole.width, count, whole.stride}, part, rows);
    }
    return picture;
}

void StereogramMaker::draw_rows(const stereo::Raster& picture, const stereo::Geometry& geometry,
                                const stereo::DepthLevels& depth) const
{
    // Every renderer the settings may choose draws its rows here.
    stereo::render_stereogram(picture, geometry, tile_, depth);
}

} // namespace kovrel::convert
