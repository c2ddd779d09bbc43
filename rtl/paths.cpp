/*
 * Splits paths at the last slash and joins them, working on the bytes alone, without asking the
 * file system.
 */
#include "rtl/paths.h"

namespace rtl {

std::string folder_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at 0 is the root itself, which substr would make empty.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

} // namespace rtl
