/* The crossing into the scene module: HarfBuzz, FreeType, fontconfig and
   assimp (with zlib) are loaded with the module that uses them on the first
   text or model, not when a program starts. The module's C++ library may be
   another copy than the program's (kovrel-convert links its own), so
   nothing of C++ crosses: plain structures and functions, buffers, and
   errors as a kind and a text in the caller's buffer. */
#ifndef KOVREL_SCENE_MODULE_H
#define KOVREL_SCENE_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a structure or a function below changes. */
#define KOVREL_SCENE_MODULE_VERSION 1

enum kovrel_scene_failure {
    kovrel_scene_ok = 0,
    /* scene::Failure's kinds, in its order */
    kovrel_scene_font_not_found,
    kovrel_scene_nothing_to_draw,
    kovrel_scene_model_missing,
    kovrel_scene_not_a_model,
    kovrel_scene_no_triangles,
    kovrel_scene_too_many_triangles,
    /* the rest of what the room's functions may throw */
    kovrel_scene_out_of_memory,
    kovrel_scene_invalid_argument,
    kovrel_scene_other
};

struct kovrel_scene_error {
    enum kovrel_scene_failure failure;
    char name[4096];     /* the font, text or file the error names */
    char message[8192];  /* the whole message, as the error's what() */
};

/* A model read by the module: its corners' x, y, z and its triangles' three
   corner numbers, held by the module until free_model. */
struct kovrel_scene_model {
    const float* positions;
    size_t position_count;   /* floats: 3 for each corner */
    const uint32_t* triangles;
    size_t triangle_index_count;  /* corner numbers: 3 for each triangle */
    void* held;
};

struct kovrel_scene_functions {
    int version;

    /* scene::find_font: the file into `file` (`capacity` bytes, ended by a
       zero) and the face's index. 0 or -1. */
    int (*find_font)(const char* font, char* file, size_t capacity, int* index, struct kovrel_scene_error* error);
    /* scene::text_depth: width x height levels into `levels`, rows from the
       top, and how many bits they mean into `bits`. 0 or -1. */
    int (*text_depth)(const char* text, const char* font, int width, int height, int threads, uint16_t* levels,
                      int* bits, struct kovrel_scene_error* error);
    /* scene::load_model and scene::read_model: 0, `model` filled (to be
       given back to free_model), or -1. */
    int (*load_model)(const char* file_name, size_t limit, struct kovrel_scene_model* model,
                      struct kovrel_scene_error* error);
    int (*read_model)(const uint8_t* bytes, size_t size, const char* extension, const char* name, size_t limit,
                      struct kovrel_scene_model* model, struct kovrel_scene_error* error);
    void (*free_model)(struct kovrel_scene_model* model);
};

/* The module's one exported symbol. */
const struct kovrel_scene_functions* kovrel_scene_module(void);

#ifdef __cplusplus
}
#endif

#endif
