// kovrel-convert's command line: the three-operand form of one picture, the
// batch form with a pattern and an output folder, the animation of a
// depth-map sequence, and the options of them all.
#pragma once

#include "convert/settings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovrel::convert {

// The settings that shape each picture, and those of the run.
struct Options : PictureSettings {
    std::optional<std::string> pattern; // -p, a batch's pattern
    std::optional<std::string> folder;  // -o, a batch's output folder
    std::optional<int> jobs;            // -j; otherwise one a core
    bool quiet = false;                 // -q: errors only
    std::vector<std::string> operands;  // DEPTHMAP PATTERN OUTPUT, or a batch's or an animation's depth maps
    std::optional<std::string> animation = {}; // --animate, the animated picture's name
    std::optional<std::string> save_depth = {}; // --save-depth FILE: the depth drawn, as a gray PNG

    bool batch() const { return folder.has_value(); }
    bool animate() const { return animation.has_value(); }
    // The pattern's name: a batch's or an animation's -p, or the middle
    // operand; none for random dots.
    std::optional<std::string> pattern_name() const
    {
        if (random_dot_seed)
            return std::nullopt;
        if (batch() || animate())
            return pattern;
        return std::optional<std::string>(operands[source() ? 0 : 1]);
    }
    // Whether the depth is made of text or a model, with no depth map.
    bool source() const { return text || model; }
    // The output of one picture: the last operand.
    const std::string& output() const { return operands.back(); }
};

struct CommandLine {
    enum class Action { run, help, version, wrong_usage };
    Action action = Action::run;
    Options options;
    // For wrong usage: the lines for standard error, ending in the usage.
    std::string complaint;
};

inline constexpr const char* single_usage = "usage: kovrel-convert DEPTHMAP PATTERN OUTPUT\n";
inline constexpr const char* batch_usage =
    "usage: kovrel-convert [-q] [-j N] [--format bmp|png] -p PATTERN -o FOLDER DEPTHMAP...\n";
inline constexpr const char* random_dot_usage = "usage: kovrel-convert --random-dot[=SEED] DEPTHMAP OUTPUT\n"
                                                "       kovrel-convert --random-dot[=SEED] -o FOLDER DEPTHMAP...\n";

inline constexpr const char* source_usage =
    "usage: kovrel-convert (--text TEXT | --model FILE) [OPTION]... PATTERN OUTPUT\n"
    "       kovrel-convert (--text TEXT | --model FILE) --random-dot[=SEED] [OPTION]... OUTPUT\n"
    "       kovrel-convert --model FILE --turntable N --animate OUTPUT (-p PATTERN | --random-dot[=SEED])\n";

inline constexpr const char* animate_usage =
    "usage: kovrel-convert [-q] [-j N] [--format gif|webp|mkv|mp4|webm] [--fps N] [--loop N] [--crf N]\n"
    "                      --animate OUTPUT (-p PATTERN | --random-dot[=SEED]) DEPTHMAP...\n";

// What the arguments after the program's name ask for. Options and operands
// may come in any order until "--", after which all are operands; "-" is an
// operand (standard input or output). Short options may be bundled (-qj4)
// and take their value attached or as the next argument; long ones as
// "--format png" or "--format=png", and those whose value may be left out
// (--fit[=stretch], --random-dot[=SEED]) only after "=".
CommandLine parse_command_line(std::span<const char* const> arguments);

// The usage and option list that --help prints.
std::string help_text();

} // namespace kovrel::convert
