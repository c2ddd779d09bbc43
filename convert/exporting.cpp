/*
 * Carries an animation export from its settings to the finished output, and words errors as the
 * converter does. export_animation() settles the format, timing and palette, picks a model or the
 * depth maps as the source of frames, and hands make_animation() one callback that makes a frame
 * and one that runs after a frame is encoded. A failure while making or encoding comes back inside
 * the animation with its stage, and cancelling travels the same way as a thrown Cancelled. The
 * output is committed, or sent to standard output whole, only after those checks; a streamed video
 * has already gone out by then.
 */
#include "convert/exporting.h"

#include "convert/animate.h"
#include "convert/conversion_job.h"
#include "convert/fitted_map.h"
#include "convert/gif_palette.h"
#include "convert/scene_depth.h"
#include "convert/standard_output.h"
#include "picture/errors.h"
#include "picture/picture_file.h"
#include "rtl/standard_streams.h"
#include "scene/errors.h"
#include "video/video_animation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <unistd.h>

namespace kovrel::convert {

picture::MessagePieces error_text_pieces(const std::exception& error) noexcept
{
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return {{"Out of memory."}, 1};
    return picture::detailed_error_pieces(error);
}

std::string error_text(const std::exception& error)
{
    const picture::MessagePieces pieces = error_text_pieces(error);
    std::string text;
    for (const std::string_view piece : pieces.view())
        text += piece;
    return text;
}

std::string failure_message(const std::string& file, const std::exception& error)
{
    const std::string text = error_text(error);
    // A font's or a model's error names it, and says why in its own words.
    if (dynamic_cast<const scene::SceneError*>(&error) != nullptr)
        return error.what();
    // These two types already have the file's name in their text, so a prefix would show it twice.
    // Other picture errors come out as "map.bmp: TEXT".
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
    // Rethrowing is the way to reach what an exception_ptr holds; the last handler takes whatever
    // does not derive from std::exception.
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
    // Standard output ("-") is named as kovrel-convert names it.
    const std::string shown = name == standard_stream ? std::string("standard output") : name;
    // Returns a copy of the outcome, so notes gathered before the failure reach the caller along
    // with the message.
    const auto fail = [&](std::string message) {
        outcome.result = ExportOutcome::Result::failed;
        outcome.message = std::move(message);
        return outcome;
    };
    // Frames are made on the animation's threads, one picture each.
    StereogramMaker frames = maker;
    // Set on the copy, so the caller's maker keeps its own number. Row threads on top of
    // job.threads frames at once would multiply.
    frames.set_row_threads(1);
    // A depth video stands for its frames.
    const std::shared_ptr<const DepthFrames> depth =
        job.frames != nullptr ? job.frames : std::make_shared<const DepthFrames>(job.depth_maps);
    AnimationSettings settings;
    settings.format = job.format;
    settings.timing = job.timing;
    settings.threads = job.threads;
    settings.width = frames.width();
    settings.height = frames.height();
    // A depth video's own rate, unless one is given; GIF and WebP take it
    // in whole frames a second.
    if (!maker.settings().fps && depth->video_rate()) {
        // A rate of 30000/1001 stays exact in video_rate, while timing.fps gets 29.97 rounded to
        // 30 and then held within the picture limits.
        const video::Rate rate = *depth->video_rate();
        settings.video_rate = rate;
        settings.timing.fps = std::clamp(int(std::lround(double(rate.numerator) / rate.denominator)), picture::min_fps,
                                         picture::max_fps);
    }
    if (const auto container = video_container(settings.format))
        settings.crf = maker.settings().crf.value_or(video::video_format(*container).default_crf);
    // Only a video bound for standard output is streamed; a GIF or WebP for "-" is gathered in
    // memory further down.
    settings.streamed = name == standard_stream && is_video(settings.format);
    GifPalette palette;
    if (settings.format == Format::gif) {
        try {
            // Made once from the pattern, before any frame, so the frames share one set of
            // colours. No other thread is running yet, and its notes need no lock.
            palette = gif_palette(frames, frames.pattern_shown());
        } catch (const std::exception& error) {
            return fail(failure_message(frames.pattern_shown(), error));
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
    // With a model the depth maps are not counted, and a turntable of 0 or less still gives one
    // frame.
    const std::size_t count = model ? std::size_t(std::max(job.turntable, 1)) : depth->frames().size();
    // What each frame is made of, as a failure names it.
    const auto frame_source = [&](std::size_t i) {
        return model ? *job.model : shown_file(depth->frames()[i].file);
    };
    std::mutex notes_guard;
    const FrameMaker frame_maker(frames, *depth);
    // Runs on the animation's threads, several at once, so the outcome's notes are touched only
    // under notes_guard.
    const auto make_frame = [&](std::size_t i) {
        if (cancelled(cancel))
            throw Cancelled();
        if (model) {
            const scene::DepthImage image = model_depth_image(
                *model, turntable_view(job.view, int(i), int(count)), {frames.width(), frames.height()}, 1);
            picture::Raster picture = *render_fitted(frames, fitted_from(image));
            // Drawn before the depth is saved, so a frame that fails to draw leaves no depth
            // picture of its own.
            if (job.save_depth)
                save_depth_png(frame_depth_name(*job.save_depth, i), image, frames.settings().invert);
            map_frame(palette, {picture.data(), picture.pixel_count()});
            return picture;
        }
        if (job.save_depth) {
            // The depth as drawn, saved beside the frame drawn from it.
            const DepthFrame& frame = depth->frames()[i];
            // A video that could not be opened is a single entry without a frame number, so
            // `failure` is tested as well; otherwise its file would be read as a picture.
            if (frame.video_frame || frame.failure)
                throw picture::EUnsuitablePicture("--save-depth saves the depth of pictures and models, not of a "
                                                  "depth video's frames");
            const FittedDepthMap fitted =
                read_fitted_depth_map(frame.file, frames.settings(), SizeFrom::settings, Levels16::kept);
            picture::Raster picture = *render_fitted(frames, fitted);
            // drawn_depth() has already been given the invert setting, hence false here; the
            // model's depth above is saved with the setting itself.
            save_depth_png(frame_depth_name(*job.save_depth, i), drawn_depth(fitted, frames.settings().invert), false);
            if (!fitted.notes.empty()) {
                const std::lock_guard lock(notes_guard);
                outcome.notes.insert(outcome.notes.end(), fitted.notes.begin(), fitted.notes.end());
            }
            map_frame(palette, {picture.data(), picture.pixel_count()});
            return picture;
        }
        Stereogram result = frame_maker.make(i);
        if (!result.notes.empty()) {
            const std::lock_guard lock(notes_guard);
            outcome.notes.insert(outcome.notes.end(), result.notes.begin(), result.notes.end());
        }
        map_frame(palette, {result.picture.data(), result.picture.pixel_count()});
        // A member of a local is not moved on return by itself; without std::move the whole
        // picture would be copied.
        return std::move(result.picture);
    };
    std::size_t done = 0;
    // The frame is counted and reported before cancelling is asked about, so the caller hears of
    // the last encoded frame even when the export stops there.
    const auto encoded = [&] {
        ++done;
        if (frame_done)
            frame_done(done);
        if (cancelled(cancel))
            throw Cancelled();
    };
    // Saved as the frames come into the temporary file that becomes the
    // file once all are in. Standard output takes a GIF or a WebP once it
    // is whole (a WebP's size is written over its header at the end, which
    // a pipe cannot take); a video streams there as it is made.
    Animation animation;
    // At most one of these three is filled. They stand outside the try block because the sink must
    // last beyond the encoding, until the commit or the write at the end; returning earlier drops
    // the save uncommitted.
    std::optional<picture::StreamedSave> saved;
    std::optional<picture::MemorySink> kept;
    std::optional<video::DescriptorSink> streamed;
    try {
        // The casts give the three sinks one common type for the conditional; emplace() returns a
        // reference to the object now held by its optional.
        picture::FileSink& out = settings.streamed       ? static_cast<picture::FileSink&>(streamed.emplace(STDOUT_FILENO))
                               : name == standard_stream ? static_cast<picture::FileSink&>(kept.emplace())
                                                         : saved.emplace(name);
        // A descriptor closed at the start can be handed out again by a later open, and the video
        // would then run into an unrelated file. Asked before any frame is made.
        if (settings.streamed && rtl::was_closed_at_start(STDOUT_FILENO))
            throw picture::EWriteError();
        animation = make_animation(out, count, settings, make_frame, encoded);
    } catch (const std::exception& error) {
        return fail(failure_message(shown, error));  // settings the format cannot hold, or no file
    }
    if (animation.failure) {
        const FrameFailure& failure = *animation.failure;
        // Rethrown only to tell cancelling from a real failure; other errors fall through the
        // empty handler and are worded below.
        try {
            std::rethrow_exception(failure.error);
        } catch (const Cancelled&) {
            outcome.result = ExportOutcome::Result::cancelled;
            return outcome;
        } catch (...) {
        }
        // A frame that could not be made is blamed on its source, the model or that frame's depth
        // map; a failure at another stage is blamed on the output.
        const std::string& concerned =
            failure.stage == FrameFailure::Stage::render ? frame_source(failure.frame) : shown;
        return fail(message_of(concerned, failure.error));
    }
    // The last chance to cancel: past this point the file is replaced or the bytes go to standard
    // output.
    if (cancelled(cancel)) {
        outcome.result = ExportOutcome::Result::cancelled;
        return outcome;
    }
    // A streamed video matches neither branch, as its bytes went out during encoding. Errors here
    // concern the output, so they carry its name.
    try {
        if (kept) {
            const std::span<const std::uint8_t> piece(kept->bytes());
            write_standard_output(std::span(&piece, 1));
        } else if (saved) {
            saved->commit();
        }
    } catch (const std::exception& error) {
        return fail(failure_message(shown, error));
    }
    return outcome;
}

} // namespace kovrel::convert
