// kovrel-convert: the Convert button without the window, for one picture
// (DEPTHMAP PATTERN OUTPUT) or a batch of them (-p PATTERN -o FOLDER
// DEPTHMAP...).
#include "picture/colors.h"
#include "picture/errors.h"
#include "picture/stereo_view.h"
#include "tools/batch.h"
#include "tools/command_line.h"
#include "tools/conversion_job.h"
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
    const std::string text = picture::detailed_error_message(error);
    const bool names_it = dynamic_cast<const picture::EFOpenError*>(&error) != nullptr
        || dynamic_cast<const picture::EFCreateError*>(&error) != nullptr;
    return "kovrel-convert: " + (names_it ? text : file + ": " + text);
}

std::string header_warning(const std::string& depth_map, const std::string& problem)
{
    return "kovrel-convert: warning: " + depth_map + " is not a 640 x 480 8-bit gray BMP (" + problem
        + "); converted from byte 1078 as it stands";
}

// The tile of the pattern, with a warning when the pattern leaves part of it
// to the background.
stereo::Tile tile_of(const std::string& pattern_name, bool quiet)
{
    const picture::Raster pattern = load_pattern(pattern_name);
    if (!quiet && (pattern.width() < stereo::tile_width || pattern.height() < stereo::tile_height))
        std::fprintf(stderr, "kovrel-convert: warning: %s is %d x %d, smaller than the %d x %d tile; the rest is background\n",
                     shown_name(pattern_name, "standard input").c_str(), pattern.width(), pattern.height(),
                     stereo::tile_width, stereo::tile_height);
    return picture::pattern_tile(pattern, picture::standard_button_face);
}

int convert_one(const Options& options)
{
    const std::string& depth_map = options.operands[0];
    const std::string& output = options.operands[2];
    std::string concerned = shown_name(options.operands[1], "standard input");  // what the next step reads or writes
    try {
        const stereo::Tile tile = tile_of(options.operands[1], options.quiet);
        concerned = shown_name(depth_map, "standard input");
        const Stereogram result = convert_depth_map(depth_map, tile);
        if (result.header_problem && !options.quiet)
            std::fprintf(stderr, "%s\n", header_warning(concerned, *result.header_problem).c_str());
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
    stereo::Tile tile;
    try {
        tile = tile_of(*options.pattern, options.quiet);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error_line(shown_name(*options.pattern, "standard input"), error).c_str());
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
    run_parallel(count, options.jobs.value_or(usable_cores()), [&](std::size_t i) {
        const std::string& depth_map = options.operands[i];
        bool failed = false;
        try {
            const Stereogram result = convert_depth_map(depth_map, tile);
            if (result.header_problem)
                progress.warning(header_warning(depth_map, *result.header_problem));
            write_output(plan.outputs[i], result.picture, format);
        } catch (const std::exception& error) {
            progress.error("kovrel-convert: " + depth_map + ": " + picture::detailed_error_message(error));
            failed = true;
        }
        progress.picture_done(failed);
    });
    progress.finish();
    return progress.failures() > 0 ? exit_failure : 0;
}

// Prints to standard output; false when the text did not all get there.
bool print(const std::string& text)
{
    return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char** argv)
{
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
    return command.options.batch() ? convert_batch(command.options) : convert_one(command.options);
}
