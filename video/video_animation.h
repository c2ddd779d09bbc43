// Stereogram animations written as video: one more animation writer
// (picture/animation.h), whose frames are encoded in order as they are
// appended, so that memory stays that of a few frames however many come.
#pragma once

#include "picture/animation.h"
#include "picture/file_sink.h"
#include "video/video.h"

#include <memory>

namespace video {

// The encoder's own settings (video.h).
using VideoAnimationSettings = EncoderSettings;

// A video written into `out`, which the writer must not outlive: over its
// own bytes where the container needs it (an MP4's index), unless
// `streamed`, for a sink that only takes bytes after the last: Matroska and
// WebM then go without an index and MP4 is fragmented. Throws
// picture::EAnimationError for settings the encoder refuses; append and
// finish throw it, and the sink's EWriteError.
std::unique_ptr<picture::AnimationWriter> make_video_writer(picture::FileSink& out, const VideoAnimationSettings& settings,
                                                            bool streamed = false);

// A sink writing straight into an open descriptor (standard output), which
// cannot be written over: for a streamed video.
class DescriptorSink final : public picture::FileSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd) {}  // the caller keeps the descriptor
    void append(std::span<const std::uint8_t> bytes) override;
    // Throws picture::EWriteError: nothing is written over.
    void overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    std::uint64_t size() const override { return size_; }

private:
    int fd_;
    std::uint64_t size_ = 0;
};

} // namespace video
