// The frames of the depth maps a run is given: a picture file is one
// frame, a depth video (video/video.h) each of its frames in order, and
// they may stand side by side. A video's frames are decoded once, in order,
// as the threads that render them ask for them.
#pragma once

#include "convert/stereogram.h"
#include "video/video.h"

#include <condition_variable>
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
};

// Whether the file starts as a depth video does. A file that cannot be
// opened or read is no video (it fails later, as a picture).
bool is_depth_video(const std::string& file_name);

class DepthFrames {
public:
    // Each file's frames, in order. A video is opened and its frames
    // counted by decoding it once: a broken one throws here, naming
    // nothing (the caller names the file) — picture::EFOpenError or
    // picture::EUnsuitablePicture. "-" is a picture.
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

    // The name a batch gives frame i's stereogram, without its ending:
    // a picture's base name, a video's with "_000001" from 1.
    std::string output_name(std::size_t i) const;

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

} // namespace kovrel::convert
