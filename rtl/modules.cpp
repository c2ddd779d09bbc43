/*
 * Looks for the module beside the running program first and in the build's folder second,
 * comparing paths by their components and not as strings.
 */
#include "rtl/modules.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace rtl {

std::string module_path(const std::string& installed_folder, const std::string& build_folder,
                        const std::string& build_module_folder, const std::string& name)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::filesystem::path installed = (program.parent_path() / installed_folder / name).lexically_normal();
    if (std::filesystem::exists(installed, error))
        return installed;
    const std::filesystem::path build = build_folder;
    if (build.empty())
        return installed;
    // Compared component by component: a build folder /a/b holds /a/b/bin/x but not /a/bc/x, which
    // a plain string prefix would let through.
    const auto inside = std::mismatch(build.begin(), build.end(), program.begin(), program.end());
    if (inside.first != build.end())
        return installed;
    return build / build_module_folder / name;
}

} // namespace rtl
