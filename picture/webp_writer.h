// Animated WebP pictures through libwebp's animation encoder, lossless, so
// that every frame decodes to its pixels exactly.
#pragma once

#include "picture/animation.h"

#include <memory>

namespace picture {

inline constexpr int webp_max_side = 16383;

struct WebpSettings {
    // libwebp's lossless preset, 0 (fastest) to 9 (smallest); the default
    // is measured by kovrel-bench's BM_AnimateWebp.
    int effort = 0;
};

// A width x height animated WebP. Every frame is encoded losslessly as the
// rectangle that changed, blended over the frame before or not, whichever
// is smaller; each shows for frame_milliseconds(fps), and a frame equal to
// the one before lengthens it instead of being stored again. Throws
// EAnimationError for a size that is not positive or above webp_max_side, a
// timing or effort out of range; add_frame and finish throw it for a frame
// of another size and when the encoder fails.
std::unique_ptr<AnimationWriter> make_webp_writer(int width, int height, AnimationTiming timing,
                                                  WebpSettings settings = {});

} // namespace picture
