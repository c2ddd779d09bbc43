#include "scene/model.h"

#include "scene/errors.h"
#include "scene/zip_check.h"

#include "rtl/file_descriptor.h"

#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/importerdesc.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace scene {
namespace {

// Polygons into triangles and meshes split by kind of primitive, and no
// more: assimp's presets join vertices and mend normals, which costs more
// than the reading itself on a large model and gives the depth nothing.
constexpr unsigned import_steps = aiProcess_Triangulate | aiProcess_SortByPType;

bool accepted(const aiImporterDesc* description)
{
    for (const ModelFormat& format : model_formats)
        if (description && std::strcmp(description->mName, format.importer) == 0)
            return true;
    return false;
}

// An importer that knows only the formats of model_formats, so that a file
// of another kind is refused whatever its name. A reader taken off the list
// is no longer the importer's to delete.
void keep_accepted_formats(Assimp::Importer& importer)
{
    std::vector<Assimp::BaseImporter*> others;
    for (std::size_t i = 0; i < importer.GetImporterCount(); ++i)
        if (!accepted(importer.GetImporterInfo(i)))
            others.push_back(importer.GetImporter(i));
    for (Assimp::BaseImporter* other : others)
        if (importer.UnregisterLoader(other) == aiReturn_SUCCESS)
            delete other;
}

struct Placed {
    const aiNode* node;
    aiMatrix4x4 transform;
};

// Every mesh as each node places it, without recursion (a file may nest its
// nodes deep); `visit` gets the mesh and the transform.
template <typename Visit>
void for_each_placed_mesh(const aiScene& scene, Visit visit)
{
    if (!scene.mRootNode)
        return;
    std::vector<Placed> pending{{scene.mRootNode, scene.mRootNode->mTransformation}};
    while (!pending.empty()) {
        const Placed placed = pending.back();
        pending.pop_back();
        for (unsigned i = 0; i < placed.node->mNumMeshes; ++i) {
            const unsigned index = placed.node->mMeshes[i];
            if (index < scene.mNumMeshes && scene.mMeshes && scene.mMeshes[index])
                visit(*scene.mMeshes[index], placed.transform);
        }
        for (unsigned i = 0; i < placed.node->mNumChildren; ++i)
            if (const aiNode* child = placed.node->mChildren[i])
                pending.push_back({child, placed.transform * child->mTransformation});
    }
}

bool is_triangle(const aiMesh& mesh, const aiFace& face)
{
    if (face.mNumIndices != 3 || !face.mIndices)
        return false;
    for (unsigned k = 0; k < 3; ++k)
        if (face.mIndices[k] >= mesh.mNumVertices)
            return false;
    return true;
}

bool finite(const aiVector3D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Model model_of(const aiScene& scene, const std::string& name, std::size_t limit)
{
    // A reader that takes the file for its format and finds nothing in it
    // (OBJ reads any text): no model, as against one of points or lines.
    if (scene.mNumMeshes == 0)
        throw SceneError(Failure::not_a_model, name, "nothing in it");
    std::size_t triangles = 0;
    std::size_t vertices = 0;
    for_each_placed_mesh(scene, [&](const aiMesh& mesh, const aiMatrix4x4&) {
        if (!mesh.mVertices || !mesh.mFaces)
            return;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            triangles += is_triangle(mesh, mesh.mFaces[f]) ? 1 : 0;
        vertices += mesh.mNumVertices;
    });
    if (triangles == 0)
        throw SceneError(Failure::no_triangles, name);
    if (triangles > limit)
        throw SceneError(Failure::too_many_triangles, name,
                         std::to_string(triangles) + " triangles, at most " + std::to_string(limit));
    if (vertices > std::size_t(UINT32_MAX))
        throw SceneError(Failure::too_many_triangles, name, "too many corners");
    Model model;
    model.positions.reserve(vertices * 3);
    model.triangles.reserve(triangles * 3);
    for_each_placed_mesh(scene, [&](const aiMesh& mesh, const aiMatrix4x4& transform) {
        if (!mesh.mVertices || !mesh.mFaces)
            return;
        const auto first = std::uint32_t(model.vertex_count());
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D p = transform * mesh.mVertices[v];
            model.positions.insert(model.positions.end(), {p.x, p.y, p.z});
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (!is_triangle(mesh, face))
                continue;
            const unsigned* i = face.mIndices;
            // A corner at infinity or not a number has no place in the picture.
            if (!finite(mesh.mVertices[i[0]]) || !finite(mesh.mVertices[i[1]]) || !finite(mesh.mVertices[i[2]]))
                continue;
            model.triangles.insert(model.triangles.end(), {first + i[0], first + i[1], first + i[2]});
        }
    });
    for (const float coordinate : model.positions)
        if (!std::isfinite(coordinate)) {  // a placement that overflows: the triangles near it go
            std::vector<std::uint32_t> kept;
            kept.reserve(model.triangles.size());
            for (std::size_t t = 0; t < model.triangles.size(); t += 3) {
                bool good = true;
                for (std::size_t k = 0; k < 3; ++k)
                    for (std::size_t c = 0; c < 3; ++c)
                        good = good && std::isfinite(model.positions[3 * std::size_t(model.triangles[t + k]) + c]);
                if (good)
                    kept.insert(kept.end(), model.triangles.begin() + std::ptrdiff_t(t),
                                model.triangles.begin() + std::ptrdiff_t(t + 3));
            }
            model.triangles.swap(kept);
            break;
        }
    if (model.triangles.empty())
        throw SceneError(Failure::no_triangles, name);
    return model;
}

// A face that names a corner its mesh does not have, which the library's
// own steps would follow out of its arrays.
std::optional<std::string> face_problem(const aiScene& scene)
{
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh* mesh = scene.mMeshes ? scene.mMeshes[m] : nullptr;
        if (!mesh)
            return "a mesh missing";
        if ((mesh->mNumVertices && !mesh->mVertices) || (mesh->mNumFaces && !mesh->mFaces))
            return "a mesh without its corners or faces";
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices == 0 || !face.mIndices)
                return "a face without corners";  // the library's steps assert on one
            for (unsigned k = 0; k < face.mNumIndices; ++k)
                if (face.mIndices[k] >= mesh->mNumVertices)
                    return "a face names corner " + std::to_string(face.mIndices[k]) + " of " +
                           std::to_string(mesh->mNumVertices);
        }
    }
    return std::nullopt;
}

// The scene as read, checked, then cut into triangles and sorted: the
// library's steps only on faces that hold.
template <typename Read>
Model read_checked(Read read, const std::string& name, std::size_t limit)
{
    Assimp::Importer importer;
    keep_accepted_formats(importer);
    if (!read(importer))
        throw SceneError(Failure::not_a_model, name, importer.GetErrorString());
    if (const std::optional<std::string> problem = face_problem(*importer.GetScene()))
        throw SceneError(Failure::not_a_model, name, *problem);
    const aiScene* scene = importer.ApplyPostProcessing(import_steps);
    if (!scene)
        throw SceneError(Failure::not_a_model, name, importer.GetErrorString());
    return model_of(*scene, name, limit);
}

// The kind of file the library stops the program on when broken, checked
// whole first: a 3MF model's archive.
bool checked_first(std::span<const std::uint8_t> start)
{
    return looks_like_zip(start);
}

// Whether a name ends as a 3MF model's, in any case: assimp then opens it
// as an archive, wherever in the bytes the archive's end record lies.
bool named_3mf(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string end(name.substr(name.size() - 4));
    for (char& c : end)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".3mf";
}

void refuse_broken(std::span<const std::uint8_t> bytes, const std::string& name, bool archive)
{
    std::optional<std::string> problem;
    if (looks_like_zip(bytes) || (archive && holds_zip_end(bytes)))
        problem = zip_problem(bytes);
    if (problem)
        throw SceneError(Failure::not_a_model, name, *problem);
}

// The whole file, its first bytes read already, for an archive to be
// checked before the library opens it.
std::vector<std::uint8_t> whole_file(int fd, std::span<const std::uint8_t> head, const struct stat& status,
                                     const std::string& name)
{
    std::vector<std::uint8_t> bytes(head.begin(), head.end());
    bytes.resize(std::max(std::size_t(status.st_size), head.size()));
    const rtl::ReadResult read = rtl::read_fully(fd, bytes.data() + head.size(), bytes.size() - head.size());
    if (read.error)
        throw SceneError(Failure::model_missing, name, std::strerror(read.error));
    bytes.resize(head.size() + read.count);
    return bytes;
}

} // namespace

Model load_model(const std::string& file_name, std::size_t limit)
{
    const rtl::FileDescriptor file = rtl::open_file(file_name, O_RDONLY);
    if (!file.is_open())
        throw SceneError(Failure::model_missing, file_name, std::strerror(errno));
    struct stat status;
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw SceneError(Failure::model_missing, file_name, "not a file");
    std::uint8_t start[4] = {};
    const rtl::ReadResult head = rtl::read_fully(file.get(), start, sizeof start);
    if (head.error)
        throw SceneError(Failure::model_missing, file_name, std::strerror(head.error));
    const bool archive = named_3mf(file_name);
    if (archive || checked_first({start, head.count}))
        refuse_broken(whole_file(file.get(), {start, head.count}, status, file_name), file_name, archive);
    return read_checked([&](Assimp::Importer& importer) { return importer.ReadFile(file_name, 0) != nullptr; },
                        file_name, limit);
}

Model read_model(std::span<const std::uint8_t> bytes, const std::string& extension, const std::string& name,
                 std::size_t limit)
{
    refuse_broken(bytes, name, named_3mf("." + extension));
    return read_checked(
        [&](Assimp::Importer& importer) {
            return importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, extension.c_str()) != nullptr;
        },
        name, limit);
}

} // namespace scene
