// kovrel-convert: the Convert button without the window, for one picture
// (DEPTHMAP PATTERN OUTPUT), a batch of them (-p PATTERN -o FOLDER
// DEPTHMAP...) or one animated picture of them (--animate OUTPUT -p PATTERN
// DEPTHMAP...).
#include "convert/conversion_job.h"
#include "convert/depth_frames.h"
#include "convert/exporting.h"
#include "convert/fitted_map.h"
#include "convert/parallel.h"
#include "convert/poster.h"
#include "convert/scene_depth.h"
#include "convert/standard_output.h"
#include "convert/stereogram.h"
#include "picture/errors.h"
#include "picture/picture_file.h"
#include "rtl/standard_streams.h"
#include "scene/model.h"
#include "scene/text_depth.h"
#include "tools/batch.h"
#include "tools/command_line.h"
#include "tools/progress.h"
#include "video/video_animation.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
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

// A note as kovrel-convert prints it: a warning about a picture read, or a
// plain note about what is written.
std::string note_line(const Note& note)
{
    return std::string("kovrel-convert: ") + (is_warning(note) ? "warning: " : "note: ") + english(note);
}

std::string pattern_shown(const Options& options)
{
    return shown_name(options.pattern_name().value_or("random dots"), "standard input");
}

// What makes the run's pictures, with a warning when the pattern leaves part
// of the tile to the background, and one when the far plane is wider than
// the eyes.
StereogramMaker maker_for(const Options& options)
{
    StereogramMaker maker(options, options.pattern_name());
    if (!options.quiet) {
        for (const Note& note : maker.pattern_notes())
            std::fprintf(stderr, "%s\n", note_line(note).c_str());
        if (maker.pattern_warning())
            std::fprintf(stderr, "kovrel-convert: warning: %s\n", maker.pattern_warning()->c_str());
        if (const auto too_wide = maker.comfort_warning())
            std::fprintf(stderr, "kovrel-convert: warning: %s\n", too_wide->c_str());
    }
    return maker;
}

// The depth of the run's text or model at the output's size: the model
// read once, for a turntable's frames too.
struct SourceDepth {
    std::optional<scene::Model> model;
    scene::View view;
};

SourceDepth read_source(const Options& options)
{
    SourceDepth source;
    if (options.model)
        source.model = scene::load_model(*options.model);
    if (options.view)
        source.view = *parse_view(*options.view);
    return source;
}

scene::DepthImage source_image(const Options& options, const SourceDepth& source, stereo::OutputSize size,
                               const scene::View& view, int threads)
{
    if (source.model)
        return model_depth_image(*source.model, view, size, threads);
    return text_depth_image(*options.text, options.font.value_or(scene::default_font), size);
}

// What a source is called in an error: the model's file, or the font.
std::string source_shown(const Options& options)
{
    return options.model ? *options.model : options.font.value_or(scene::default_font);
}

int convert_source(const Options& options)
{
    const std::string& output = options.output();
    std::string concerned = pattern_shown(options);
    try {
        StereogramMaker maker = maker_for(options);
        maker.set_row_threads(options.jobs.value_or(usable_cores()));
        concerned = source_shown(options);
        const SourceDepth source = read_source(options);
        const stereo::OutputSize size{maker.width(), maker.height()};
        const scene::DepthImage image = source_image(options, source, size, source.view, options.jobs.value_or(0));
        const std::optional<picture::Raster> picture = render_fitted(maker, fitted_from(image));
        if (options.save_depth) {
            concerned = *options.save_depth;
            save_depth_png(*options.save_depth, image, options.invert);
        }
        concerned = shown_name(output, "standard output");
        write_output(output, *picture, format_for(output, options.format));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error_line(concerned, error).c_str());
        return exit_failure;
    }
    return 0;
}

// A depth map's stereogram with the depth it drew saved beside it: the map
// read as a picture (--save-depth implies --fit).
Stereogram saving_depth(const StereogramMaker& maker, const Options& options, const std::string& depth_map,
                        const std::string& depth_file)
{
    const FittedDepthMap fitted = read_fitted_depth_map(depth_map, options, SizeFrom::settings, Levels16::kept);
    Stereogram result{*render_fitted(maker, fitted), std::nullopt, fitted.notes};
    save_depth_png(depth_file, drawn_depth(fitted, options.invert), false);
    return result;
}

int convert_one(const Options& options)
{
    if (options.source())
        return convert_source(options);
    const std::string& depth_map = options.operands[0];
    const std::string& output = options.output();
    std::string concerned = pattern_shown(options);  // what the next step reads or writes
    try {
        StereogramMaker maker = maker_for(options);
        // One picture: its rows are drawn on every core it may use.
        maker.set_row_threads(options.jobs.value_or(usable_cores()));
        // A poster's BMP is written as its rows are drawn.
        const Format format = format_for(output, options.format);
        const bool poster = std::size_t(maker.width()) * std::size_t(maker.height()) * 4 >= poster_picture_size;
        const std::unique_ptr<BmpByRows> by_rows = format == Format::bmp && poster ? BmpByRows::begin(output) : nullptr;
        concerned = shown_name(depth_map, "standard input");
        if (is_depth_video(depth_map))
            throw picture::EUnsuitablePicture("a video is a sequence of depth maps: write its frames into a folder "
                                              "(-o FOLDER) or an animation (--animate OUTPUT)");
        const Stereogram result = options.save_depth ? saving_depth(maker, options, depth_map, *options.save_depth)
                                                     : maker.make(depth_map, by_rows.get());
        if (!options.quiet) {
            for (const Note& note : result.notes)
                std::fprintf(stderr, "%s\n", note_line(note).c_str());
        }
        concerned = shown_name(output, "standard output");
        if (!by_rows || !by_rows->finish(result.picture))
            write_output(output, result.picture, format);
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
            for (const Note& note : result.notes)
                progress.warning(note_line(note));
            write_output(plan.outputs[i], result.picture, format);
        } catch (const std::exception& error) {
            report_failure(progress, depth_map, error);
            failed = true;
        }
        progress.picture_done(failed);
    });
    progress.finish();
    return progress.failures() + unreported > 0 ? exit_failure : 0;
}

// The animation as the studio exports it, through the same code: frames
// counted as they are encoded, what was noted said once it is written.
int convert_animation(const Options& options)
{
    const std::string& output = *options.animation;
    std::optional<StereogramMaker> maker;
    try {
        maker.emplace(maker_for(options));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error_line(pattern_shown(options), error).c_str());
        return exit_failure;
    }
    AnimationExport job;
    job.depth_maps = options.operands;
    job.frames = std::make_shared<const DepthFrames>(options.operands);
    job.format = *animation_format(output, options.format);
    job.timing = {options.fps.value_or(picture::default_fps), options.loop_count.value_or(0)};
    job.threads = options.jobs.value_or(usable_cores());
    // A turntable's frames: the model read once, each frame's view turned on.
    if (options.model) {
        job.model = *options.model;
        if (options.view)
            job.view = *parse_view(*options.view);
        job.turntable = options.turntable.value_or(1);
    }
    job.save_depth = options.save_depth;
    const std::size_t count = options.model ? std::size_t(job.turntable) : job.frames->frames().size();
    Progress progress(stderr, Progress::mode_for(STDERR_FILENO, options.quiet), count);
    std::size_t counted = 0;
    const ExportOutcome outcome = export_animation(output, *maker, job, [&](std::size_t done) {
        for (; counted < done; ++counted)
            progress.picture_done(false);
    });
    for (const Note& note : outcome.notes)
        progress.warning(note_line(note));
    if (outcome.result == ExportOutcome::Result::failed)
        progress.error("kovrel-convert: " + outcome.message);
    progress.finish();
    return outcome.result == ExportOutcome::Result::written ? 0 : exit_failure;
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
    // Short of memory before a conversion could report it, say: in pieces,
    // with nothing more allocated.
    const picture::MessagePieces pieces = error_text_pieces(error);
    std::fputs("kovrel-convert: ", stderr);
    for (const std::string_view piece : pieces.view())
        std::fwrite(piece.data(), 1, piece.size(), stderr);
    std::fputc('\n', stderr);
    return exit_failure;
}
