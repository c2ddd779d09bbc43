// Animated pictures made of frames that come one after the other: the
// writer's interface, the timing a user asks for and its errors. The GIF
// and WebP writers are in gif_writer.h and webp_writer.h.
#pragma once

#include "picture/errors.h"
#include "picture/raster.h"

#include <cstdint>
#include <vector>

namespace picture {

// An animation that cannot be made as asked: a frame of the wrong size, a
// colour the palette lacks, a setting out of range, the encoder failing.
class EAnimationError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr int min_fps = 1;
inline constexpr int max_fps = 100;
inline constexpr int default_fps = 25;
// Both formats store the loop count in 16 bits.
inline constexpr int max_loop_count = 65535;

struct AnimationTiming {
    int fps = default_fps;  // min_fps to max_fps
    int loop_count = 0;     // as stored in the file, 0 to max_loop_count; 0 plays for ever
};

// Throws EAnimationError naming the setting that is out of range.
void check_timing(const AnimationTiming& timing);
// How long a frame shows at the rate, rounded to the nearest unit (halves
// up): in milliseconds for WebP, in hundredths of a second for GIF, whose
// delays have no finer unit (30 fps gives 3, which plays at 33.3 fps; from
// 67 fps on it is 1, which web browsers play as 10).
int frame_milliseconds(int fps);
int frame_centiseconds(int fps);

// Takes the frames of one animation in order and finishes into the file's
// bytes, so that nothing is written anywhere until every frame is made.
class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;

    // Encodes the next frame, which must have the animation's size. The
    // frame is released before the call returns: move it in. Throws
    // EAnimationError, and the writer then takes nothing more.
    virtual void add_frame(Raster frame) = 0;
    // The whole file, once at least one frame is in; no frame may follow.
    virtual std::vector<std::uint8_t> finish() = 0;
    virtual int frame_count() const = 0;
};

} // namespace picture
