/*
 * Reads the studio's command line into depth maps, a pattern, picture options or a request for
 * help or version, and lays given options over kept ones. The parser goes through the arguments
 * once, asks the converter's own parser about each option first, and checks how the options fit
 * together only after the loop. Wrong usage comes back as a command holding the complaint; nothing
 * is printed here.
 */
#include "studio/studio_command_line.h"

#include "convert/options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kovrel::studio {
namespace {

// Qt's options that take the next argument as their value.
constexpr std::array<std::string_view, 13> qt_options_with_value = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon",
    "-qwindowtitle", "-display", "-geometry", "-style", "-stylesheet", "-session", "-name"};
// And those that stand alone.
constexpr std::array<std::string_view, 5> qt_flags = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

StudioCommandLine wrong(const std::string& problem)
{
    // A fresh command, so that nothing read before the mistake is passed on.
    StudioCommandLine command;
    command.action = StudioCommandLine::Action::wrong_usage;
    command.complaint = "kovrel-studio: " + problem + "\n" + studio_usage;
    return command;
}

bool among(std::string_view argument, std::span<const std::string_view> names)
{
    return std::find(names.begin(), names.end(), argument) != names.end();
}

} // namespace

StudioCommandLine parse_studio_command_line(std::span<const char* const> arguments)
{
    StudioCommandLine command;
    convert::PictureSettings options;
    bool options_given = false;
    bool options_end = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // After "--" an argument is a depth map even if it starts with a dash; "-" alone is one
        // anywhere outside an option's value.
        if (options_end || argument == "-" || !argument.starts_with('-')) {
            command.depth_maps.emplace_back(argument);
            continue;
        }
        std::size_t next = i;
        // Three outcomes: no value means that this is no picture option and the branches below try
        // it, a text is a complaint, and an empty text means that it was taken.
        if (const auto problem = convert::take_picture_argument(arguments, next, options)) {
            if (!problem->empty())
                return wrong(*problem);
            options_given = true;
            // next stands just past what was taken, and the loop adds one itself: an option at 2
            // with its value at 3 gives next = 4, so i becomes 3 and the loop goes on at 4.
            i = next - 1;
        } else if (argument == "--") {
            options_end = true;
        } else if (argument == "--help") {
            // Reading goes on, so a mistake further along is still reported, and of --help and
            // --version the last one counts.
            command.action = StudioCommandLine::Action::help;
        } else if (argument == "--version") {
            command.action = StudioCommandLine::Action::version;
        } else if (argument == "--pattern" || argument == "-p") {
            if (i + 1 == arguments.size())
                return wrong("option '" + std::string(argument) + "' needs a pattern");
            if (command.pattern)
                return wrong("one pattern only");
            command.pattern = arguments[++i];
        } else if (argument.starts_with("--pattern=")) {
            if (command.pattern)
                return wrong("one pattern only");
            command.pattern = std::string(argument.substr(std::string_view("--pattern=").size()));
            if (command.pattern->empty())
                return wrong("option '--pattern' needs a pattern");
        } else if (!argument.starts_with("--") && among(argument, qt_options_with_value)) {
            // Without this step the value, say the 800x600 after -geometry, would be taken for a
            // depth map. If nothing follows, the loop simply ends.
            ++i;  // Qt's, with its value: Qt reads them itself
        } else if (!argument.starts_with("--") && among(argument, qt_flags)) {
        } else {
            return wrong("unknown option '" + std::string(argument) + "'");
        }
    }
    // Help and version do not depend on the picture options, so options that clash do not stand in
    // their way.
    if (command.action != StudioCommandLine::Action::run)
        return command;
    // Checked as the converter checks them; the studio makes animations too.
    if (const std::string problem = convert::picture_options_problem(options, true); !problem.empty())
        return wrong(problem);
    if (options.random_dot_seed && command.pattern)
        return wrong("--random-dot takes the pattern's place: give no pattern (-p) with it");
    // Left unset when no picture option was given, so that the caller can tell this from options
    // given with default values.
    if (options_given)
        command.options = options;
    return command;
}

convert::PictureSettings over_kept(const convert::PictureSettings& kept, const convert::PictureSettings& given)
{
    // Starts from the kept settings and replaces only the options that were given, one by one in
    // the table's terms; an option not mentioned keeps its kept value.
    convert::PictureSettings options = kept;
    for (const convert::PictureOption& option : convert::picture_options()) {
        // The map is always fitted in the studio: --fit says only whether stretched.
        const bool said = option.kind == convert::OptionKind::fit ? given.stretch : convert::option_given(option, given);
        if (said)
            convert::copy_option(option, given, options);
    }
    return options;
}

std::string studio_help_text()
{
    using convert::HelpSection;
    // The usage line comes first, as in the complaints. The picture options' part is taken from
    // the converter's own help by section, so its wording is not repeated here.
    return std::string(studio_usage)
        + "Kovrel Studio: single-image stereograms from depth maps, with every option and a live preview.\n"
          "The options given override the settings kept from the last start, for this start.\n"
          "\n"
          "  -p, --pattern PATTERN  the pattern picture to start with\n"
          "  DEPTHMAP               the depth map to open; several are an animation's frames\n"
          "      --help             print this help and exit\n"
          "      --version          print the version and exit\n"
          "\n"
          "Picture options, as kovrel-convert takes them:\n"
        + convert::options_help(HelpSection::depth_maps) + convert::options_help(HelpSection::eyes)
        + convert::options_help(HelpSection::animations);
}

} // namespace kovrel::studio
