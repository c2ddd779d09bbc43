// What kovrel is asked to do by its arguments, once Qt has taken its own
// (-platform and the like) out of them.
#pragma once

#include <optional>
#include <string>

namespace kovrel {

inline constexpr const char* program_usage = "usage: kovrel [--desktop] [DEPTHMAP]\n";
inline constexpr const char* program_help =
    "Opens the Kovrel window. DEPTHMAP, if given, is opened as the depth map as\n"
    "\"Otevřít BMP\" opens it. With --desktop, as the desktop menu starts it, the\n"
    "program works in the folder Kovrel in the user's pictures folder, made if\n"
    "need be, where each installed sample that is missing is copied.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// The option the desktop entry starts the program with.
inline constexpr const char* desktop_option = "--desktop";

struct CommandLine {
    bool desktop = false;
    // The depth map to open, as a full path; empty for none.
    std::string depth_map;
};

// The arguments after the program's name: --desktop, at most one file, and
// "--" before a file whose name begins with a dash. A relative file is taken
// from the working folder as it is now. Nothing for arguments that make no
// sense, and then, given a place for it, what was wrong, in the words
// kovrel-convert uses ("unknown option '--bogus'").
std::optional<CommandLine> parse_command_line(int argc, const char* const* argv, std::string* complaint = nullptr);

} // namespace kovrel
