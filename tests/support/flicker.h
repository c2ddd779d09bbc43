// How an animation of stereograms looks from one frame to the next: the
// share of pixels whose depth stays but whose colour changes (the shimmer a
// viewer sees), and how well each frame carries its depth, decoded back.
#pragma once

#include "stereo/sized_conversion.h"

#include <cstdint>
#include <vector>

namespace testing_support {

struct AnimationFrames {
    std::vector<stereo::DepthLevels> depth;             // each frame's, at the pictures' size
    std::vector<std::vector<std::uint32_t>> pictures;  // each frame's pixels, rows from the top
};

// The share of pixels whose level is the last frame's but whose colour is not.
double flicker(const AnimationFrames& animation);

struct FrameDecoding {
    double within = 0;  // decoded within a pixel of the law f (68 - d / 16)
    double ghost = 0;   // decoded at the last frame's separation where it is another
};

// Every frame after the first decoded back (separation_decoder.h), over the
// separations of a picture `width` wide.
FrameDecoding frame_decoding(const AnimationFrames& animation);

} // namespace testing_support
