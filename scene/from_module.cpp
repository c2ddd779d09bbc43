// The room's functions that need the text and model libraries, as the
// programs have them: through the scene module, loaded on the first text
// or model (scene_module.h).
#include "rtl/modules.h"
#include "scene/errors.h"
#include "scene/model.h"
#include "scene/scene_module.h"
#include "scene/text_depth.h"

#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

namespace scene {
namespace {

// Where the module is installed (relative to the running program's folder,
// bin/) and where the build makes it, for the build's own programs.
#ifndef KOVREL_SCENE_MODULE_DIR
#define KOVREL_SCENE_MODULE_DIR "lib/kovrel/readers"
#endif
#ifndef KOVREL_SCENE_BUILD_DIR
// Empty means no build folder, so module_path then looks only beside the program.
#define KOVREL_SCENE_BUILD_DIR ""
#endif
constexpr const char* module_name = "libkovrel-scene.so";

// The outcome of the load: functions stays null when it failed, and failure then holds the text to
// throw.
struct Module {
    const kovrel_scene_functions* functions = nullptr;
    std::string failure;
};

// Loads the module on the first call and returns its table of functions. Threads arriving
// meanwhile wait in call_once, and later calls reuse the recorded outcome: after a recorded
// failure each call throws the same text without trying again. The handle is not closed after a
// successful load, so the table stays valid.
const kovrel_scene_functions& module()
{
    static Module loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        // The "../" steps out of the program's own folder: with the default folder,
        // /opt/x/bin/prog looks for /opt/x/lib/kovrel/readers/libkovrel-scene.so.
        const std::string path = rtl::module_path(std::string("../") + KOVREL_SCENE_MODULE_DIR, KOVREL_SCENE_BUILD_DIR,
                                                  KOVREL_SCENE_MODULE_DIR, module_name);
        // RTLD_NOW makes an unresolved function fail here, where it can be reported, and not in
        // the middle of a later call; RTLD_LOCAL keeps the module's symbols out of the lookups of
        // libraries loaded afterwards.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        using Entry = const kovrel_scene_functions* (*)();
        Entry entry = handle != nullptr ? reinterpret_cast<Entry>(::dlsym(handle, "kovrel_scene_module")) : nullptr;
        // The version is compared before the table is stored, so no work is called through a table
        // of another version.
        if (entry != nullptr && entry()->version == KOVREL_SCENE_MODULE_VERSION) {
            loaded.functions = entry();
            return;
        }
        const char* why = handle == nullptr ? ::dlerror() : "it is of another version";
        loaded.failure = std::string("texts and models need ") + module_name
            + " and the libraries of fonts and models, which could not be loaded"
            + (why != nullptr ? std::string(": ") + why : std::string());
    });
    if (loaded.functions == nullptr)
        throw std::runtime_error(loaded.failure);
    return *loaded.functions;
}

// The module's error as the room throws it.
[[noreturn]] void rethrow(const kovrel_scene_error& error)
{
    switch (error.failure) {
    case kovrel_scene_font_not_found:
    case kovrel_scene_nothing_to_draw:
    case kovrel_scene_model_missing:
    case kovrel_scene_not_a_model:
    case kovrel_scene_no_triangles:
    case kovrel_scene_too_many_triangles:
        // The cast relies on the module's codes following the order of Failure, one higher: code 1
        // becomes font_not_found, which is 0. A kind added to one list needs its place in the
        // other.
        throw SceneError::with_text(Failure(int(error.failure) - 1), error.name, error.message);
    case kovrel_scene_out_of_memory:
        throw std::bad_alloc();
    case kovrel_scene_invalid_argument:
        throw std::invalid_argument(error.message);
    default:
        throw std::runtime_error(error.message);
    }
}

// The model the module read, copied into ours and given back.
Model taken(kovrel_scene_model& read)
{
    const auto give_back = [](kovrel_scene_model* model) { module().free_model(model); };
    // Held before the copying starts, so that free_model runs even when an assign throws for want
    // of memory.
    const std::unique_ptr<kovrel_scene_model, decltype(give_back)> held(&read, give_back);
    Model model;
    model.positions.assign(read.positions, read.positions + read.position_count);
    model.triangles.assign(read.triangles, read.triangles + read.triangle_index_count);
    return model;
}

} // namespace

FontFace find_font(const std::string& font)
{
    std::string file(4096, '\0');
    int index = 0;
    const auto error = std::make_unique<kovrel_scene_error>();
    if (module().find_font(font.c_str(), file.data(), file.size(), &index, error.get()) != 0)
        rethrow(*error);
    // Cuts the string at the first zero byte; otherwise it would keep all 4096 characters.
    file.resize(file.find('\0'));
    return {file, index};
}

DepthImage text_depth(const std::string& text, const std::string& font, int width, int height, int threads)
{
    // The raster is allocated on this side and the module writes into it through pointers, bits
    // included. A bad size throws here, before the module is loaded.
    DepthImage image = blank_depth_image(width, height, 8);
    const auto error = std::make_unique<kovrel_scene_error>();
    if (module().text_depth(text.c_str(), font.c_str(), width, height, threads, image.levels.data(), &image.bits,
                            error.get())
        != 0)
        rethrow(*error);
    return image;
}

Model load_model(const std::string& file_name, std::size_t limit)
{
    kovrel_scene_model read{};
    const auto error = std::make_unique<kovrel_scene_error>();
    // Only a result of 0 reaches taken, which copies the model and frees the module's own.
    if (module().load_model(file_name.c_str(), limit, &read, error.get()) != 0)
        rethrow(*error);
    return taken(read);
}

Model read_model(std::span<const std::uint8_t> bytes, const std::string& extension, const std::string& name,
                 std::size_t limit)
{
    kovrel_scene_model read{};
    const auto error = std::make_unique<kovrel_scene_error>();
    // The bytes go with their size and may contain zeros, while the extension and the name go as C
    // strings and end at their first zero.
    if (module().read_model(bytes.data(), bytes.size(), extension.c_str(), name.c_str(), limit, &read, error.get())
        != 0)
        rethrow(*error);
    return taken(read);
}

} // namespace scene
