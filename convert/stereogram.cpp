#include "convert/stereogram.h"

#include "picture/colors.h"
#include "picture/depth_map.h"
#include "picture/input.h"
#include "picture/sized_view.h"
#include "picture/stereo_view.h"
#include "stereo/random_dots.h"

#include <algorithm>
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

const picture::Raster* pointer_to(const std::optional<picture::Raster>& pattern)
{
    return pattern ? &*pattern : nullptr;
}

} // namespace

StereogramMaker::StereogramMaker(const PictureSettings& options, const std::optional<std::string>& pattern_name)
    : StereogramMaker(options, pointer_to(options.random_dot_seed ? std::nullopt : std::optional(load_pattern(*pattern_name))),
                      pattern_name && *pattern_name == standard_stream ? std::string("standard input") : pattern_name.value_or(""))
{
}

StereogramMaker::StereogramMaker(const PictureSettings& options, const picture::Raster* pattern_read,
                                 const std::string& name)
    : options_(options), geometry_(stereo::geometry_for(options.size.value_or(stereo::OutputSize{}), options.smooth)),
      classic_(!options.fit && !options.smooth), pattern_shown_(options.random_dot_seed ? "random dots" : name)
{
    const stereo::Geometry& g = geometry_;
    if (options.random_dot_seed) {
        tile_ = stereo::random_dot_tile(g.tile_width, g.tile_height, *options.random_dot_seed);
        if (classic_)
            std::copy(tile_.pixels.begin(), tile_.pixels.end(), classic_tile_.begin());
        return;
    }
    if (pattern_read == nullptr)
        throw std::invalid_argument("a stereogram needs a pattern or random dots");
    const picture::Raster& pattern = *pattern_read;
    // A pattern smaller than the tile is enlarged by f first; only what is
    // still bare after that is background.
    const bool bare = (pattern.width() < g.tile_width || pattern.height() < g.tile_height)
        && (stereo::scaled_length(pattern.width(), g.width) < g.tile_width
            || stereo::scaled_length(pattern.height(), g.width) < g.tile_height);
    if (bare)
        pattern_warning_ = name + " is "
            + std::to_string(pattern.width()) + " x " + std::to_string(pattern.height()) + ", smaller than the "
            + std::to_string(g.tile_width) + " x " + std::to_string(g.tile_height) + " tile; the rest is background";
    if (classic_)
        classic_tile_ = picture::pattern_tile(pattern, picture::standard_button_face);
    else
        tile_ = picture::sized_pattern_tile(pattern, g, picture::standard_button_face);
    if (classic_)
        tile_ = stereo::tile_picture(classic_tile_);  // for tile()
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
    if (classic_)
        return classic_tile_;
    return tile_.pixels;
}

void StereogramMaker::set_tile_pixels(std::span<const std::uint32_t> pixels)
{
    const std::span<std::uint32_t> tile =
        classic_ ? std::span<std::uint32_t>(classic_tile_) : std::span<std::uint32_t>(tile_.pixels);
    if (pixels.size() != tile.size())
        throw std::invalid_argument("a tile of " + std::to_string(pixels.size()) + " pixels for one of "
                                    + std::to_string(tile.size()));
    std::copy(pixels.begin(), pixels.end(), tile.begin());
    if (classic_)
        tile_ = stereo::tile_picture(classic_tile_);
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

} // namespace kovrel::convert
