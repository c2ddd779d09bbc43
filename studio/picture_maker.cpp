#include "studio/picture_maker.h"

#include "picture/input.h"
#include "picture/stereo_view.h"
#include "convert/settings.h"
#include "convert/conversion_job.h"
#include "convert/stereogram.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovrel::studio {

struct PictureMaker::DecodedMap {
    std::string file;
    std::uint64_t files_opened = 0;
    picture::DecodedDepthMap map;
};

struct PictureMaker::FittedMap {
    stereo::OutputSize size;
    bool stretch = false;
    stereo::DepthLevels levels;
};

struct PictureMaker::PreparedTile {
    std::optional<std::string> pattern;
    std::uint64_t seed = 0;
    std::uint64_t files_opened = 0;
    int width = 0;  // of the output it was made for
    int height = 0;
    stereo::TilePicture tile;
    std::optional<std::string> warning;
};

stereo::OutputSize size_for_map(int map_width, int map_height)
{
    double width = std::max(map_width, 1);
    double height = std::max(map_height, 1);
    // Up to the narrowest width, then down within each bound in turn; each
    // step keeps the aspect.
    if (width < stereo::min_output_width) {
        height *= stereo::min_output_width / width;
        width = stereo::min_output_width;
    }
    double shrink = std::min({1.0, stereo::max_output_width / width, stereo::max_output_height / height,
                              std::sqrt(double(stereo::max_output_pixels) / (width * height))});
    int w = std::clamp(int(std::floor(width * shrink)), stereo::min_output_width, stereo::max_output_width);
    int h = std::clamp(int(std::floor(height * shrink + (shrink == 1.0 ? 0.5 : 0.0))), stereo::min_output_height,
                       stereo::max_output_height);
    while (std::int64_t{w} * h > stereo::max_output_pixels)
        --h;
    return {w, h};
}

PictureMaker::PictureMaker() = default;
PictureMaker::~PictureMaker() = default;

const picture::DecodedDepthMap& PictureMaker::decoded(const Recipe& recipe)
{
    if (!map_ || map_->file != recipe.depth_map || map_->files_opened != recipe.files_opened) {
        // Opened as the converter opens a depth map, with its errors.
        const convert::OpenDepthMap file = convert::open_depth_map(recipe.depth_map);
        picture::FileInput input(file.fd);
        auto map = std::make_unique<DecodedMap>();
        map->map = picture::decode_depth_map(input);
        map->file = recipe.depth_map;
        map->files_opened = recipe.files_opened;
        map_ = std::move(map);
        fitted_ = {};
    }
    return map_->map;
}

stereo::OutputSize PictureMaker::output_size(const Recipe& recipe)
{
    if (recipe.size)
        return *recipe.size;
    if (recipe.size_of.empty() || recipe.size_of == recipe.depth_map) {
        const picture::DecodedDepthMap& map = decoded(recipe);
        return size_for_map(map.width, map.height);
    }
    const auto key = std::make_pair(recipe.size_of, recipe.files_opened);
    if (const auto known = sizes_.find(key); known != sizes_.end())
        return known->second;
    const convert::OpenDepthMap file = convert::open_depth_map(recipe.size_of);
    picture::FileInput input(file.fd);
    const picture::DecodedDepthMap map = picture::decode_depth_map(input);
    return sizes_[key] = size_for_map(map.width, map.height);
}

const stereo::DepthLevels& PictureMaker::fitted(const Recipe& recipe, stereo::OutputSize size)
{
    const picture::DecodedDepthMap& map = decoded(recipe);
    std::unique_ptr<FittedMap>& kept = fitted_[recipe.invert ? 1 : 0];
    if (!kept || kept->size != size || kept->stretch != recipe.stretch) {
        auto fitted = std::make_unique<FittedMap>();
        picture::DecodedLumaRows rows(map);
        const picture::DepthFit how{size, recipe.stretch ? picture::Fit::stretch : picture::Fit::keep_aspect,
                                    recipe.invert};
        fitted->levels = picture::fit_depth_map(rows, how);
        fitted->size = size;
        fitted->stretch = recipe.stretch;
        kept = std::move(fitted);
    }
    return kept->levels;
}

const PictureMaker::PreparedTile& PictureMaker::tile(const Recipe& recipe, const stereo::Geometry& geometry)
{
    const bool same = tile_ && tile_->pattern == recipe.pattern && tile_->width == geometry.width
        && tile_->height == geometry.height && (recipe.pattern || tile_->seed == recipe.seed)
        && (!recipe.pattern || tile_->files_opened == recipe.files_opened);
    if (!same) {
        // The converter's own maker makes the tile: the pattern read and
        // cut, or the random dots, with its warning.
        convert::PictureSettings settings;
        settings.fit = true;
        settings.size = stereo::OutputSize{geometry.width, geometry.height};
        if (!recipe.pattern)
            settings.random_dot_seed = recipe.seed;
        const convert::StereogramMaker maker(settings, recipe.pattern);
        auto prepared = std::make_unique<PreparedTile>();
        const auto pixels = maker.tile_pixels();
        prepared->tile = {geometry.tile_width, geometry.tile_height, {pixels.begin(), pixels.end()}};
        prepared->warning = maker.pattern_warning();
        prepared->pattern = recipe.pattern;
        prepared->seed = recipe.seed;
        prepared->files_opened = recipe.files_opened;
        prepared->width = geometry.width;
        prepared->height = geometry.height;
        tile_ = std::move(prepared);
    }
    return *tile_;
}

namespace {

// Runs one part of making a picture, any failure put down to that part.
template <typename Part>
decltype(auto) as_part(MakeFailure::Concern concern, Part&& part)
{
    try {
        return part();
    } catch (...) {
        throw MakeFailure{concern, std::current_exception()};
    }
}

} // namespace

std::optional<MadePicture> PictureMaker::make(const Recipe& recipe, const StillWanted& wanted)
{
    using Concern = MakeFailure::Concern;
    const stereo::OutputSize size = as_part(Concern::depth_map, [&] { return output_size(recipe); });
    const stereo::Geometry geometry =
        as_part(Concern::size, [&] { return stereo::geometry_for(size, recipe.smooth); });
    const stereo::DepthLevels& depth =
        as_part(Concern::depth_map, [&]() -> const stereo::DepthLevels& { return fitted(recipe, size); });
    if (!wanted())
        return std::nullopt;
    const PreparedTile& prepared =
        as_part(Concern::pattern, [&]() -> const PreparedTile& { return tile(recipe, geometry); });
    MadePicture made{picture::Raster::unset(geometry.width, geometry.height), prepared.warning};
    if (!render_while_wanted(made.picture, geometry, prepared.tile, depth, wanted))
        return std::nullopt;
    return made;
}

bool render_while_wanted(picture::Raster& picture, const stereo::Geometry& geometry, const stereo::TilePicture& tile,
                         const stereo::DepthLevels& depth, const StillWanted& wanted)
{
    // A few dozen rows between questions: a question costs far less than
    // the rows, and a stale picture is left within a fraction of its time.
    constexpr int rows_between_questions = 32;
    const stereo::Raster out = picture::stereo_raster(picture);
    stereo::seed_strip(out, geometry, tile);
    for (int y = 0; y < geometry.height; ++y) {
        if (y % rows_between_questions == 0 && !wanted())
            return false;
        stereo::render_row(out, y, depth.row(y), geometry);
    }
    return true;
}

} // namespace kovrel::studio
