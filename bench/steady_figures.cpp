// How much steadier --steady keeps an animation: the moving torus of the
// batch benchmarks (240 frames at 640 x 480) and a small ball rolling over a
// still floor, each drawn the symmetric way plainly and steadily with the
// dotted pattern; printed: the flicker (the share of pixels whose depth
// stays and whose colour changes), the share decoded within a pixel of the
// law and the share decoded at the last frame's depth (ghosts), on every
// tenth pair of frames.
//   kovrel-steady-figures
#include "flicker.h"
#include "torus_frames.h"

#include "stereo/symmetric.h"
#include "stereo/pattern_scaling.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

constexpr int width = 640;
constexpr int height = 480;

using Depth = std::function<std::uint8_t(int x, int y, int frame)>;

std::uint8_t ball(int x, int y, int frame)
{
    const double cx = 80 + 2.0 * frame, cy = 300, radius = 40;
    const double dx = (x - cx) / radius, dy = (y - cy) / radius;
    const double rise = 1 - dx * dx - dy * dy;
    if (rise > 0)
        return std::uint8_t(std::lround(120 + 135 * std::sqrt(rise)));
    return std::uint8_t(x < 320 ? 16 * (x / 80) : (y / 6) % 100);
}

testing_support::AnimationFrames render(const Depth& depth, bool steady)
{
    const stereo::SymmetricGeometry g = stereo::symmetric_geometry({width, height});
    const picture::Raster pattern = testing_support::dotted_pattern(60, 40, 11);
    const stereo::TilePicture tile = stereo::scaled_tile({pattern.data(), 60, 40, 60}, g.tile_width, g.tile_height);
    testing_support::AnimationFrames animation;
    std::vector<int> anchors;
    for (int frame = 0; frame < kovrel::bench::torus_frame_count; ++frame) {
        stereo::DepthLevels levels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                levels.row(y)[x] = depth(x, y, frame);
        std::vector<std::uint32_t> pixels(levels.samples.size());
        const stereo::Raster picture{pixels.data(), width, height, width};
        if (steady) {
            anchors = stereo::steady_anchors(g, frame > 0 ? &animation.depth.back() : nullptr, levels, anchors);
            stereo::render_steady_rows(picture, g, tile, levels, anchors, 0, height);
        } else {
            stereo::render_symmetric_rows(picture, g, tile, levels, 0, height);
        }
        animation.depth.push_back(std::move(levels));
        animation.pictures.push_back(std::move(pixels));
    }
    return animation;
}

// Every tenth pair of frames, for the decoder.
testing_support::FrameDecoding sampled_decoding(const testing_support::AnimationFrames& animation)
{
    testing_support::FrameDecoding sum;
    int pairs = 0;
    for (std::size_t frame = 10; frame < animation.pictures.size(); frame += 10, ++pairs) {
        testing_support::AnimationFrames pair{{animation.depth[frame - 1], animation.depth[frame]},
                                              {animation.pictures[frame - 1], animation.pictures[frame]}};
        const testing_support::FrameDecoding one = testing_support::frame_decoding(pair);
        sum.within += one.within;
        sum.ghost += one.ghost;
    }
    return {sum.within / pairs, sum.ghost / pairs};
}

} // namespace

int main()
{
    struct Scene {
        const char* name;
        Depth depth;
    };
    const Scene scenes[]{
        {"moving torus", [](int x, int y, int frame) { return kovrel::bench::torus_depth(x, y, kovrel::bench::torus_centre(frame)); }},
        {"ball over a floor", ball},
    };
    std::printf("%-18s %-10s %-9s %-9s %-9s\n", "", "rendering", "flicker", "decoded", "ghosts");
    for (const Scene& scene : scenes) {
        double plain_flicker = 0;
        for (const bool steady : {false, true}) {
            const auto animation = render(scene.depth, steady);
            const double flicker = testing_support::flicker(animation);
            const auto decoding = sampled_decoding(animation);
            if (!steady)
                plain_flicker = flicker;
            std::printf("%-18s %-10s %6.2f %%  %6.2f %%  %6.2f %%", scene.name, steady ? "--steady" : "plain",
                        100 * flicker, 100 * decoding.within, 100 * decoding.ghost);
            if (steady)
                std::printf("   %.3f x the plain flicker", flicker / plain_flicker);
            std::printf("\n");
        }
    }
    return 0;
}
