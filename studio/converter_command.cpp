/*
 * Builds one line of shell text from a recipe. The arguments are gathered unquoted and in order:
 * program, options in force, "--", input files, output. File names are made absolute on the way
 * in, and each argument is quoted once, as the line is joined at the end.
 */
#include "studio/converter_command.h"

#include "convert/options.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace kovrel::studio {
namespace {

bool plain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

std::string absolute(const std::string& file)
{
    // With an error code the call reports failure without throwing, and the name then stays as
    // given.
    std::error_code unknown;
    const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(file), unknown);
    return unknown ? file : path.lexically_normal().string();
}

} // namespace

std::string shell_quoted(std::string_view argument)
{
    // An empty argument must become '' or the shell would drop it and shift those after it.
    if (!argument.empty() && std::ranges::all_of(argument, plain))
        return std::string(argument);
    std::string quoted = "'";
    for (const char c : argument) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string command_output(const std::string& depth_map)
{
    const std::filesystem::path map(absolute(depth_map));
    std::filesystem::path output = map;
    output.replace_extension(".png");
    // /a/map.jpg gives /a/map.png, but /a/map.png would be overwritten by its own picture, so it
    // gives /a/map-stereogram.png.
    if (output == map)
        output = map.parent_path() / (map.stem().string() + "-stereogram.png");
    return output.string();
}

std::string converter_command(const Recipe& recipe, stereo::OutputSize size)
{
    const convert::PictureSettings settings = picture_settings(recipe, size);
    std::vector<std::string> arguments{"kovrel-convert"};
    for (const convert::PictureOption& option : convert::picture_options()) {
        // --size implies --fit: only a stretch needs saying.
        if (option.kind == convert::OptionKind::fit && !settings.stretch)
            continue;
        if (!convert::option_in_force(option, settings, false))
            continue;
        for (const std::string& argument : convert::option_arguments(option, settings))
            arguments.push_back(argument);
    }
    // The files after "--", so that no name is read as an option.
    arguments.push_back("--");
    // Text or a model takes the depth map's place: the picture named after
    // the model, or the text's in the folder the command runs in.
    const bool source = settings.text || settings.model;
    if (!source)
        arguments.push_back(absolute(recipe.depth_map));
    if (recipe.pattern)
        arguments.push_back(absolute(*recipe.pattern));
    // A model is asked for before text, so it names the output when both are set.
    if (settings.model)
        arguments.push_back(command_output(*settings.model));
    else if (settings.text)
        arguments.push_back(absolute("text-stereogram.png"));
    else
        arguments.push_back(command_output(recipe.depth_map));
    std::string command;
    for (const std::string& argument : arguments)
        command += (command.empty() ? "" : " ") + shell_quoted(argument);
    return command;
}

} // namespace kovrel::studio
