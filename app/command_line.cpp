#include "app/command_line.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace kovrel {

namespace {

// What is wrong with an argument that begins with a dash and is no option
// of the program's.
std::string wrong_option(std::string_view argument)
{
    if (!argument.starts_with("--"))
        return "unknown option '" + std::string(argument.substr(0, 2)) + "'";
    const std::string_view name = argument.substr(0, argument.find('='));
    if (name == desktop_option)
        return "option '" + std::string(name) + "' takes no value";
    return "unknown option '" + std::string(name) + "'";
}

} // namespace

std::optional<CommandLine> parse_command_line(int argc, const char* const* argv, std::string* complaint)
{
    const auto refuse = [complaint](std::string why) -> std::optional<CommandLine> {
        if (complaint != nullptr)
            *complaint = std::move(why);
        return std::nullopt;
    };
    CommandLine command;
    bool options_end = false;
    bool has_file = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (!options_end && argument == "--") {
            options_end = true;
        } else if (!options_end && argument == desktop_option) {
            command.desktop = true;
        } else if (!options_end && argument.starts_with('-')) {
            return refuse(wrong_option(argument));
        } else if (argument.empty()) {
            return refuse("an empty name");
        } else if (has_file) {
            return refuse("one depth map at most, not also '" + std::string(argument) + "'");
        } else {
            has_file = true;
            // The name stays the bytes given; only a relative one gets the
            // working folder in front, as a file dialog gives full paths.
            std::error_code no_folder;
            const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(argument), no_folder);
            command.depth_map = no_folder ? std::string(argument) : full.string();
        }
    }
    return command;
}

} // namespace kovrel
