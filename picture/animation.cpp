/*
 * Checks an animation's timing, turns a frame rate into a rounded delay, and passes each frame
 * through a writer's prepare, encode and append.
 */
#include "picture/animation.h"

#include <string>

namespace picture {

void check_timing(const AnimationTiming& timing)
{
    if (timing.fps < min_fps || timing.fps > max_fps)
        throw EAnimationError("the frame rate must be from " + std::to_string(min_fps) + " to "
                              + std::to_string(max_fps) + " frames a second, not " + std::to_string(timing.fps));
    if (timing.loop_count < 0 || timing.loop_count > max_loop_count)
        throw EAnimationError("the loop count must be from 0 to " + std::to_string(max_loop_count) + ", not "
                              + std::to_string(timing.loop_count));
}

// n / fps rounded half up, in whole numbers: (2n + fps) / (2 fps).
int frame_milliseconds(int fps)
{
    return (2 * 1000 + fps) / (2 * fps);
}

int frame_centiseconds(int fps)
{
    // At 40 fps the exact 2.5 becomes 240 / 80 = 3; fps must not be 0.
    return (2 * 100 + fps) / (2 * fps);
}

void AnimationWriter::add_frame(Raster frame)
{
    try {
        const auto number = static_cast<std::size_t>(frame_count());
        PreparedFrame prepared = prepare(number, std::move(frame));
        append(encode(number, number > 0 ? &previous_ : nullptr, prepared));
        // Replaced only now, because encode above still reads the frame before.
        previous_ = std::move(prepared);
    } catch (...) {
        // Set for an exception of any type and never cleared; derived writers see it through
        // refused().
        refused_ = true;
        throw;
    }
}

} // namespace picture
