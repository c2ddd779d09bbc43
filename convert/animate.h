// An animated picture from a sequence of depth maps: each frame rendered and
// encoded on one of several threads, the frames joined in order through a
// window of a few, and each frame's part of the file written as it comes.
#pragma once

#include "convert/settings.h"
#include "picture/animation.h"
#include "picture/file_sink.h"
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
    Format format = Format::gif;  // gif, webp or a video
    picture::AnimationTiming timing;
    int width = 0;  // of every frame
    int height = 0;
    // A GIF's palette: every colour a frame may hold (picture::gif_colours).
    std::vector<std::uint32_t> gif_palette;
    int threads = 1;
    // A video's frames a second, which may be a fraction (a depth video's
    // own 30000/1001); none for timing.fps.
    std::optional<video::Rate> video_rate = {};
    int crf = 0;            // a video's quality: 0 lossless
    bool streamed = false;  // a video into a sink that only appends (standard output)
};

struct Animation {
    std::optional<FrameFailure> failure;  // none when the file is whole
};

// Makes the animation of `count` frames into `out`, each made by make_frame from its
// index, then prepared and encoded by the writer on the same thread (once
// the frame before is prepared), and appended in order on the calling
// thread, which writes it into `out` and calls frame_done after each; once
// no frame failed, the file is finished into `out`. At most frame_window(threads)
// frames are held: frame_window - 1 begun and not yet appended, and the last
// one appended, kept for the next one's encoding. Encoding failures are of
// the take stage.
// The writer is made before any frame is rendered, so that a size or a
// timing the format cannot hold is refused first: that throws
// picture::EAnimationError (and writing the header into `out` throws its
// errors). Finishing the file throws the writer's and out's errors.
Animation make_animation(picture::FileSink& out, std::size_t count, const AnimationSettings& settings,
                         const RenderFrame& make_frame, const std::function<void()>& frame_done);

} // namespace kovrel::convert
