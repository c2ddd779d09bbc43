// Text and models as the programs have them: through the scene module,
// loaded on the first of them, its results and errors carried back whole.
#include "scene/errors.h"
#include "scene/model.h"
#include "scene/text_depth.h"

#include "model_files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

using testing_support::Bytes;
using testing_support::TempFolder;

// The text's characters alone, without a terminating zero.
Bytes bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(SceneModule, AModelComesBackWithItsCornersAndTriangles)
{
    const TempFolder folder;
    // Sides of 2, 1 and 0.5 around the origin put each corner at 1, 0.5 and 0.25 from it along the
    // axes, the numbers checked below.
    const testing_support::Mesh box = testing_support::box_mesh(2, 1, 0.5f);
    const Bytes obj = testing_support::model_file(box, testing_support::ModelFile::obj);
    // The same bytes go in both ways, from a file and from memory. In memory there is no file
    // name, so the format and a name for errors are passed along.
    for (const scene::Model& model :
         {scene::load_model(folder.write("box.obj", obj)), scene::read_model(obj, "obj", "the box")}) {
        // Three corner indices make one triangle.
        EXPECT_EQ(model.triangle_count(), box.triangles.size() / 3);
        // Without a corner the loop below would check nothing and still pass. The exact count is
        // left open.
        ASSERT_GT(model.vertex_count(), 0u);
        EXPECT_EQ(model.positions.size(), 3 * model.vertex_count());
        for (std::size_t i = 0; i < model.positions.size(); i += 3) {
            EXPECT_FLOAT_EQ(std::abs(model.positions[i]), 1.0f);
            EXPECT_FLOAT_EQ(std::abs(model.positions[i + 1]), 0.5f);
            EXPECT_FLOAT_EQ(std::abs(model.positions[i + 2]), 0.25f);
        }
        // If the largest index is within the corners, all are.
        EXPECT_LT(*std::max_element(model.triangles.begin(), model.triangles.end()), model.vertex_count());
    }
}

TEST(SceneModule, TextComesBackAsItsLevels)
{
    const scene::DepthImage image = scene::text_depth("I", scene::default_font, 256, 192, 2);
    EXPECT_EQ(image.width, 256);
    EXPECT_EQ(image.height, 192);
    EXPECT_EQ(image.bits, 8);
    // The reads below rely on a full picture, so a wrong size stops the test here.
    ASSERT_EQ(image.levels.size(), 256u * 192u);
    EXPECT_EQ(image.at(0, 0), 0);
    // The middle of 256 x 192, which the letter's upright stroke crosses.
    EXPECT_GT(image.at(128, 96), 0);  // inside the letter
    // Its stroke rounded from the edge up to near the nearest level.
    EXPECT_GT(*std::max_element(image.levels.begin(), image.levels.end()), 200 * scene::level_8_to_16);
    // A remainder would mean a level that 8 bits cannot hold. ASSERT stops at the first one
    // instead of reporting up to 49152 pixels.
    for (const std::uint16_t level : image.levels)
        ASSERT_EQ(level % scene::level_8_to_16, 0);
}

TEST(SceneModule, EachErrorKeepsItsKindNameAndText)
{
    const TempFolder folder;
    // Only a path: nothing is written there.
    const std::string missing = folder.file("missing.obj");
    const std::string words = folder.write("words.obj", bytes_of("Nothing but words, and no model in them.\n"));
    const std::string box = folder.write(
        "box.obj", testing_support::model_file(testing_support::box_mesh(1, 1, 1), testing_support::ModelFile::obj));
    // The call is wrapped so that it throws inside the loop's try, not while the table is built.
    // The name is whatever the caller passed: a path, a label, the text or a font.
    struct Case {
        std::function<void()> make;
        scene::Failure failure;
        std::string name;
        std::string text_start;
    };
    // The limit of 3 is below what a box needs, and the two points joined by a line parse as OBJ
    // but hold no face.
    const Case cases[] = {
        {[&] { scene::load_model(missing); }, scene::Failure::model_missing, missing,
         "Cannot open model " + missing + " (No such file or directory)"},
        {[&] { scene::load_model(words); }, scene::Failure::not_a_model, words, "Not a 3-D model: " + words + " ("},
        {[&] { scene::load_model(box, 3); }, scene::Failure::too_many_triangles, box,
         "The model has too many triangles: " + box},
        {[&] { scene::read_model(bytes_of("v 0 0 0\nv 1 0 0\nl 1 2\n"), "obj", "lines"); },
         scene::Failure::no_triangles, "lines", "The model has no triangles: lines"},
        {[] { scene::text_depth(" \n ", scene::default_font, 64, 48); }, scene::Failure::nothing_to_draw, " \n ",
         "The text has nothing to draw: \" \n \""},
        {[] { scene::text_depth("A", "Qwzx No Such Family", 64, 48); }, scene::Failure::font_not_found,
         "Qwzx No Such Family", "Font not found: Qwzx No Such Family"},
        {[] { scene::find_font("Qwzx No Such Family"); }, scene::Failure::font_not_found, "Qwzx No Such Family",
         "Font not found: Qwzx No Such Family"},
    };
    for (const Case& c : cases) {
        // Caught by hand rather than with EXPECT_THROW, because the error's contents are checked
        // too.
        try {
            c.make();
            ADD_FAILURE() << c.text_start << ": nothing thrown";
        } catch (const scene::SceneError& error) {
            EXPECT_EQ(error.failure(), c.failure) << error.what();
            EXPECT_EQ(error.name(), c.name);
            // rfind from position 0 can match only at the start, so this tests a prefix; what
            // follows it in the message is left open.
            EXPECT_EQ(std::string(error.what()).rfind(c.text_start, 0), 0u) << error.what();
        }
    }
}

TEST(SceneModule, AFontFoundAndASizeRefusedAsTheRoomDoes)
{
    const scene::FontFace face = scene::find_font(scene::default_font);
    EXPECT_FALSE(face.file.empty());
    // A font's file path is accepted in place of its name and leads back to the same file.
    EXPECT_EQ(scene::find_font(face.file).file, face.file);
    // A width of 0 has to arrive as the standard exception type, which the table of scene errors
    // above does not cover.
    EXPECT_THROW(scene::text_depth("A", scene::default_font, 0, 48), std::invalid_argument);
}

} // namespace
