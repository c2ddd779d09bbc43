// A reader's library loaded on the first picture of its format, not when the
// program starts: every process (a BMP-to-BMP conversion among them) would
// otherwise pay for mapping and relocating libraries it does not use.
//
// Each library comes with a module of ours, installed beside the programs in
// lib/kovrel/readers/, that is linked against it, so that the package's dependencies
// on it are found as for any program; the module is loaded when it is there,
// and otherwise (a build tree, a test) the library by its own name.
#pragma once

#include <mutex>
#include <string>

namespace picture {

class ReaderLibrary {
public:
    // `format` names the pictures that need it ("JPEG"), `module` our module
    // ("libkovrel-jpeg.so"), `library` the library's own name
    // ("libturbojpeg.so.0").
    ReaderLibrary(const char* format, const char* module, const char* library)
        : format_(format), module_(module), library_(library)
    {
    }

    // The library's function of that name, the library loaded first if it
    // is not yet. Throws EUnsuitablePicture naming the library when it cannot
    // be loaded or lacks the function. Safe from several threads at once.
    void* function(const char* name);

    template <typename Function>
    Function* function_as(const char* name)
    {
        return reinterpret_cast<Function*>(function(name));
    }

private:
    void load();

    const char* format_;
    const char* module_;
    const char* library_;
    std::once_flag loaded_;
    void* handle_ = nullptr;
    std::string failure_;  // why loading failed, once it has
};

} // namespace picture
