#include "app/command_line.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kovrel {

std::optional<CommandLine> parse_command_line(int argc, const char* const* argv)
{
    CommandLine command;
    bool options_end = false;
    bool has_file = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (!options_end && argument == "--") {
            options_end = true;
        } else if (!options_end && argument == desktop_option) {
            command.desktop = true;
        } else if ((!options_end && argument.starts_with('-')) || argument.empty() || has_file) {
            return std::nullopt;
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
