// A codec's library (a reader's or a writer's) loaded on the first picture
// that needs it, not when the program starts: every process (a BMP-to-BMP
// conversion among them) would otherwise pay for mapping and relocating
// libraries it does not use.
//
// Each library comes with a module of ours, installed beside the programs in
// lib/kovrel/readers/, that is linked against it, so that the package's dependencies
// on it are found as for any program; the module is loaded when it is there,
// and otherwise (a build tree, a test) the library by its own name.
#pragma once

#include <mutex>
#include <string>
#include <type_traits>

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

// The functions a codec calls are listed once, in picture/libraries/NAME.def,
// one KOVREL_LIBRARY_FUNCTION(member, symbol) a line: the build links the
// module against them, and the code takes them as the members of a struct
// whose first member is the library:
//   struct TurboJpeg {
//       picture::ReaderLibrary& library;
//   #include "picture/libraries/jpeg.def"
//   };
//   static const TurboJpeg functions{library};  // loads, or throws
#define KOVREL_LIBRARY_FUNCTION(member, symbol) \
    decltype(&::symbol) member = library.function_as<std::remove_pointer_t<decltype(&::symbol)>>(#symbol);
