// Animated GIFs: one global palette for every frame, given up front, so a
// frame is stored exactly when all of its colours are in it. Each frame's
// block (the rectangle that changed, LZW-compressed) is made on its own, on
// any thread, and follows the header in the sink as it is appended.
#pragma once

#include "picture/animation.h"
#include "picture/colour_reduction.h"
#include "picture/file_sink.h"

#include <cstdint>
#include <memory>
#include <span>

namespace picture {

struct GifSettings {
    // Frames after the first store only the rectangle that differs from the
    // frame before, left in place over it; off, every frame is whole.
    bool changed_rectangles = true;
    // In those rectangles, runs of pixels equal to the frame before's, too
    // long to be chance, are stored as a transparent index, when the palette
    // leaves one free (255 colours or fewer).
    bool transparent_unchanged = true;
};

// The palette for the frames of a stereogram made from the tile: every
// frame's pixel is copied from the tile (whose bare part, where the pattern
// is smaller, holds the background), so its colours are all there can be.
// Up to 256 of them are kept as they are; more are reduced to 255 by
// reduce_colours, leaving an index for unchanged pixels (see GifSettings),
// which also makes the file smaller. Render the frames from the result's
// pixels, and tell the user when `reduced` is set.
ReducedColours gif_colours(std::span<const std::uint32_t> tile);

// A width x height animated GIF, written into `out`, whose frames hold only colours of the
// palette (1 to 256 of them, 0xFFRRGGBB; gif_colours makes one). Each
// frame shows for frame_centiseconds(fps), and the loop count goes into a
// NETSCAPE2.0 extension. Throws EAnimationError for a size that is not
// positive or above 65535, an empty or too large palette, a timing out of
// range; add_frame throws it for a frame of another size or with a colour
// the palette lacks.
// The writer writes the header into `out` at once (its EWriteError comes
// through) and must not outlive it.
std::unique_ptr<AnimationWriter> make_gif_writer(FileSink& out, int width, int height,
                                                 std::span<const std::uint32_t> palette, AnimationTiming timing,
                                                 GifSettings settings = {});

} // namespace picture
