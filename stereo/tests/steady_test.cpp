// Steady animations: pixels whose depth does not change keep their colour
// far more often than the plain rendering's, while the pictures carry their
// depth as well and show no trace of the frame before.
#include "flicker.h"

#include "stereo/symmetric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

constexpr int width = 320;
constexpr int height = 240;
constexpr int frames = 24;

using Depth = std::function<std::uint8_t(int x, int y, int frame)>;

// A torus lying flat, its centre moving across the picture.
std::uint8_t moving_torus(int x, int y, int frame)
{
    const double cx = 85 + 6.5 * frame, ring = 75, tube = 30;
    const double from_axis = std::hypot(x - cx, y - 120.0) - ring;
    const double rise = tube * tube - from_axis * from_axis;
    return rise <= 0 ? 0 : std::uint8_t(std::lround(255 * std::sqrt(rise) / tube));
}

// A small ball rolling over a still floor of steps and a slope.
std::uint8_t ball_over_floor(int x, int y, int frame)
{
    const double cx = 60 + 8.0 * frame, cy = 150, radius = 20;
    const double dx = (x - cx) / radius, dy = (y - cy) / radius;
    const double rise = 1 - dx * dx - dy * dy;
    if (rise > 0)
        return std::uint8_t(std::lround(120 + 135 * std::sqrt(rise)));
    return std::uint8_t(x < 160 ? 16 * (x / 40) : (y / 3) % 100);
}

stereo::DepthLevels depth_of(const Depth& depth, int frame)
{
    stereo::DepthLevels levels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            levels.row(y)[x] = depth(x, y, frame);
    return levels;
}

stereo::TilePicture colourful_tile(int tile_width, int tile_height)
{
    stereo::TilePicture tile{tile_width, tile_height, std::vector<std::uint32_t>(std::size_t(tile_width) * tile_height)};
    std::mt19937 random(5);
    for (std::uint32_t& pixel : tile.pixels)
        pixel = 0xFF000000u | (random() & 0xFFFFFFu);
    return tile;
}

using Animation = testing_support::AnimationFrames;

Animation render(const Depth& depth, bool steady)
{
    const stereo::SymmetricGeometry g = stereo::symmetric_geometry({width, height});
    const stereo::TilePicture tile = colourful_tile(g.tile_width, g.tile_height);
    Animation animation;
    std::vector<int> anchors;
    for (int frame = 0; frame < frames; ++frame) {
        animation.depth.push_back(depth_of(depth, frame));
        std::vector<std::uint32_t> pixels(std::size_t(width) * height);
        const stereo::Raster picture{pixels.data(), width, height, width};
        if (steady) {
            anchors = stereo::steady_anchors(g, frame > 0 ? &animation.depth[std::size_t(frame - 1)] : nullptr,
                                             animation.depth.back(), anchors);
            stereo::render_steady_rows(picture, g, tile, animation.depth.back(), anchors, 0, height);
        } else {
            stereo::render_symmetric_rows(picture, g, tile, animation.depth.back(), 0, height);
        }
        animation.pictures.push_back(std::move(pixels));
    }
    return animation;
}

struct Scene {
    const char* name;
    Depth depth;
};

class SteadyAnimation : public testing::TestWithParam<Scene> {};

TEST_P(SteadyAnimation, KeepsStillPixelsColoursAndCarriesTheDepthAsWell)
{
    const Animation plain = render(GetParam().depth, false);
    const Animation steady = render(GetParam().depth, true);
    const double plain_flicker = testing_support::flicker(plain);
    const double steady_flicker = testing_support::flicker(steady);
    EXPECT_GT(plain_flicker, 0.02);  // the scene moves enough to show it
    EXPECT_LE(steady_flicker, 0.85 * plain_flicker) << plain_flicker << " plain, " << steady_flicker << " steady";

    const testing_support::FrameDecoding plain_decoding = testing_support::frame_decoding(plain);
    const testing_support::FrameDecoding steady_decoding = testing_support::frame_decoding(steady);
    EXPECT_GE(steady_decoding.within, plain_decoding.within - 0.01)
        << plain_decoding.within << " plain, " << steady_decoding.within << " steady";
    EXPECT_LE(steady_decoding.ghost, plain_decoding.ghost + 0.005)
        << plain_decoding.ghost << " plain, " << steady_decoding.ghost << " steady";
}

INSTANTIATE_TEST_SUITE_P(Scenes, SteadyAnimation,
                         testing::Values(Scene{"moving_torus", moving_torus}, Scene{"ball_over_floor", ball_over_floor}),
                         [](const auto& scene) { return std::string(scene.param.name); });

TEST(SteadyAnchors, StayInTheirStillRunAndMoveToTheLongest)
{
    constexpr int rows = 4;
    const stereo::SymmetricGeometry g = stereo::symmetric_geometry({width, rows});
    ASSERT_EQ(std::ceil(g.far_separation() / 2), 17);
    auto levels = [](std::function<std::uint8_t(int x, int y)> level) {
        stereo::DepthLevels depth{width, rows, std::vector<std::uint8_t>(std::size_t(width) * rows)};
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                depth.row(y)[x] = level(x, y);
        return depth;
    };
    const stereo::DepthLevels before = levels([](int x, int) { return std::uint8_t(x / 10); });
    // Still: row 0 all of it, row 1 from 200 on, row 2 nothing, row 3 all
    // but 100 to 149.
    const stereo::DepthLevels now = levels([](int x, int y) {
        const bool moved = y == 2 || (y == 1 && x < 200) || (y == 3 && x >= 100 && x < 150);
        return std::uint8_t(x / 10 + (moved ? 100 : 0));
    });
    struct Case {
        std::vector<int> before, after;
    };
    const Case cases[]{
        {{}, {319, 319, 319, 319}},               // the first frame: as a plain one
        {{40, 40, 40, 40}, {40, 260, 40, 235}},   // out of the still, or in the shorter run
        {{250, 250, 250, 250}, {250, 250, 250, 250}},
        {{0, 205, 319, 140}, {0, 260, 319, 235}},  // 205 is too near the moving part
        {{319, 217, 5, 300}, {319, 217, 5, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stereo::steady_anchors(g, c.before.empty() ? nullptr : &before, now, c.before), c.after);
}

TEST(SteadyRows, ArePlainRowsWhenTheAnchorIsAtTheRightEnd)
{
    // A chain's rightmost member is its nearest to an anchor in the last
    // column: the next one lies a whole separation further left.
    const stereo::SymmetricGeometry g = stereo::symmetric_geometry({width, height});
    const stereo::TilePicture tile = colourful_tile(g.tile_width, g.tile_height);
    const stereo::DepthLevels depth = depth_of(ball_over_floor, 3);
    std::vector<std::uint32_t> plain(std::size_t(width) * height), steady(plain.size());
    stereo::render_symmetric_rows({plain.data(), width, height, width}, g, tile, depth, 0, height);
    stereo::render_steady_rows({steady.data(), width, height, width}, g, tile, depth,
                               std::vector<int>(height, width - 1), 0, height);
    EXPECT_EQ(plain, steady);
}

} // namespace
