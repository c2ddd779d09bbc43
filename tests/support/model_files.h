// 3-D model files for tests, written here field by field in each format the
// program reads: a triangle mesh as OBJ, STL (ASCII and binary), PLY (ASCII
// and binary), glTF 2.0 (with its buffer inside as base64), GLB and 3MF (a
// ZIP archive with its entries stored).
#pragma once

#include "temp_folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Mesh {
    std::vector<float> positions;          // x, y, z of each corner
    std::vector<std::uint32_t> triangles;  // three corner numbers each
};

// A sphere of radius 1 about the origin, its poles on Y: `rings` bands of
// latitude and `segments` of longitude (a multiple of 4 puts corners at
// +-X and +-Z on the equator, so the mesh reaches 1 on every axis).
Mesh sphere_mesh(int rings, int segments);
// A box from -size/2 to size/2 on each axis, two triangles a face.
Mesh box_mesh(float size_x, float size_y, float size_z);

enum class ModelFile { obj, stl_ascii, stl_binary, ply_ascii, ply_binary, gltf, glb, three_mf };
struct ModelFileKind {
    ModelFile kind;
    const char* name;       // for a test's name
    const char* extension;  // the file's, with no dot
};
// The kinds the program reads, and those it leaves out (scene/model.h says why).
inline constexpr ModelFileKind model_file_kinds[] = {
    {ModelFile::obj, "obj", "obj"},
    {ModelFile::stl_ascii, "stl_ascii", "stl"},
    {ModelFile::stl_binary, "stl_binary", "stl"},
    {ModelFile::three_mf, "three_mf", "3mf"},
};
inline constexpr ModelFileKind left_out_model_kinds[] = {
    {ModelFile::ply_ascii, "ply_ascii", "ply"},
    {ModelFile::ply_binary, "ply_binary", "ply"},
    {ModelFile::gltf, "gltf", "gltf"},
    {ModelFile::glb, "glb", "glb"},
};

Bytes model_file(const Mesh& mesh, ModelFile kind);

// A ZIP archive of the named entries, stored without compression.
Bytes stored_zip(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace testing_support
