#include "convert/exporting.h"

#include "convert/animate.h"
#include "convert/conversion_job.h"
#include "convert/fitted_map.h"
#include "convert/gif_palette.h"
#include "convert/scene_depth.h"
#include "picture/errors.h"
#include "picture/picture_file.h"
#include "scene/errors.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <span>

namespace kovrel::convert {

std::string error_text(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return "Out of memory.";
    return picture::detailed_error_message(error);
}

std::string failure_message(const std::string& file, const std::exception& error)
{
    const std::string text = error_text(error);
    // A font's or a model's error names it, and says why in its own words.
    if (dynamic_cast<const scene::SceneError*>(&error) != nullptr)
        return error.what();
    const bool names_it = dynamic_cast<const picture::EFOpenError*>(&error) != nullptr
        || dynamic_cast<const picture::EFCreateError*>(&error) != nullptr;
    return names_it ? text : file + ": " + text;
}

void export_picture(const std::string& name, const picture::Raster& picture, Format format)
{
    write_output(name, picture, format);
}

namespace {

std::string message_of(const std::string& file, const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return failure_message(file, e);
    } catch (...) {
        return file + ": an unknown error";
    }
}

} // namespace

ExportOutcome export_animation(const std::string& name, const StereogramMaker& maker, const AnimationExport& job,
                               const std::function<void(std::size_t done)>& frame_done, const CancelCheck& cancel)
{
    ExportOutcome outcome;
    const auto fail = [&](std::string message) {
        outcome.result = ExportOutcome::Result::failed;
        outcome.message = std::move(message);
        return outcome;
    };
    // Frames are made on the animation's threads, one picture each.
    StereogramMaker frames = maker;
    frames.set_row_threads(1);
    AnimationSettings settings;
    settings.format = job.format;
    settings.timing = job.timing;
    settings.threads = job.threads;
    settings.width = frames.width();
    settings.height = frames.height();
    GifPalette palette;
    if (settings.format == Format::gif) {
        try {
            palette = gif_palette(frames, frames.pattern_shown());
        } catch (const std::exception& error) {
            return fail(failure_message(name, error));
        }
        outcome.notes.insert(outcome.notes.end(), palette.notes.begin(), palette.notes.end());
        settings.gif_palette = palette.colours;
    }
    // A turntable's model read once for all its frames.
    std::optional<scene::Model> model;
    if (job.model) {
        try {
            model = scene::load_model(*job.model);
        } catch (const std::exception& error) {
            return fail(failure_message(*job.model, error));
        }
    }
    const std::size_t count = model ? std::size_t(std::max(job.turntable, 1)) : job.depth_maps.size();
    const std::vector<std::string> concerned(model ? count : 0, job.model.value_or(std::string()));
    const std::vector<std::string>& frame_sources = model ? concerned : job.depth_maps;
    std::mutex notes_guard;
    const auto make_frame = [&](std::size_t i) {
        if (cancelled(cancel))
            throw Cancelled();
        if (model) {
            const scene::DepthImage image = model_depth_image(
                *model, turntable_view(job.view, int(i), int(count)), {frames.width(), frames.height()}, 1);
            picture::Raster picture = *render_fitted(frames, fitted_from(image));
            map_frame(palette, {picture.data(), picture.pixel_count()});
            return picture;
        }
        Stereogram result = frames.make(job.depth_maps[i]);
        if (result.header_problem || !result.notes.empty()) {
            const std::lock_guard lock(notes_guard);
            for (const std::string& note : result.notes)
                outcome.notes.push_back(job.depth_maps[i] + ": " + note);
            if (result.header_problem)
                outcome.notes.push_back(job.depth_maps[i] + ": " + *result.header_problem);
        }
        map_frame(palette, {result.picture.data(), result.picture.pixel_count()});
        return std::move(result.picture);
    };
    std::size_t done = 0;
    const auto encoded = [&] {
        ++done;
        if (frame_done)
            frame_done(done);
        if (cancelled(cancel))
            throw Cancelled();
    };
    Animation animation;
    try {
        animation = make_animation(count, settings, make_frame, encoded);
    } catch (const std::exception& error) {
        return fail(failure_message(name, error));  // settings the format cannot hold
    }
    if (animation.failure) {
        const FrameFailure& failure = *animation.failure;
        try {
            std::rethrow_exception(failure.error);
        } catch (const Cancelled&) {
            outcome.result = ExportOutcome::Result::cancelled;
            return outcome;
        } catch (...) {
        }
        const std::string& concerned =
            failure.stage == FrameFailure::Stage::render ? frame_sources[failure.frame] : name;
        return fail(message_of(concerned, failure.error));
    }
    if (cancelled(cancel)) {
        outcome.result = ExportOutcome::Result::cancelled;
        return outcome;
    }
    try {
        const std::span<const std::uint8_t> piece(animation.bytes);
        picture::save_file(name, std::span(&piece, 1));
    } catch (const std::exception& error) {
        return fail(failure_message(name, error));
    }
    return outcome;
}

} // namespace kovrel::convert
