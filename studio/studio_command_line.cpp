#include "studio/studio_command_line.h"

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
    bool options_end = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (options_end || argument == "-" || !argument.starts_with('-')) {
            command.depth_maps.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            options_end = true;
        } else if (argument == "--help") {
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
            ++i;  // Qt's, with its value: Qt reads them itself
        } else if (!argument.starts_with("--") && among(argument, qt_flags)) {
        } else {
            return wrong("unknown option '" + std::string(argument) + "'");
        }
    }
    return command;
}

std::string studio_help_text()
{
    return std::string(studio_usage)
        + "Kovrel Studio: single-image stereograms from depth maps, with every option and a live preview.\n"
          "\n"
          "  -p, --pattern PATTERN  the pattern picture to start with\n"
          "  DEPTHMAP               the depth map to open; several are an animation's frames\n"
          "      --help             print this help and exit\n"
          "      --version          print the version and exit\n";
}

} // namespace kovrel::studio
