#include "picture/reader_library.h"

#include "picture/errors.h"
#include "rtl/modules.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace picture {
namespace {

// Where the modules are installed, from the folder of the running program
// (bin/): set by the build.
#ifndef KOVREL_READER_MODULE_DIR
#define KOVREL_READER_MODULE_DIR "../lib/kovrel/readers"
#endif

// The installed module beside the running program; empty when the
// program's own path cannot be read.
std::filesystem::path installed_module(const char* module)
{
    return rtl::module_path(KOVREL_READER_MODULE_DIR, {}, {}, module);
}

} // namespace

void ReaderLibrary::load()
{
    // The module's dependencies come with it, the library among them, and
    // its functions are looked up through the module's handle.
    const std::filesystem::path module = installed_module(module_);
    std::error_code error;
    if (!module.empty() && std::filesystem::exists(module, error))
        handle_ = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        handle_ = ::dlopen(library_, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        failure_ = std::string(format_) + " pictures need " + library_ + ", which could not be loaded"
            + (why != nullptr ? std::string(": ") + why : std::string());
    }
}

void* ReaderLibrary::function(const char* name)
{
    std::call_once(loaded_, [this] { load(); });
    if (handle_ == nullptr)
        throw EUnsuitablePicture(failure_);
    void* found = ::dlsym(handle_, name);
    if (found == nullptr)
        throw EUnsuitablePicture(std::string(format_) + " pictures need " + library_ + " with " + name
                                 + ", which the library loaded lacks");
    return found;
}

} // namespace picture
