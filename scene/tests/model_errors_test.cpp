// Files a model cannot be drawn from: each refused with the error that says why.
#include "scene/errors.h"
#include "scene/model.h"

#include "model_files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempFolder;

// Returns the kind of the SceneError that loading throws, and checks on the way that its message
// contains the path and that name() equals it. Those checks do not stop the test, so the kind is
// still returned when one fails. A load that succeeds is recorded as a failure here; the value
// then returned only satisfies the signature.
scene::Failure failure_of(const std::string& name, std::size_t limit = scene::max_triangles)
{
    try {
        scene::load_model(name, limit);
    } catch (const scene::SceneError& error) {
        EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        EXPECT_EQ(error.name(), name);
        return error.failure();
    }
    ADD_FAILURE() << name << " was read";
    return {};
}

testing_support::Bytes text(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ModelErrors, EachNamesTheFileAndWhy)
{
    const TempFolder folder;
    struct Case {
        const char* file;
        std::string bytes;
        scene::Failure failure;
    };
    // The two .obj files with vertices parse but hold only points and lines, so they expect
    // no_triangles. The STL without a facet expects not_a_model instead, although its text is well
    // formed.
    const Case cases[] = {
        {"words.obj", "Nothing but words here, and no model in them at all.\n", scene::Failure::not_a_model},
        {"noise.stl", std::string("\x01\x02\x03\x04\x05 not a solid", 16), scene::Failure::not_a_model},
        {"picture.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", scene::Failure::not_a_model},
        {"points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\nl 1 2\n", scene::Failure::no_triangles},
        {"lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2 3\n", scene::Failure::no_triangles},
        {"empty.stl", "solid empty\nendsolid empty\n", scene::Failure::not_a_model},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure_of(folder.write(c.file, text(c.bytes))), c.failure) << c.file;
    // Nothing was written under this name, so the error must come from the file's absence and not
    // from its contents.
    EXPECT_EQ(failure_of(folder.file("missing.obj")), scene::Failure::model_missing);
    EXPECT_EQ(failure_of(folder.path().string()), scene::Failure::model_missing);  // a folder
}

TEST(ModelErrors, MoreTrianglesThanTheBound)
{
    const TempFolder folder;
    const testing_support::Mesh box = testing_support::box_mesh(1, 1, 1);
    const std::string name = folder.write("box.stl", testing_support::model_file(box, testing_support::ModelFile::stl_binary));
    // A box has six faces of two triangles, 12 in all: a limit of 11 refuses it and 12 accepts it,
    // so the bound is inclusive.
    EXPECT_EQ(failure_of(name, 11), scene::Failure::too_many_triangles);
    EXPECT_EQ(scene::load_model(name, 12).triangle_count(), 12u);
}

TEST(ModelErrors, FormatsOutsideTheListAreNoModels)
{
    // PLY and glTF, which assimp reads but not safely: a good box in each is refused.
    {
        const TempFolder folder;
        for (const auto& kind : testing_support::left_out_model_kinds) {
            const std::string name = folder.write(std::string("box.") + kind.extension,
                                                  testing_support::model_file(testing_support::box_mesh(1, 1, 1), kind.kind));
            EXPECT_EQ(failure_of(name), scene::Failure::not_a_model) << kind.name;
        }
    }
    // A model assimp reads in a format we do not take (Wavefront's OFF).
    const TempFolder folder;
    // The file is complete, three corners and one face over them, so the refusal is for its format
    // and not for damaged contents.
    EXPECT_EQ(failure_of(folder.write("triangle.off", text("OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"))),
              scene::Failure::not_a_model);
}

} // namespace
