// kovrel-convert: the Convert button without the window, for one picture
// (DEPTHMAP PATTERN OUTPUT), a batch of them (-p PATTERN -o FOLDER
// DEPTHMAP...) or one animated picture of them (--animate OUTPUT -p PATTERN
// DEPTHMAP...).
#include "convert/animate.h"
#include "convert/conversion_job.h"
#include "convert/exporting.h"
#include "convert/fitted_map.h"
#include "convert/parallel.h"
#include "convert/scene_depth.h"
#include "convert/gif_palette.h"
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

#include <csignal>
#include <cstdio>
#include <exception>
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
        concerned = shown_name(depth_map, "standard input");
        const Stereogram result =
            options.save_depth ? saving_depth(maker, options, depth_map, *options.save_depth) : maker.make(depth_map);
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
    const OutputPlan plan = plan_outputs(options.operands, *options.folder, format);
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
    const std::size_t count = options.operands.size();
    Progress progress(stderr, Progress::mode_for(STDERR_FILENO, options.quiet), count);
    const std::size_t unreported = run_parallel(count, options.jobs.value_or(usable_cores()), [&](std::size_t i) {
        const std::string& depth_map = options.operands[i];
        bool failed = false;
        try {
            const Stereogram result = maker->make(depth_map);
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

void write_bytes(const std::string& output, const std::vector<std::uint8_t>& bytes)
{
    const std::span<const std::uint8_t> piece(bytes);
    if (output == standard_stream)
        write_standard_output(std::span(&piece, 1));
    else
        picture::save_file(output, std::span(&piece, 1));
}

int convert_animation(const Options& options)
{
    const std::string& output = *options.animation;
    const std::string shown_output = shown_name(output, "standard output");
    AnimationSettings settings;
    settings.format = *animation_format(output, options.format);
    settings.timing = {options.fps.value_or(picture::default_fps), options.loop_count.value_or(0)};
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

    // A turntable's frames: the model read once, each frame's view turned on.
    std::optional<SourceDepth> source;
    if (options.model) {
        try {
            source = read_source(options);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error_line(*options.model, error).c_str());
            return exit_failure;
        }
    }
    const std::vector<std::string> depth_maps = source
        ? std::vector<std::string>(std::size_t(*options.turntable), *options.model)
        : options.operands;
    Progress progress(stderr, Progress::mode_for(STDERR_FILENO, options.quiet), depth_maps.size());
    const stereo::OutputSize size{maker->width(), maker->height()};
    const auto model_frame = [&](std::size_t i) {
        // Frames are drawn on threads of their own: each depth on one.
        const scene::DepthImage image =
            source_image(options, *source, size, turntable_view(source->view, int(i), *options.turntable), 1);
        picture::Raster picture = *render_fitted(*maker, fitted_from(image));
        if (options.save_depth)
            save_depth_png(frame_depth_name(*options.save_depth, i), image, options.invert);
        map_frame(gif_colours, {picture.data(), picture.pixel_count()});
        return picture;
    };
    // One frame: the picture a single conversion of the depth map gives,
    // with every option that shapes it.
    const auto make_frame = [&](std::size_t i) {
        if (source)
            return model_frame(i);
        Stereogram result = options.save_depth
            ? saving_depth(*maker, options, depth_maps[i], frame_depth_name(*options.save_depth, i))
            : maker->make(depth_maps[i]);
        for (const std::string& note : result.notes)
            progress.warning(note_warning(depth_maps[i], note));
        if (result.header_problem)
            progress.warning(header_warning(depth_maps[i], *result.header_problem));
        map_frame(gif_colours, {result.picture.data(), result.picture.pixel_count()});
        return std::move(result.picture);
    };
    try {
        const Animation animation =
            make_animation(depth_maps.size(), settings, make_frame, [&] { progress.picture_done(false); });
        if (animation.failure) {
            const FrameFailure& failure = *animation.failure;
            const std::string& concerned =
                failure.stage == FrameFailure::Stage::render ? depth_maps[failure.frame] : shown_output;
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
        write_bytes(output, animation.bytes);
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
