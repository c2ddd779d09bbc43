/*
 * Lays the given depth files out as one flat list of frames and supplies each frame's levels or
 * finished stereogram to the thread that asks. The constructor opens a video only to learn its
 * size, rate and frame count; the decoder that yields its frames opens later, inside take().
 * Threads share two things, each under its own mutex: a video's decoded frames, and the chain's
 * last depth and anchors. A failure in either is remembered, so later callers get an error and do
 * not wait for a frame that cannot come.
 */
#include "convert/depth_frames.h"

#include "convert/conversion_job.h"
#include "convert/notes.h"
#include "picture/depth_map.h"
#include "picture/errors.h"
#include "rtl/file_descriptor.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace kovrel::convert {

// One video, decoded in order: the frames decoded ahead of the one asked
// for wait here until their threads come for them.
struct DepthFrames::Video {
    std::string file;
    std::int64_t count = 0;
    int width = 0;
    int height = 0;
    // Held for the whole of take(), decoding included, so threads on one video take turns. The
    // file, size and count are set before the video is shared and only read afterwards.
    std::mutex guard;
    std::optional<video::DepthVideo> decoder;  // opened on the first frame asked for
    // Doubles as the number of the next frame out of the decoder, and so as its key in `waiting`.
    std::int64_t decoded = 0;                  // frames decoded so far
    std::map<std::int64_t, std::vector<std::uint16_t>> waiting;
    std::exception_ptr failure;

    // Frame `frame`'s levels, decoding up to it.
    std::vector<std::uint16_t> take(std::int64_t frame)
    {
        const std::lock_guard lock(guard);
        if (failure)
            std::rethrow_exception(failure);
        try {
            if (!decoder)
                decoder.emplace(file, max_video_pixels);
            // With nothing decoded yet, asking for frame 2 decodes 0, 1 and 2 and leaves `decoded`
            // at 3; 0 and 1 stay in the map, and a later request for 1 skips this loop.
            while (decoded <= frame) {
                std::vector<std::uint16_t> levels;
                if (!decoder->next(levels))
                    throw picture::EUnsuitablePicture("Video is not valid", "it ends after " + std::to_string(decoded)
                                                          + " of its " + std::to_string(count) + " frames");
                waiting.emplace(decoded++, std::move(levels));
            }
            auto found = waiting.find(frame);
            if (found == waiting.end())
                throw std::logic_error("a video frame asked for twice");
            std::vector<std::uint16_t> levels = std::move(found->second);
            waiting.erase(found);
            // The last frame taken: what follows it must be nothing.
            if (decoded == count && waiting.empty()) {
                // Reached once the counted frames are all decoded and handed out, whichever was
                // asked for last. A surplus frame makes this call throw, so the levels just taken
                // are dropped.
                std::vector<std::uint16_t> more;
                if (decoder->next(more))
                    throw picture::EUnsuitablePicture("Video is not valid", "it has more frames than its packets");
                decoder.reset();
            }
            return levels;
        } catch (...) {
            failure = std::current_exception();
            throw;
        }
    }
};

bool is_depth_video(const std::string& file_name)
{
    // Only a regular file: a pipe or a device is read as a picture as it
    // comes, and looking into it here would take its first bytes (or wait
    // for them).
    struct stat status {};
    if (file_name == standard_stream || ::stat(file_name.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // Opening a pipe for reading waits for a writer; O_NONBLOCK keeps this open from hanging if
    // the name no longer leads to the regular file that stat saw.
    rtl::FileDescriptor file = rtl::open_file(file_name, O_RDONLY | O_NONBLOCK);
    if (!file.is_open())
        return false;
    std::array<std::uint8_t, video::video_signature_size> start{};
    const rtl::ReadResult read = rtl::read_fully(file.get(), start.data(), start.size());
    return read.error == 0 && video::has_video_signature(std::span(start.data(), read.count));
}

DepthFrames::DepthFrames(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        if (!is_depth_video(file)) {
            frames_.push_back({file, std::nullopt, 0});
            continue;
        }
        auto opened = std::make_shared<Video>();
        opened->file = file;
        try {
            const video::DepthVideo probe(file, max_video_pixels);
            opened->width = probe.width();
            opened->height = probe.height();
            opened->count = video::DepthVideo::count_frames(file, max_video_pixels);
            if (opened->count == 0)
                throw picture::EUnsuitablePicture("Video is not valid", "it has no frames");
            // Comes after the count check, so a video that fails lends no rate and the first
            // usable one decides.
            if (!rate_)
                rate_ = probe.rate();
        } catch (...) {
            frames_.push_back({file, std::nullopt, 0, std::current_exception()});
            continue;
        }
        // videos_.size() is the index this video gets from the push below, so the loop must come
        // first. Videos of 3 and 2 frames give the indices 0, 0, 0, 1, 1 with the frame numbers 0,
        // 1, 2, 0, 1.
        for (std::int64_t frame = 0; frame < opened->count; ++frame)
            frames_.push_back({file, frame, videos_.size()});
        videos_.push_back(std::move(opened));
    }
}

stereo::DepthLevels DepthFrames::levels(std::size_t i, const StereogramMaker& maker, std::vector<std::string>& notes) const
{
    const DepthFrame& frame = frames_.at(i);
    if (frame.failure)
        std::rethrow_exception(frame.failure);
    if (!frame.video_frame)
        return maker.read_fitted(frame.file, notes);
    Video& video = *videos_[frame.video];
    // The video's lock is released when this returns, so fitting the levels can run beside another
    // thread's decoding.
    const std::vector<std::uint16_t> levels = video.take(*frame.video_frame);
    if (levels.size() != std::size_t(video.width) * std::size_t(video.height))
        throw std::logic_error("a video frame of the wrong size");
    video::FrameLumaRows rows(levels, video.width, video.height);
    return maker.fit_levels(rows, "video");
}

std::vector<int> SteadyChain::anchors(std::size_t frame, const stereo::DepthLevels& depth)
{
    std::unique_lock lock(guard_);
    done_.wait(lock, [&] { return failed_ || next_ == frame; });
    if (failed_)
        throw std::runtime_error("an earlier frame failed");
    std::vector<int> made = stereo::steady_anchors(geometry_, frame == 0 ? nullptr : &last_depth_, depth, last_anchors_);
    last_depth_ = depth;
    last_anchors_ = made;
    ++next_;
    // The waiting threads want different frames; waking just one could pick a thread whose turn
    // has not come.
    done_.notify_all();
    return made;
}

void SteadyChain::fail(std::size_t)
{
    const std::lock_guard lock(guard_);
    failed_ = true;
    done_.notify_all();
}

FrameMaker::FrameMaker(const StereogramMaker& maker, const DepthFrames& frames) : maker_(maker), frames_(frames)
{
    // Without a symmetric geometry there is no chain even when steady is set, and make() draws the
    // frames independently. The maker and the frames are held by reference and must outlive this
    // object.
    if (maker.settings().steady && maker.symmetric_geometry() != nullptr)
        steady_ = std::make_unique<SteadyChain>(*maker.symmetric_geometry());
}

Stereogram FrameMaker::make(std::size_t i) const
{
    const DepthFrame& frame = frames_.frames().at(i);
    // A video that failed to open has no frame number either, so `failure` is tested too; levels()
    // then rethrows its error, where maker_.make() would read the file as a picture.
    if (!steady_ && !frame.video_frame && !frame.failure)
        return maker_.make(frame.file);
    Stereogram result;
    try {
        std::vector<std::string> read;
        const stereo::DepthLevels depth = frames_.levels(i, maker_, read);
        result.notes = read_notes(frame.file, read);
        if (!steady_) {
            result.picture = maker_.draw(depth);
            return result;
        }
        // Only this step waits for the frame before; reading the levels above and drawing below
        // can overlap with other frames.
        const std::vector<int> anchors = steady_->anchors(i, depth);
        result.picture = maker_.draw(depth, &anchors);
    } catch (...) {
        // The chain moves on only when anchors are made, so without this the threads waiting for
        // later frames could sleep forever.
        if (steady_)
            steady_->fail(i);
        throw;
    }
    return result;
}

} // namespace kovrel::convert
