// An animated picture from a sequence of depth maps: the frames rendered on
// several threads, handed to the encoder in order through a window of a few
// frames, and the file's bytes made only once every frame is in.
#pragma once

#include "convert/settings.h"
#include "picture/animation.h"
#include "picture/raster.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kovrel::convert {

// How many rendered frames may be alive at once with `threads` rendering:
// one being rendered on each, and two more waiting for the encoder or in it.
inline constexpr int frame_window(int threads)
{
    return threads + 2;
}

// Why frames stopped coming: the frame whose rendering or taking threw, and
// what it threw.
struct FrameFailure {
    enum class Stage { render, take };
    Stage stage = Stage::render;
    std::size_t frame = 0;
    std::exception_ptr error;
};

using RenderFrame = std::function<picture::Raster(std::size_t frame)>;
using TakeFrame = std::function<void(std::size_t frame, picture::Raster picture)>;

// Renders frames 0 to count - 1 on `threads` threads and gives each to take
// in order, on the calling thread. A frame is begun only while fewer than
// frame_window(threads) frames are begun and not yet taken (take returned),
// so that no more are ever alive at once. The first failure stops any
// frame from being begun; once the threads are done, the failure of the
// earliest frame is returned. When no thread can be started, the calling
// thread renders each frame itself before taking it.
std::optional<FrameFailure> render_in_order(std::size_t count, int threads, const RenderFrame& render,
                                            const TakeFrame& take);

struct AnimationSettings {
    Format format = Format::gif;  // gif or webp
    picture::AnimationTiming timing;
    int width = 0;  // of every frame
    int height = 0;
    // A GIF's palette: every colour a frame may hold (picture::gif_colours).
    std::vector<std::uint32_t> gif_palette;
    int threads = 1;
};

struct Animation {
    std::vector<std::uint8_t> bytes;  // the whole file, when no frame failed
    std::optional<FrameFailure> failure;
};

// Makes the animation of `count` frames, each made by make_frame from its
// index; frame_done is called on the calling thread after each is encoded.
// The writer is made before any frame is rendered, so that a size or a
// timing the format cannot hold is refused first: that throws
// picture::EAnimationError.
Animation make_animation(std::size_t count, const AnimationSettings& settings, const RenderFrame& make_frame,
                         const std::function<void()>& frame_done);

} // namespace kovrel::convert
