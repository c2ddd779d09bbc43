// The scene module: the room's functions that need HarfBuzz, FreeType,
// fontconfig and assimp, behind the plain interface of scene_module.h.
#include "scene/scene_module.h"

#include "scene/errors.h"
#include "scene/model.h"
#include "scene/text_depth.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Cuts the text to leave room for the closing zero: ten characters into a buffer of 8 keep seven.
// The capacity must be at least 1, as capacity - 1 is unsigned.
void copy_text(const std::string& text, char* buffer, std::size_t capacity)
{
    const std::size_t size = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), size);
    buffer[size] = '\0';
}

void fill(kovrel_scene_error* error, kovrel_scene_failure failure, const std::string& name, const char* message)
{
    error->failure = failure;
    copy_text(name, error->name, sizeof error->name);
    copy_text(message, error->message, sizeof error->message);
}

// Runs `work`, turning what it throws into the error: 0 or -1.
template <typename Work>
int guarded(kovrel_scene_error* error, Work work) noexcept
{
    // The first handler that matches is taken, so the specific types must stand before
    // std::exception, from which bad_alloc and invalid_argument derive.
    try {
        work();
        // Name and message are left as they were, so they belong to this call only when it returns
        // -1.
        error->failure = kovrel_scene_ok;
        return 0;
    } catch (const scene::SceneError& failed) {
        // The interface's failures run one ahead of scene::Failure, so the two enumerations must
        // keep the same order.
        fill(error, kovrel_scene_failure(int(failed.failure()) + 1), failed.name(), failed.what());
    } catch (const std::bad_alloc&) {
        fill(error, kovrel_scene_out_of_memory, {}, "out of memory");
    } catch (const std::invalid_argument& failed) {
        fill(error, kovrel_scene_invalid_argument, {}, failed.what());
    } catch (const std::exception& failed) {
        fill(error, kovrel_scene_other, {}, failed.what());
    } catch (...) {
        fill(error, kovrel_scene_other, {}, "unknown failure");
    }
    return -1;
}

int find_font(const char* font, char* file, std::size_t capacity, int* index, kovrel_scene_error* error)
{
    return guarded(error, [&] {
        const scene::FontFace face = scene::find_font(font);
        // Refused rather than cut by copy_text, since a shortened path would name another file.
        // Equal sizes fail too, as the closing zero needs a place.
        if (face.file.size() >= capacity)
            throw scene::SceneError(scene::Failure::font_not_found, font, "its file's name is too long");
        copy_text(face.file, file, capacity);
        *index = face.index;
    });
}

// No capacity is passed for levels: the caller must provide room for every level of the image.
int text_depth(const char* text, const char* font, int width, int height, int threads, std::uint16_t* levels,
               int* bits, kovrel_scene_error* error)
{
    return guarded(error, [&] {
        const scene::DepthImage image = scene::text_depth(text, font, width, height, threads);
        std::copy(image.levels.begin(), image.levels.end(), levels);
        *bits = image.bits;
    });
}

// Moves the model to the heap and lends out pointers into its vectors without copying them. They
// stay valid until free_model deletes the holder.
void hand_over(scene::Model&& read, kovrel_scene_model* model)
{
    auto* held = new scene::Model(std::move(read));
    model->positions = held->positions.data();
    model->position_count = held->positions.size();
    model->triangles = held->triangles.data();
    model->triangle_index_count = held->triangles.size();
    model->held = held;
}

int load_model(const char* file_name, std::size_t limit, kovrel_scene_model* model, kovrel_scene_error* error)
{
    return guarded(error, [&] { hand_over(scene::load_model(file_name, limit), model); });
}

int read_model(const std::uint8_t* bytes, std::size_t size, const char* extension, const char* name,
               std::size_t limit, kovrel_scene_model* model, kovrel_scene_error* error)
{
    return guarded(error, [&] { hand_over(scene::read_model({bytes, size}, extension, name, limit), model); });
}

// Clearing the struct after the delete leaves held null, so freeing the same struct again does
// nothing.
void free_model(kovrel_scene_model* model)
{
    delete static_cast<scene::Model*>(model->held);
    *model = {};
}

// Filled by position, so the entries must follow the order of the struct's members.
constexpr kovrel_scene_functions functions = {
    KOVREL_SCENE_MODULE_VERSION, find_font, text_depth, load_model, read_model, free_model,
};

} // namespace

// The table is a constant of the module, so the caller must not free it.
extern "C" __attribute__((visibility("default"))) const kovrel_scene_functions* kovrel_scene_module(void)
{
    return &functions;
}
