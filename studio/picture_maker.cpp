#include "studio/picture_maker.h"

#include "convert/conversion_job.h"
#include "convert/settings.h"
#include "stereo/output_size.h"

#include <stdexcept>
#include <utility>

namespace kovrel::studio {

struct PictureMaker::KeptMap {
    std::string file;
    std::uint64_t files_opened = 0;
    bool own_size = false;  // fitted to the map's own size
    stereo::OutputSize size;
    bool stretch = false;
    convert::FittedDepthMap fitted;
};

struct PictureMaker::KeptMaker {
    std::optional<std::string> pattern;
    std::uint64_t seed = 0;
    std::uint64_t files_opened = 0;
    stereo::OutputSize size;
    std::optional<convert::StereogramMaker> maker;
};

namespace {

// The settings the studio makes every picture with: kovrel-convert's with
// --size, and so with the map read as a picture and fitted.
convert::PictureSettings settings_for(const Recipe& recipe, stereo::OutputSize size)
{
    convert::PictureSettings settings;
    settings.fit = true;
    settings.size = size;
    settings.stretch = recipe.stretch;
    settings.smooth = recipe.smooth;
    settings.invert = recipe.invert;
    if (!recipe.pattern)
        settings.random_dot_seed = recipe.seed;
    return settings;
}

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

PictureMaker::PictureMaker() = default;
PictureMaker::~PictureMaker() = default;

stereo::OutputSize PictureMaker::output_size(const Recipe& recipe)
{
    if (recipe.size)
        return *recipe.size;
    const std::string& sized = recipe.size_of.empty() ? recipe.depth_map : recipe.size_of;
    if (sized == recipe.depth_map) {
        const convert::FittedDepthMap& map = fitted(recipe, {});
        return {map.levels.width, map.levels.height};
    }
    // Another frame's size: that map read once for it.
    const auto key = std::make_pair(sized, recipe.files_opened);
    if (const auto known = sizes_.find(key); known != sizes_.end())
        return known->second;
    const convert::FittedDepthMap first =
        convert::read_fitted_depth_map(sized, settings_for(recipe, {}), convert::SizeFrom::map);
    return sizes_[key] = stereo::OutputSize{first.levels.width, first.levels.height};
}

const convert::FittedDepthMap& PictureMaker::fitted(const Recipe& recipe, stereo::OutputSize size)
{
    // Without a size asked for, the map at its own size.
    const bool own_size = !recipe.size && (recipe.size_of.empty() || recipe.size_of == recipe.depth_map);
    const bool kept = map_ && map_->file == recipe.depth_map && map_->files_opened == recipe.files_opened
        && map_->stretch == recipe.stretch && (own_size ? map_->own_size : !map_->own_size && map_->size == size);
    if (!kept) {
        map_.reset();  // the old one given back before the new one is read
        auto map = std::make_unique<KeptMap>();
        map->fitted = convert::read_fitted_depth_map(recipe.depth_map, settings_for(recipe, size),
                                                     own_size ? convert::SizeFrom::map : convert::SizeFrom::settings);
        map->file = recipe.depth_map;
        map->files_opened = recipe.files_opened;
        map->own_size = own_size;
        map->size = {map->fitted.levels.width, map->fitted.levels.height};
        map->stretch = recipe.stretch;
        map_ = std::move(map);
    }
    return map_->fitted;
}

const convert::StereogramMaker& PictureMaker::maker(const Recipe& recipe, stereo::OutputSize size)
{
    const bool kept = maker_ && maker_->pattern == recipe.pattern && maker_->size == size
        && (recipe.pattern ? maker_->files_opened == recipe.files_opened : maker_->seed == recipe.seed);
    if (!kept) {
        maker_.reset();
        auto made = std::make_unique<KeptMaker>();
        // The converter's own maker: the pattern read and cut, or the
        // random dots, and its warning.
        made->maker.emplace(settings_for(recipe, size), recipe.pattern);
        made->pattern = recipe.pattern;
        made->seed = recipe.seed;
        made->files_opened = recipe.files_opened;
        made->size = size;
        maker_ = std::move(made);
    }
    return *maker_->maker;
}

std::optional<MadePicture> PictureMaker::make(const Recipe& recipe, const convert::CancelCheck& cancel)
{
    using Concern = MakeFailure::Concern;
    const stereo::OutputSize size = as_part(Concern::depth_map, [&] { return output_size(recipe); });
    as_part(Concern::size, [&] {
        if (const auto problem = stereo::output_size_problem(size.width, size.height))
            throw std::invalid_argument(*problem);
    });
    const convert::FittedDepthMap& depth =
        as_part(Concern::depth_map, [&]() -> const convert::FittedDepthMap& { return fitted(recipe, size); });
    if (convert::cancelled(cancel))
        return std::nullopt;
    const convert::StereogramMaker& tile_maker =
        as_part(Concern::pattern, [&]() -> const convert::StereogramMaker& { return maker(recipe, size); });
    // The tile kept, the depth read as asked now.
    const convert::StereogramMaker drawing = tile_maker.with_depth(recipe.invert, recipe.smooth);
    std::optional<picture::Raster> picture = convert::render_fitted(drawing, depth, cancel);
    if (!picture)
        return std::nullopt;
    return MadePicture{std::move(*picture), tile_maker.pattern_warning()};
}

} // namespace kovrel::studio
