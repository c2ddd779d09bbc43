// The frames of the depth maps a run is given: a picture file is one
// frame, a depth video (video/video.h) each of its frames in order, and
// they may stand side by side. A video's frames are decoded once, in order,
// as the threads that render them ask for them.
#pragma once

#include "convert/stereogram.h"
#include "video/video.h"

#include <condition_variable>
#include <exception>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kovrel::convert {

// The pixel cap of a depth video's frames: that of a picture read whole.
inline constexpr std::int64_t max_video_pixels = std::int64_t{1} << 28;

struct DepthFrame {
    std::string file;
    // The frame's number in its video, from 0; none for a picture file.
    std::optional<std::int64_t> video_frame;
    std::size_t video = 0;  // which of the videos, when it is one
    // Why a video could not be opened or counted: its one frame then fails
    // with it.
    std::exception_ptr failure = {};
};

// Whether the file is a regular file that starts as a depth video does. A
// file that cannot be opened or read is no video (it fails later, as a
// picture), nor is a pipe or a device.
bool is_depth_video(const std::string& file_name);

class DepthFrames {
public:
    // Each file's frames, in order. A video is opened and its frames
    // counted from its packets; one that cannot be is one frame that fails
    // with the video's error (picture::EUnsuitablePicture, say) when it is
    // asked for. "-" is a picture.
    explicit DepthFrames(const std::vector<std::string>& files);

    const std::vector<DepthFrame>& frames() const { return frames_; }
    // The first video's frame rate, when there is a video.
    std::optional<video::Rate> video_rate() const { return rate_; }
    bool has_video() const { return !videos_.empty(); }

    // Frame i's levels, fitted by the maker as make() fits a picture file;
    // each frame of a video may be asked for once, from any thread, and a
    // video is decoded in order as they are asked for (frames asked for
    // ahead wait for those before, which are kept until asked for). Throws
    // the video's errors, and every later frame of it then throws too.
    stereo::DepthLevels levels(std::size_t i, const StereogramMaker& maker, std::vector<std::string>& notes) const;

private:
    struct Video;
    std::vector<DepthFrame> frames_;
    std::vector<std::shared_ptr<Video>> videos_;
    std::optional<video::Rate> rate_;
};

// The anchors of a steady animation, frame after frame: each frame's come
// from the last one's depth and anchors (stereo::steady_anchors), so they
// are made in order, whichever threads render the frames. A frame's thread
// waits for the frame before; once a frame fails, those after it fail too.
class SteadyChain {
public:
    explicit SteadyChain(const stereo::SymmetricGeometry& geometry) : geometry_(geometry) {}
    // Frame i's anchors, once frame i - 1's are made. Throws
    // std::runtime_error when an earlier frame failed.
    std::vector<int> anchors(std::size_t frame, const stereo::DepthLevels& depth);
    // Frame i is not coming: the frames after it give up.
    void fail(std::size_t frame);

private:
    stereo::SymmetricGeometry geometry_;
    std::mutex guard_;
    std::condition_variable done_;
    std::size_t next_ = 0;  // the frame whose anchors come next
    bool failed_ = false;
    stereo::DepthLevels last_depth_;
    std::vector<int> last_anchors_;
};

// Each frame of an animation or a batch of depth frames, as the maker makes
// a picture file's stereogram: a picture file through make() itself, a
// video's frame from its levels, and under --steady every frame from the
// anchors of the frames before. Frames may be made on several threads at
// once, each once; under --steady they must be begun in order.
class FrameMaker {
public:
    FrameMaker(const StereogramMaker& maker, const DepthFrames& frames);
    Stereogram make(std::size_t i) const;

private:
    const StereogramMaker& maker_;
    const DepthFrames& frames_;
    std::unique_ptr<SteadyChain> steady_;
};

} // namespace kovrel::convert
