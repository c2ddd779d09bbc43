// kovrel-convert: the Convert button without the window, for one picture
// (DEPTHMAP PATTERN OUTPUT), a batch of them (-p PATTERN -o FOLDER
// DEPTHMAP...) or one animated picture of them (--animate OUTPUT -p PATTERN
// DEPTHMAP...).
#include "convert/animate.h"
#include "convert/conversion_job.h"
#include "convert/depth_frames.h"
#include "convert/exporting.h"
#include "convert/gif_palette.h"
#include "convert/standard_output.h"
#include "convert/stereogram.h"
#include "picture/errors.h"
#include "picture/picture_file.h"
#include "rtl/standard_streams.h"
#include "tools/batch.h"
#include "tools/command_line.h"
#include "tools/progress.h"
#include "video/video_animation.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>

namespace {

using namespace kovrel::convert;

constexpr int exit_failure = 1;
constexpr int exit_usage = 2;

// How a file is named in a message: as given, or the standard stream "-" is.
std::string shown_name(const std::string& name, const char* stream)
{
    return name == standard_stream ? std::string(stream) : name;
}

// The error line for a file: its name, the text and the reason, unless the
// text names the file itself ("Cannot open file ...").
std::string error_line(const std::string& file, const std::exception& error)
{
    return "kovrel-convert: " + failure_message(file, error);
}

// A reader's note on a picture ("an animated WebP of 12 frames: the first
// is read").
std::string note_warning(const std::string& file, const std::string& note)
{
    return "kovrel-convert: warning: " + file + ": " + note;
}

std::string header_warning(const std::string& depth_map, const std::string& problem)
{
    return "kovrel-convert: warning: " + depth_map + " is not a 640 x 480 8-bit gray BMP (" + problem
        + "); converted from byte 1078 as it stands (--fit reads it as a picture)";
}

std::string pattern_shown(const Options& options)
{
    return shown_name(options.pattern_name().value_or("random dots"), "standard input");
}

// What makes the run's pictures, with a warning when the pattern leaves part
// of the tile to the background.
StereogramMaker maker_for(const Options& options)
{
    StereogramMaker maker(options, options.pattern_name());
    if (!options.quiet) {
        for (const std::string& note : maker.pattern_notes())
            std::fprintf(stderr, "%s\n", note_warning(pattern_shown(options), note).c_str());
        if (maker.pattern_warning())
            std::fprintf(stderr, "kovrel-convert: warning: %s\n", maker.pattern_warning()->c_str());
    }
    return maker;
}

int convert_one(const Options& options)
{
    const std::string& depth_map = options.operands[0];
    const std::string& output = options.output();
    std::string concerned = pattern_shown(options);  // what the next step reads or writes
    try {
        StereogramMaker maker = maker_for(options);
        // One picture: its rows are drawn on every core it may use.
        maker.set_row_threads(options.jobs.value_or(usable_cores()));
        concerned = shown_name(depth_map, "standard input");
        if (is_depth_video(depth_map))
            throw picture::EUnsuitablePicture("a video is a sequence of depth maps: write its frames into a folder "
                                              "(-o FOLDER) or an animation (--animate OUTPUT)");
        const Stereogram result = maker.make(depth_map);
        if (!options.quiet) {
            for (const std::string& note : result.notes)
                std::fprintf(stderr, "%s\n", note_warning(concerned, note).c_str());
            if (result.header_problem)
                std::fprintf(stderr, "%s\n", header_warning(concerned, *result.header_problem).c_str());
        }
        concerned = shown_name(output, "standard output");
        write_output(output, result.picture, format_for(output, options.format));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error_line(concerned, error).c_str());
        return exit_failure;
    }
    return 0;
}

int convert_batch(const Options& options)
{
    const Format format = options.format.value_or(Format::bmp);
    // A video is its frames, each a picture of its own.
    const DepthFrames frames(options.operands);
    const OutputPlan plan = plan_outputs(frames.frames(), *options.folder, format);
    if (!plan.problem.empty()) {
        std::fprintf(stderr, "kovrel-convert: %s\n%s", plan.problem.c_str(), batch_usage);
        return exit_usage;
    }
    std::optional<StereogramMaker> maker;
    try {
        maker.emplace(maker_for(options));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error_line(pattern_shown(options), error).c_str());
        return exit_failure;
    }
    try {
        make_folders(*options.folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error_line(*options.folder, error).c_str());
        return exit_failure;
    }
    const std::size_t count = frames.frames().size();
    Progress progress(stderr, Progress::mode_for(STDERR_FILENO, options.quiet), count);
    const FrameMaker frame_maker(*maker, frames);
    const std::size_t unreported = run_parallel(count, options.jobs.value_or(usable_cores()), [&](std::size_t i) {
        const std::string& depth_map = frames.frames()[i].file;
        bool failed = false;
        try {
            const Stereogram result = frame_maker.make(i);
            for (const std::string& note : result.notes)
                progress.warning(note_warning(depth_map, note));
            if (result.header_problem)
                progress.warning(header_warning(depth_map, *result.header_problem));
            write_output(plan.outputs[i], result.picture, format);
        } catch (const std::exception& error) {
            progress.error("kovrel-convert: " + depth_map + ": " + error_text(error));
            failed = true;
        }
        progress.picture_done(failed);
    });
    progress.finish();
    return progress.failures() + unreported > 0 ? exit_failure : 0;
}

int convert_animation(const Options& options)
{
    const std::string& output = *options.animation;
    const std::string shown_output = shown_name(output, "standard output");
    AnimationSettings settings;
    settings.format = *animation_format(output, options.format);
    const DepthFrames frames(options.operands);
    // A depth video's own rate unless --fps says otherwise; GIF and WebP
    // take it in whole frames a second.
    const std::optional<video::Rate> rate =
        options.fps ? std::optional<video::Rate>(video::Rate{*options.fps, 1}) : frames.video_rate();
    const int whole_rate =
        rate ? std::clamp(int(std::lround(double(rate->numerator) / rate->denominator)), picture::min_fps, picture::max_fps)
             : picture::default_fps;
    settings.timing = {whole_rate, options.loop_count.value_or(0)};
    settings.video_rate = rate;
    if (const auto container = video_container(settings.format))
        settings.crf = options.crf.value_or(video::video_format(*container).default_crf);
    settings.streamed = output == standard_stream && is_video(settings.format);
    settings.threads = options.jobs.value_or(usable_cores());
    std::optional<StereogramMaker> maker;
    GifPalette gif_colours;
    try {
        maker.emplace(maker_for(options));
        if (settings.format == Format::gif)
        {
            gif_colours = gif_palette(*maker, pattern_shown(options));
            if (!options.quiet) {
                for (const std::string& note : gif_colours.notes)
                    std::fprintf(stderr, "kovrel-convert: note: %s\n", note.c_str());
            }
            settings.gif_palette = gif_colours.colours;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error_line(pattern_shown(options), error).c_str());
        return exit_failure;
    }
    settings.width = maker->width();
    settings.height = maker->height();

    const std::size_t count = frames.frames().size();
    const auto depth_map = [&](std::size_t i) -> const std::string& { return frames.frames()[i].file; };
    Progress progress(stderr, Progress::mode_for(STDERR_FILENO, options.quiet), count);
    const FrameMaker frame_maker(*maker, frames);
    // One frame: the picture a single conversion of the depth map gives,
    // with every option that shapes it.
    const auto make_frame = [&](std::size_t i) {
        Stereogram result = frame_maker.make(i);
        for (const std::string& note : result.notes)
            progress.warning(note_warning(depth_map(i), note));
        if (result.header_problem)
            progress.warning(header_warning(depth_map(i), *result.header_problem));
        map_frame(gif_colours, {result.picture.data(), result.picture.pixel_count()});
        return std::move(result.picture);
    };
    try {
        // Standard output takes the file once it is whole: a WebP's size is
        // written over its header at the end, which a pipe cannot take. A
        // video streams there as it is made.
        std::optional<picture::MemorySink> kept;
        std::optional<video::DescriptorSink> streamed;
        std::optional<picture::StreamedSave> saved;
        picture::FileSink& out = settings.streamed            ? static_cast<picture::FileSink&>(streamed.emplace(STDOUT_FILENO))
                               : output == standard_stream ? static_cast<picture::FileSink&>(kept.emplace())
                                                           : saved.emplace(output);
        const Animation animation =
            make_animation(out, count, settings, make_frame, [&] { progress.picture_done(false); });
        if (animation.failure) {
            const FrameFailure& failure = *animation.failure;
            const std::string& concerned =
                failure.stage == FrameFailure::Stage::render ? depth_map(failure.frame) : shown_output;
            try {
                std::rethrow_exception(failure.error);
            } catch (const std::exception& error) {
                progress.error(error_line(concerned, error));
            } catch (...) {
                progress.error("kovrel-convert: " + concerned + ": an unknown error");
            }
            progress.finish();
            return exit_failure;
        }
        progress.finish();
        if (kept) {
            const std::span<const std::uint8_t> piece(kept->bytes());
            write_standard_output(std::span(&piece, 1));
        } else if (saved) {
            saved->commit();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error_line(shown_output, error).c_str());
        return exit_failure;
    }
    return 0;
}

// Whether the run's picture or animation goes to standard output (a batch's
// never does).
bool writes_standard_output(const Options& options)
{
    if (options.animate())
        return *options.animation == standard_stream;
    return !options.batch() && options.output() == standard_stream;
}

// Prints to standard output; false when the text did not all get there.
bool print(const std::string& text)
{
    // Standard output closed at the start now holds /dev/null: the text
    // would not get anywhere.
    if (rtl::was_closed_at_start(STDOUT_FILENO))
        return false;
    return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char** argv)
try {
    // A file opened later must never become standard output or error.
    rtl::open_closed_standard_streams();
    // A reader that goes away makes a write fail, reported as any other.
    std::signal(SIGPIPE, SIG_IGN);
    const CommandLine command = parse_command_line({argv + 1, argv + argc});
    switch (command.action) {
    case CommandLine::Action::help:
        return print(help_text()) ? 0 : exit_failure;
    case CommandLine::Action::version:
        return print(std::string("kovrel-convert ") + KOVREL_VERSION + "\n") ? 0 : exit_failure;
    case CommandLine::Action::wrong_usage:
        std::fputs(command.complaint.c_str(), stderr);
        return exit_usage;
    case CommandLine::Action::run:
        break;
    }
    // Refused before any work: a picture's bytes on a terminal.
    if (writes_standard_output(command.options)) {
        if (const auto refusal = standard_output_refusal()) {
            std::fprintf(stderr, "kovrel-convert: %s\n", refusal->c_str());
            return exit_failure;
        }
    }
    if (command.options.animate())
        return convert_animation(command.options);
    return command.options.batch() ? convert_batch(command.options) : convert_one(command.options);
} catch (const std::exception& error) {
    // Short of memory before a conversion could report it, say.
    std::fprintf(stderr, "kovrel-convert: %s\n", error_text(error).c_str());
    return exit_failure;
}
