#include "studio/picture_maker.h"

#include "convert/scene_depth.h"
#include "scene/model.h"
#include "scene/text_depth.h"

#include "convert/conversion_job.h"
#include "convert/depth_frames.h"
#include "convert/options.h"
#include "convert/parallel.h"
#include "convert/settings.h"
#include "picture/errors.h"
#include "stereo/output_size.h"
#include "video/video.h"

#include <stdexcept>
#include <vector>
#include <utility>

namespace kovrel::studio {

struct PictureMaker::KeptMap {
    std::string file;
    std::optional<std::int64_t> video_frame;
    std::uint64_t files_opened = 0;
    bool own_size = false;  // fitted to the map's own size
    stereo::OutputSize size;
    convert::PictureSettings options;  // as asked: those that shape the fitted map count
    convert::FittedDepthMap fitted;
};

struct PictureMaker::KeptPattern {
    std::string file;
    std::uint64_t files_opened = 0;
    picture::Raster picture;
    std::vector<convert::Note> notes;  // what its reader noted (an animation's first frame)
};

struct PictureMaker::KeptMaker {
    convert::PictureSettings settings;  // as made, with the depth as first asked
    std::optional<std::string> pattern;
    std::uint64_t files_opened = 0;
    std::optional<convert::StereogramMaker> maker;
};

// A depth video open at the frame after the last one decoded, and that
// frame's levels.
struct PictureMaker::KeptVideo {
    std::string file;
    std::uint64_t files_opened = 0;
    std::unique_ptr<video::DepthVideo> video;
    std::int64_t next_frame = 0;  // the one video->next() gives
    std::int64_t frame = -1;      // whose levels these are; -1 for none
    std::vector<std::uint16_t> levels;
};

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

struct PictureMaker::KeptModel {
    std::string file;
    std::uint64_t files_opened = 0;
    scene::Model model;
};

PictureMaker::PictureMaker() = default;
PictureMaker::~PictureMaker() = default;

stereo::OutputSize PictureMaker::output_size(const Recipe& recipe)
{
    if (recipe.options.size)
        return *recipe.options.size;
    if (recipe.options.text || recipe.options.model)
        return convert::scene_output_size;
    const std::string& sized = recipe.size_of.empty() ? recipe.depth_map : recipe.size_of;
    if (sized == recipe.depth_map) {
        const convert::FittedDepthMap& map = fitted(recipe, {});
        return {map.levels.width, map.levels.height};
    }
    // Another frame's size: that map read once for it.
    const auto key = std::make_pair(sized, recipe.files_opened);
    if (const auto known = sizes_.find(key); known != sizes_.end())
        return known->second;
    stereo::OutputSize own;
    if (convert::is_depth_video(sized)) {
        const video::DepthVideo video(sized, convert::max_video_pixels);
        own = convert::size_for_map(video.width(), video.height());
    } else {
        const convert::FittedDepthMap first =
            convert::read_fitted_depth_map(sized, picture_settings(recipe, {}), convert::SizeFrom::map);
        own = {first.levels.width, first.levels.height};
    }
    return sizes_[key] = own;
}

convert::FittedDepthMap PictureMaker::read_map(const Recipe& recipe, const convert::PictureSettings& settings,
                                               convert::SizeFrom size_from)
{
    if (!recipe.video_frame)
        return convert::read_fitted_depth_map(recipe.depth_map, settings, size_from);
    // The video decoded on from where it stands, or from its start for a
    // frame before that; the frame last decoded is taken as it is.
    const std::int64_t wanted = *recipe.video_frame;
    const bool same_video = video_ && video_->file == recipe.depth_map && video_->files_opened == recipe.files_opened;
    if (!same_video || video_->frame != wanted) {
        if (!same_video || !video_->video || video_->next_frame > wanted) {
            video_.reset();
            auto opened = std::make_unique<KeptVideo>();
            opened->file = recipe.depth_map;
            opened->files_opened = recipe.files_opened;
            opened->video = std::make_unique<video::DepthVideo>(recipe.depth_map, convert::max_video_pixels);
            video_ = std::move(opened);
        }
        KeptVideo& kept = *video_;
        kept.frame = -1;
        try {
            while (kept.next_frame <= wanted) {
                if (!kept.video->next(kept.levels))
                    throw picture::EUnsuitablePicture("Video is not valid", "it has no frame "
                                                                            + std::to_string(wanted + 1));
                ++kept.next_frame;
            }
        } catch (...) {
            video_.reset();  // read again from the start the next time
            throw;
        }
        kept.frame = wanted;
    }
    video::FrameLumaRows rows(video_->levels, video_->video->width(), video_->video->height());
    return convert::fit_depth_rows(rows, settings, size_from);
}

const convert::FittedDepthMap& PictureMaker::fitted(const Recipe& recipe, stereo::OutputSize size)
{
    // Without a size asked for, the map at its own size.
    const bool own_size = !recipe.options.size && (recipe.size_of.empty() || recipe.size_of == recipe.depth_map);
    const bool kept = map_ && map_->file == recipe.depth_map && map_->video_frame == recipe.video_frame
        && map_->files_opened == recipe.files_opened
        && convert::same_options(convert::Affects::depth_map, map_->options, recipe.options) && (own_size ? map_->own_size : !map_->own_size && map_->size == size);
    if (!kept) {
        map_.reset();  // the old one given back before the new one is read
        auto map = std::make_unique<KeptMap>();
        map->fitted = recipe.options.text || recipe.options.model
            ? source_depth(recipe, size)
            : read_map(recipe, picture_settings(recipe, size), own_size ? convert::SizeFrom::map : convert::SizeFrom::settings);
        map->file = recipe.depth_map;
        map->video_frame = recipe.video_frame;
        map->files_opened = recipe.files_opened;
        map->own_size = own_size;
        map->size = {map->fitted.levels.width, map->fitted.levels.height};
        map->options = recipe.options;
        map_ = std::move(map);
    }
    return map_->fitted;
}

convert::FittedDepthMap PictureMaker::source_depth(const Recipe& recipe, stereo::OutputSize size)
{
    const convert::PictureSettings& options = recipe.options;
    if (options.text)
        return convert::fitted_from(
            convert::text_depth_image(*options.text, options.font.value_or(scene::default_font), size));
    const bool kept = model_ && model_->file == *options.model && model_->files_opened == recipe.files_opened;
    if (!kept) {
        model_.reset();
        auto read = std::make_unique<KeptModel>();
        read->model = scene::load_model(*options.model);
        read->file = *options.model;
        read->files_opened = recipe.files_opened;
        model_ = std::move(read);
    }
    const scene::View view = options.view ? convert::parse_view(*options.view).value_or(scene::View{}) : scene::View{};
    return convert::fitted_from(convert::model_depth_image(model_->model, view, size));
}

const picture::Raster& PictureMaker::pattern(const Recipe& recipe)
{
    const bool kept = pattern_ && pattern_->file == *recipe.pattern && pattern_->files_opened == recipe.files_opened;
    if (!kept) {
        pattern_.reset();
        auto read = std::make_unique<KeptPattern>();
        std::vector<std::string> notes;
        read->picture = convert::load_pattern(*recipe.pattern, notes);
        read->notes = convert::read_notes(*recipe.pattern, notes);
        read->file = *recipe.pattern;
        read->files_opened = recipe.files_opened;
        pattern_ = std::move(read);
    }
    return pattern_->picture;
}

const convert::StereogramMaker& PictureMaker::maker(const Recipe& recipe, stereo::OutputSize size)
{
    // The tile depends on every option that affects it (the table of
    // options says which): the pattern or seed, the size, what sets the
    // tile's size or fills it, and the dots. Invert and Smooth are left to
    // with_depth.
    const convert::PictureSettings wanted = picture_settings(recipe, size);
    const auto same_tile = [&](const convert::PictureSettings& made) {
        return convert::same_options(convert::Affects::tile, made, wanted);
    };
    const bool kept = maker_ && maker_->pattern == recipe.pattern && same_tile(maker_->settings)
        && (!recipe.pattern || maker_->files_opened == recipe.files_opened);
    if (!kept) {
        maker_.reset();
        // The pattern read once for every tile made of it.
        const picture::Raster* read = recipe.pattern ? &pattern(recipe) : nullptr;
        auto made = std::make_unique<KeptMaker>();
        // The converter's own maker: the pattern cut or scaled to the tile,
        // or the random dots, and its warning.
        made->maker.emplace(wanted, read, recipe.pattern.value_or(std::string()));
        // One picture at a time: its rows drawn on every core, as the
        // converter draws a single picture's.
        made->maker->set_row_threads(convert::usable_cores());
        made->settings = wanted;
        made->pattern = recipe.pattern;
        made->files_opened = recipe.files_opened;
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
    const convert::StereogramMaker drawing = tile_maker.with_depth(recipe.options.invert, recipe.options.smooth);
    std::optional<picture::Raster> picture = convert::render_fitted(drawing, depth, cancel);
    if (!picture)
        return std::nullopt;
    MadePicture made{std::move(*picture), tile_maker.pattern_fit(), depth.notes, {}};
    if (recipe.pattern && pattern_)
        made.pattern_notes = pattern_->notes;
    return made;
}

} // namespace kovrel::studio
