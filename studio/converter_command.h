// The kovrel-convert command that writes the studio's picture: the picture
// options in the table's order, the map and the pattern as absolute paths,
// and a PNG named after the map, quoted for a POSIX shell.
#pragma once

#include "stereo/output_size.h"
#include "studio/recipe.h"

#include <string>
#include <string_view>

namespace kovrel::studio {

// The argument as a POSIX shell reads it back: as it is when it holds only
// characters no shell treats specially, otherwise in single quotes.
std::string shell_quoted(std::string_view argument);

// The PNG the command writes: the map's absolute name with ".png" for its
// extension, or "-stereogram.png" added when that would be the map itself.
std::string command_output(const std::string& depth_map);

// The command for the recipe's picture at the size it was made at.
std::string converter_command(const Recipe& recipe, stereo::OutputSize size);

} // namespace kovrel::studio
