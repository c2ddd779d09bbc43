/*
 * Puts the video encoder behind the animation writer interface, with its bytes going into a
 * FileSink. A frame passes through prepare, which checks its size, encode, which converts its
 * pixels, and append, which gives it to the encoder; finish then ends the video. prepare and
 * encode are const and leave the writer unchanged, while append and finish advance the encoder and
 * must come in frame order. SinkOutput turns the encoder's writes and seeks into appends and
 * overwrites, and DescriptorSink is a sink for output that can only grow.
 */
#include "video/video_animation.h"

#include "picture/errors.h"
#include "picture/picture_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace video {
namespace {

// The encoder's bytes into a sink, from a position the muxer may move back
// (an MP4 writes its index's sizes over the start); a write at the end is
// appended, one before it written over.
class SinkOutput final : public Output {
public:
    SinkOutput(picture::FileSink& sink, bool streamed) : sink_(sink), streamed_(streamed) {}

    int write(const std::uint8_t* bytes, std::size_t size) noexcept override
    {
        try {
            const std::uint64_t end = sink_.size();
            // The part of the write that falls on bytes already there. With 100 bytes in the sink,
            // position 90 and size 30, 10 bytes are written over and 20 appended. The comparison
            // comes first because end - position_ is unsigned and would wrap.
            const std::size_t over = position_ < end ? std::size_t(std::min<std::uint64_t>(end - position_, size)) : 0;
            if (over > 0)
                sink_.overwrite(position_, {bytes, over});
            if (over < size)
                sink_.append({bytes + over, size - over});
            position_ += size;
            return 0;
        } catch (const std::bad_alloc&) {
            return ENOMEM;
        } catch (...) {
            // No exception may leave a noexcept function called from the module, so it becomes an
            // errno. Zero would read as success, hence EIO.
            return errno != 0 ? errno : EIO;
        }
    }
    bool seekable() const override { return !streamed_; }
    std::int64_t seek(std::int64_t offset, int whence, int& error_number) noexcept override
    {
        // Any whence other than SEEK_SET and SEEK_CUR counts from the end: with 100 bytes,
        // SEEK_END and -20 give 80. A target equal to the size is allowed, and the next write then
        // appends.
        const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? std::int64_t(position_)
                                                                              : std::int64_t(sink_.size());
        // Only as far as the bytes there: the containers write in order.
        if (streamed_ || base + offset < 0 || std::uint64_t(base + offset) > sink_.size()) {
            error_number = streamed_ ? ESPIPE : EINVAL;
            return -1;
        }
        position_ = std::uint64_t(base + offset);
        return std::int64_t(position_);
    }

private:
    picture::FileSink& sink_;
    bool streamed_;
    std::uint64_t position_ = 0;
};

class VideoWriter final : public picture::AnimationWriter {
public:
    VideoWriter(picture::FileSink& out, const VideoAnimationSettings& settings, bool streamed)
        : output_(out, streamed), settings_(settings),
          encoder_(settings, output_)
    {
    }

    picture::PreparedFrame prepare(std::size_t, picture::Raster picture) const override
    {
        // Checked before the pixels go on, since convert takes a bare pointer and relies on the
        // settings' size.
        if (picture.width() != settings_.width || picture.height() != settings_.height)
            throw picture::EAnimationError("every frame must be " + std::to_string(settings_.width) + " x "
                                           + std::to_string(settings_.height) + " pixels, not "
                                           + std::to_string(picture.width()) + " x "
                                           + std::to_string(picture.height()));
        return {std::move(picture), {}};
    }

    // The encoder takes frames in order, in append: here, on the frame's
    // own thread, its pixels are turned into what the encoder takes (4:2:0
    // or planes), so that the encoder's thread only encodes.
    picture::EncodedFrame encode(std::size_t, const picture::PreparedFrame*,
                                 const picture::PreparedFrame& current) const override
    {
        // The previous frame is ignored: each frame is converted whole, so frames need not wait
        // for one another here.
        picture::EncodedFrame encoded;
        encoded.bytes.resize(encoder_.converted_size());
        encoder_.convert(current.pixels.data(), encoded.bytes.data());
        return encoded;
    }

    void append(picture::EncodedFrame frame) override
    {
        if (refused() || finished_)
            throw picture::EAnimationError("the video takes no more frames");
        // add_converted takes no length, so a buffer of the wrong size has to be stopped here.
        if (frame.bytes.size() != encoder_.converted_size())
            throw picture::EAnimationError("a frame of another size");
        encoder_.add_converted(frame.bytes.data());
    }

    void finish() override
    {
        if (encoder_.frame_count() == 0)
            throw picture::EAnimationError("a video needs at least one frame");
        // Set before the encoder is drained, so that append refuses frames even if finishing
        // throws. The empty check above comes earlier and leaves the writer open.
        finished_ = true;
        encoder_.finish();
    }

    int frame_count() const override { return encoder_.frame_count(); }

private:
    // Declared before encoder_, which keeps its address: members are built in this order and
    // destroyed in reverse, so the output outlives the encoder.
    SinkOutput output_;
    VideoAnimationSettings settings_;
    VideoEncoder encoder_;
    bool finished_ = false;
};

} // namespace

std::unique_ptr<picture::AnimationWriter> make_video_writer(picture::FileSink& out, const VideoAnimationSettings& settings,
                                                            bool streamed)
{
    return std::make_unique<VideoWriter>(out, settings, streamed);
}

void DescriptorSink::append(std::span<const std::uint8_t> bytes)
{
    const std::span<const std::uint8_t> pieces[]{bytes};
    picture::write_all(fd_, pieces);
    // Counted only after write_all returns. The size is what passed through this sink, not the
    // descriptor's own position.
    size_ += bytes.size();
}

void DescriptorSink::overwrite(std::uint64_t, std::span<const std::uint8_t>)
{
    // The errno that seeking on a pipe gives; SinkOutput::write catches the exception and hands
    // this number to the module.
    errno = ESPIPE;
    throw picture::EWriteError();
}

} // namespace video
