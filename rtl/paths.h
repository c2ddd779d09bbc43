// A path's parts, taken from its bytes as the system takes them: the last
// slash parts the folder from the name.
#pragma once

#include <string>

namespace rtl {

// The folder that holds the path's last part: "a/b" -> "a", "b" -> ".",
// "/b" -> "/".
std::string folder_of(const std::string& path);
// The path's last part: "a/b.bmp" -> "b.bmp", "a/" -> "".
std::string name_of(const std::string& path);
// The name in the folder, with one slash between them.
std::string joined(const std::string& folder, const std::string& name);

} // namespace rtl
