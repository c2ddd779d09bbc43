// Where a module of ours (a shared library loaded on first use) lies: in the
// installed tree beside the running program, or in the build's folder for a
// program of the build itself.
#pragma once

#include <string>

namespace rtl {

// The module `name` in `installed_folder`, a folder relative to the running
// program's own (/proc/self/exe), when it exists there; otherwise, for a
// program inside `build_folder` (empty: none), the module in that folder's
// `build_module_folder`. The installed path when neither holds, so that
// loading it fails with a message naming it; empty when the program's own
// path cannot be read.
std::string module_path(const std::string& installed_folder, const std::string& build_folder,
                        const std::string& build_module_folder, const std::string& name);

} // namespace rtl
