/*
 * Computes depth maps from formulas, one pixel at a time. scene_depth walks the map and asks
 * depth_at for the level at each pixel's centre; that picks the scene's shape and rounds its
 * height to a byte. Background outside the sphere, torus and letters is 0.
 */
#include "scenes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace testing_support {
namespace {

// Letters of five by seven blocks, a row a string.
using Glyph = std::array<const char*, 7>;
constexpr Glyph letter_k{"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"};
constexpr Glyph letter_o{".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."};
constexpr Glyph letter_v{"X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."};
constexpr Glyph letter_r{"XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"};
constexpr Glyph letter_e{"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"};
constexpr Glyph letter_l{"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"};
constexpr std::array<const Glyph*, 6> word{&letter_k, &letter_o, &letter_v, &letter_r, &letter_e, &letter_l};

// Rounds half up, and clamps before the cast, since converting a double outside the byte's range
// is undefined.
std::uint8_t level(double value)
{
    return std::uint8_t(std::clamp(std::floor(value + 0.5), 0.0, 255.0));
}

// The scene's level at (x, y) of a width x height map, lengths in terms of
// the height so that shapes keep their look at any aspect.
std::uint8_t depth_at(Scene scene, double x, double y, double width, double height)
{
    const double cx = x - width / 2;
    const double cy = y - height / 2;
    const double r = std::hypot(cx, cy);
    switch (scene) {
    case Scene::sphere: {
        // The height of a half ball over its disc: 255 at the centre, and at 0.6 of the radius 255
        // * 0.8 = 204.
        const double radius = 0.38 * height;
        return r < radius ? level(255 * std::sqrt(1 - (r / radius) * (r / radius))) : 0;
    }
    case Scene::ramp:
        return level(255 * x / width);
    case Scene::steps:
        // Five equal bands with the levels 0, 64, 128, 191 and 255; the minimum holds x = width in
        // the last band.
        return level(255.0 / 4 * std::min(4.0, std::floor(5 * x / width)));
    case Scene::torus: {
        const double ring = 0.27 * height;
        const double tube = 0.12 * height;
        // Distance from the circle along the middle of the tube, so the level peaks there and
        // falls to 0 on both sides.
        const double d = std::abs(r - ring);
        return d < tube ? level(255 * std::sqrt(1 - (d / tube) * (d / tube))) : 0;
    }
    case Scene::post:
        return std::abs(cx) < 0.04 * width ? 255 : 96;
    case Scene::text: {
        // The width is shared among 37 blocks, the extra one being the left margin: width 640
        // gives blocks of 17 pixels.
        const double block = std::floor(width / (6 * 6 + 1));  // six letters of five blocks and a block between
        const double top = (height - 7 * block) / 2;
        // The margin is taken off here, so bx = 0 is the first letter's first column. Of each six
        // columns the last is the gap: bx = 7 is column 1 of the second letter, bx = 11 the gap
        // after it.
        const int bx = int(std::floor(x / block)) - 1;
        const int by = int(std::floor((y - top) / block));
        if (bx < 0 || by < 0 || by >= 7 || bx >= 6 * 6 || bx % 6 == 5)
            return 0;
        return (*word[std::size_t(bx / 6)])[std::size_t(by)][bx % 6] == 'X' ? 200 : 0;
    }
    }
    return 0;
}

} // namespace

const std::vector<Scene>& all_scenes()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<Scene> scenes{Scene::sphere, Scene::ramp, Scene::steps, Scene::torus, Scene::post, Scene::text};
    return scenes;
}

std::string scene_name(Scene scene)
{
    switch (scene) {
    case Scene::sphere: return "sphere";
    case Scene::ramp: return "ramp";
    case Scene::steps: return "steps";
    case Scene::torus: return "torus";
    case Scene::post: return "post before a wall";
    case Scene::text: return "text";
    }
    return {};
}

stereo::DepthLevels scene_depth(Scene scene, int width, int height)
{
    stereo::DepthLevels depth{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            depth.row(y)[x] = depth_at(scene, x + 0.5, y + 0.5, width, height);
    }
    return depth;
}

} // namespace testing_support
