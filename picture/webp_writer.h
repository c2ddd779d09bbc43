// Animated WebP pictures, lossless, so that every frame decodes to its
// pixels exactly: each frame a still lossless picture of what changed,
// encoded by libwebp on any thread, and put in the file as it comes.
#pragma once

#include "picture/animation.h"
#include "picture/file_sink.h"

#include <memory>

namespace picture {

inline constexpr int webp_max_side = 16383;

struct WebpSettings {
    // libwebp's lossless preset, 0 (fastest) to 9 (smallest); the default
    // is measured by kovrel-bench's BM_AnimateWebp and BM_EncodeAnimationWebp:
    // 2 makes files about two fifths smaller and takes twice as long.
    int effort = 0;
};

// A width x height animated WebP, written into `out` (which the writer
// must not outlive). Every frame after the first is encoded
// losslessly as the rectangle that changed (from an even column and row),
// its pixels left as they were made transparent and blended over the frame
// before; a frame of more than 2^24 pixels is stored as it is, to save the
// copy. Each shows for frame_milliseconds(fps), and a frame equal to
// the one before lengthens it instead of being stored again. Throws
// EAnimationError for a size that is not positive or above webp_max_side, a
// timing or effort out of range; add_frame and finish throw it for a frame
// of another size and when the encoder fails.
std::unique_ptr<AnimationWriter> make_webp_writer(FileSink& out, int width, int height, AnimationTiming timing,
                                                  WebpSettings settings = {});

} // namespace picture
