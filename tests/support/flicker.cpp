/*
 * Scores an animation by comparing each frame with the one before it, pixel by pixel. One measure
 * looks at colours where the depth stays; the other decodes each picture back to separations and
 * holds them against the depth. Both are shares of the pixels that qualify, and zero when none
 * does.
 */
#include "flicker.h"

#include "separation_decoder.h"

#include <cmath>

namespace testing_support {

double flicker(const AnimationFrames& animation)
{
    long still = 0, changed = 0;
    for (std::size_t frame = 1; frame < animation.pictures.size(); ++frame) {
        for (std::size_t i = 0; i < animation.pictures[frame].size(); ++i) {
            if (animation.depth[frame].samples[i] != animation.depth[frame - 1].samples[i])
                continue;
            ++still;
            changed += animation.pictures[frame][i] != animation.pictures[frame - 1][i];
        }
    }
    return still == 0 ? 0.0 : double(changed) / double(still);
}

FrameDecoding frame_decoding(const AnimationFrames& animation)
{
    if (animation.depth.empty())
        return {};
    const int width = animation.depth[0].width;
    const int height = animation.depth[0].height;
    const double f = width / 640.0;
    // The separation a level should give, scaled from a picture 640 wide: at width 1280 f is 2,
    // and level 160 gives 2 * (68 - 10) = 116 pixels.
    auto law = [&](std::size_t frame, int x, int y) { return f * (68 - animation.depth[frame].row(y)[x] / 16.0); };
    long judged = 0, within = 0, ghost = 0;
    for (std::size_t frame = 1; frame < animation.pictures.size(); ++frame) {
        const auto decoded = decode_separations({animation.pictures[frame].data(), width, height},
                                                int(std::floor(50 * f)), int(std::ceil(70 * f)), 2);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int found = decoded.at(x, y);
                // Pixels with no separation found count neither for nor against the frame.
                if (found == 0)
                    continue;
                ++judged;
                const double now = law(frame, x, y), before = law(frame - 1, x, y);
                within += std::abs(found - now) <= 1.0;
                // A ghost fits the last frame's depth and not this one's: found 60 with before 60
                // and now 64. The last condition leaves out depths too close to tell apart.
                ghost += std::abs(found - before) <= 1.0 && std::abs(found - now) > 1.0 && std::abs(now - before) > 1.0;
            }
        }
    }
    return judged == 0 ? FrameDecoding{} : FrameDecoding{double(within) / double(judged), double(ghost) / double(judged)};
}

} // namespace testing_support
