// Animated pictures made of frames that come one after the other: the
// writer's interface, the timing a user asks for and its errors. The GIF
// and WebP writers are in gif_writer.h and webp_writer.h.
#pragma once

#include "picture/errors.h"
#include "picture/raster.h"

#include <cstddef>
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

// What encoding keeps of a frame once it is prepared: its palette indices
// (a GIF's) or its pixels (a WebP's). The next frame is encoded against it.
struct PreparedFrame {
    Raster pixels;
    std::vector<std::uint8_t> indices;
};

// A frame's part of the file, made apart from the other frames.
struct EncodedFrame {
    std::vector<std::uint8_t> bytes;
    // Where the stored rectangle goes on the canvas (a WebP's; a GIF's
    // bytes say it themselves).
    int left = 0;
    int top = 0;
    // Whether the rectangle's transparent pixels leave the frame before
    // showing through (a WebP's).
    bool blend = false;
    // Nothing stored: the frame equals the one before, which shows longer.
    bool same_as_before = false;
};

// Takes the frames of one animation in order and writes each frame's part
// of the file into its sink (file_sink.h) as soon as it is appended, after
// the header written when the writer is made: a file's memory stays that
// of a few frames however many there are. finish writes the end, and
// anything the header holds that is known only then over it.
//
// A frame goes in in three steps, so that the first two can run on other
// threads, for several frames at once: prepare it, encode it against the
// frame before it as prepared, and append the encoded frames in order.
// prepare and encode may be called from several threads at once; append,
// add_frame and finish from one at a time. add_frame does all three.
//
// Any format that takes frames as they come can be one more writer: it is
// made with its sink, keeps what it needs of a frame in PreparedFrame and
// EncodedFrame, and writes through the sink only.
class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;

    // Frame `frame` (counted from 0) made ready to encode; the picture must
    // have the animation's size, and is released before the call returns:
    // move it in. Throws EAnimationError.
    virtual PreparedFrame prepare(std::size_t frame, Raster picture) const = 0;
    // Frame `frame` encoded, `before` the frame before it (none for the
    // first). Throws EAnimationError when the encoder fails.
    virtual EncodedFrame encode(std::size_t frame, const PreparedFrame* before, const PreparedFrame& current) const = 0;
    // The next frame in order, written into the sink (a writer may hold
    // the last one back until it knows how long it shows). Throws
    // EAnimationError once the writer takes no more, and the sink's
    // EWriteError.
    virtual void append(EncodedFrame frame) = 0;

    // Prepares, encodes and appends the next frame, keeping it prepared for
    // the one after. Throws EAnimationError, and the writer then takes
    // nothing more.
    void add_frame(Raster frame);
    // The rest of the file written, once at least one frame is in; no frame
    // may follow. Throws EAnimationError and the sink's EWriteError.
    virtual void finish() = 0;
    virtual int frame_count() const = 0;

protected:
    // Whether add_frame failed: the writer takes nothing more.
    bool refused() const { return refused_; }

private:
    PreparedFrame previous_;
    bool refused_ = false;
};

} // namespace picture
