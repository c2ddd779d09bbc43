// kovrel-studio's command line: the picture options of kovrel-convert, with
// the same names, values and checks, an optional pattern and the depth maps
// to open, one, or several as an animation's frames.
#pragma once

#include "convert/settings.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovrel::studio {

inline constexpr const char* studio_usage = "usage: kovrel-studio [OPTION]... [--pattern PATTERN] [DEPTHMAP...]\n";

struct StudioCommandLine {
    enum class Action { run, help, version, wrong_usage };
    Action action = Action::run;
    // The picture options given, when any was: over the kept ones for this start.
    std::optional<convert::PictureSettings> options;
    std::optional<std::string> pattern;
    std::vector<std::string> depth_maps;
    // For wrong usage: one line saying what is wrong, then the usage.
    std::string complaint;
};

// What the arguments after the program's name ask for. Qt's own options
// (one dash: -platform NAME, -style NAME, ...) are left to Qt; "--" ends the
// options, and "-p" is short for "--pattern".
StudioCommandLine parse_studio_command_line(std::span<const char* const> arguments);

// The options kept, with every one given over them: a flag given is on, a
// value given replaces the kept one, random dots given take the pattern's
// place.
convert::PictureSettings over_kept(const convert::PictureSettings& kept, const convert::PictureSettings& given);

std::string studio_help_text();

} // namespace kovrel::studio
