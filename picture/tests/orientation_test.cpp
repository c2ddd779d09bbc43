// Pictures turned by their orientation value: each of the eight as a viewer
// shows it, as pixels and as levels.
#include "picture_files.h"

#include "picture/depth_map.h"
#include "picture/orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace picture::testing {
namespace {

// A picture of letters, one a pixel, rows given top first.
Raster letters(const std::vector<std::string>& rows)
{
    Raster picture = Raster::unset(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.set_pixel(x, y, 0xFF000000u | std::uint32_t(rows[std::size_t(y)][std::size_t(x)]) * 0x010101u);
    return picture;
}

std::vector<std::uint32_t> levels_of(const Raster& picture)
{
    RasterLumaRows rows(picture);
    return all_levels(rows);
}

// The stored rows "abc" over "def", and what each value shows.
TEST(Orientation, EachValueShowsThePictureAsViewersDo)
{
    const std::vector<std::string> stored{"abc", "def"};
    const struct {
        std::uint32_t value;
        std::vector<std::string> shown;
    } cases[]{
        {1, {"abc", "def"}},
        {2, {"cba", "fed"}},
        {3, {"fed", "cba"}},
        {4, {"def", "abc"}},
        {5, {"ad", "be", "cf"}},
        {6, {"da", "eb", "fc"}},
        {7, {"fc", "eb", "da"}},
        {8, {"cf", "be", "ad"}},
        {0, {"abc", "def"}},  // values outside 1 to 8 as stored
        {9, {"abc", "def"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Orientation orientation = orientation_of(c.value);
        const Raster expected = letters(c.shown);
        const ShownSize size = shown_size(orientation, 3, 2);
        EXPECT_EQ(size.width, expected.width());
        EXPECT_EQ(size.height, expected.height());
        EXPECT_EQ(oriented(letters(stored), orientation), expected);
        const Raster kept = letters(stored);
        const std::unique_ptr<LumaRows> rows = oriented_rows(std::make_unique<RasterLumaRows>(kept), orientation);
        ASSERT_EQ(rows->width(), expected.width());
        ASSERT_EQ(rows->height(), expected.height());
        EXPECT_EQ(all_levels(*rows), levels_of(expected));
    }
}

// Turned four times a quarter, or mirrored twice, a picture is itself again;
// the walk reaches every stored pixel once on a picture of odd sides.
TEST(Orientation, TurnsAddUpOnPicturesOfAnySize)
{
    Raster picture = Raster::unset(7, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            picture.set_pixel(x, y, 0xFF000000u | std::uint32_t(y * 7 + x));
    Raster turned = picture;
    for (int i = 0; i < 4; ++i)
        turned = oriented(std::move(turned), Orientation::right_top);
    EXPECT_EQ(turned, picture);
    EXPECT_EQ(oriented(oriented(picture, Orientation::left_top), Orientation::left_top), picture);
    EXPECT_EQ(oriented(oriented(picture, Orientation::right_bottom), Orientation::right_bottom), picture);
    EXPECT_EQ(oriented(oriented(picture, Orientation::right_top), Orientation::left_bottom), picture);
    EXPECT_EQ(oriented(oriented(picture, Orientation::bottom_left), Orientation::top_right),
              oriented(picture, Orientation::bottom_right));
}

} // namespace
} // namespace picture::testing
