// A 3-D model as this room draws it: its triangles' corners in the model's
// own coordinates, each node's placement applied, nothing else kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace scene {

// The most triangles a model may have: 50 million take 1.2 GB as we keep
// them, and far more as the library reads them.
inline constexpr std::size_t max_triangles = 50'000'000;

struct Model {
    std::vector<float> positions;          // x, y, z of each corner
    std::vector<std::uint32_t> triangles;  // three corner numbers each

    std::size_t vertex_count() const { return positions.size() / 3; }
    std::size_t triangle_count() const { return triangles.size() / 3; }
};

// The formats a model is read in, each through its importer in assimp:
// what we call it, the importer's name and the extension it goes by. PLY
// and glTF 2.0 are left out: assimp 5.2's readers of them run past their
// buffers on broken files (a PLY body other than its header says, a glTF
// primitive without positions) that no check short of reading the format
// whole would catch.
struct ModelFormat {
    const char* name;
    const char* importer;
    const char* extension;
};
inline constexpr ModelFormat model_formats[] = {
    {"OBJ", "Wavefront Object Importer", "obj"},
    {"STL", "Stereolithography (STL) Importer", "stl"},
    {"3MF", "3mf Importer", "3mf"},
};

// Reads the model in the named file (bytes, as the user gave them) in any of
// model_formats, its polygons cut into triangles and its points and lines
// left out. Throws SceneError: model_missing for a file that cannot be
// opened, not_a_model for one no format reads, no_triangles for a model of
// points and lines alone, too_many_triangles beyond the limit.
Model load_model(const std::string& file_name, std::size_t limit = max_triangles);

// The same from bytes in memory, the extension (as in model_formats) saying
// which format to try first; `name` names them in the errors.
Model read_model(std::span<const std::uint8_t> bytes, const std::string& extension, const std::string& name,
                 std::size_t limit = max_triangles);

} // namespace scene
