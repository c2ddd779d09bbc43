#include "convert/animate.h"

#include "video/video_animation.h"

#include "picture/gif_writer.h"
#include "picture/webp_writer.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kovrel::convert {
namespace {

// Each worker renders, prepares and encodes one frame after the other, the
// same buffers every time. glibc would give a worker's freed memory back
// to the system after each frame and fault it in again for the next (about
// a quarter of a WebP's time): with fixed thresholds, buffers up to a large
// frame's come from the heap and stay there, so that the process keeps the
// peak of a few frames, no more. Set once for the process.
void keep_freed_memory()
{
#if defined(__GLIBC__)
    static std::once_flag set;
    std::call_once(set, [] {
        constexpr int largest_kept_buffer = 32 << 20;  // glibc's greatest mmap threshold
        constexpr int kept_free_memory = 512 << 20;
        mallopt(M_MMAP_THRESHOLD, largest_kept_buffer);
        mallopt(M_TRIM_THRESHOLD, kept_free_memory);
    });
#endif
}

// The frames between the threads that make them and the one who takes
// them: a ring of `window` slots, frame i in slot i % window. Frame i is
// begun only once frame i - window is taken, so its slot is free by then.
template <typename Frame>
class FrameWindow {
public:
    FrameWindow(std::size_t count, std::size_t window) : count_(count), window_(window), slots_(window_) {}

    // The next frame to render, or none when all are begun or frames
    // stopped; waits while the window is full.
    std::optional<std::size_t> begin()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || next_ >= count_ || next_ < taken_ + window_; });
        if (stopped_ || next_ >= count_)
            return std::nullopt;
        return next_++;
    }

    void rendered(std::size_t frame, Frame picture)
    {
        const std::lock_guard lock(mutex_);
        Slot& slot = slots_[frame % window_];
        slot.picture = std::move(picture);
        slot.ready = true;
        changed_.notify_all();
    }

    void failed(FrameFailure failure)
    {
        const std::lock_guard lock(mutex_);
        if (!failure_ || failure.frame < failure_->frame)
            failure_ = std::move(failure);
        stopped_ = true;
        changed_.notify_all();
    }

    // Frame `frame`, the next in order, once rendered; none when frames
    // stopped.
    std::optional<Frame> wait_for(std::size_t frame)
    {
        std::unique_lock lock(mutex_);
        Slot& slot = slots_[frame % window_];
        changed_.wait(lock, [&] { return stopped_ || slot.ready; });
        if (stopped_)
            return std::nullopt;
        slot.ready = false;
        return std::move(slot.picture);
    }

    // The frame before `taken` are taken: as many more may be begun.
    void taken(std::size_t taken)
    {
        const std::lock_guard lock(mutex_);
        taken_ = taken;
        changed_.notify_all();
    }

    std::optional<FrameFailure> failure()
    {
        const std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    struct Slot {
        Frame picture;
        bool ready = false;
    };

    const std::size_t count_;
    const std::size_t window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::size_t next_ = 0;   // the first frame not begun
    std::size_t taken_ = 0;  // the frames taken, all before the first not taken
    bool stopped_ = false;
    std::optional<FrameFailure> failure_;
};

// Without a thread of its own: each frame made, then taken.
template <typename Frame, typename Make, typename Take>
std::optional<FrameFailure> make_here(std::size_t count, const Make& make, const Take& take)
{
    for (std::size_t frame = 0; frame < count; ++frame) {
        Frame picture;
        try {
            picture = make(frame);
        } catch (FrameFailure& failure) {
            return std::move(failure);
        } catch (...) {
            return FrameFailure{FrameFailure::Stage::render, frame, std::current_exception()};
        }
        try {
            take(frame, std::move(picture));
        } catch (...) {
            return FrameFailure{FrameFailure::Stage::take, frame, std::current_exception()};
        }
    }
    return std::nullopt;
}

// Makes frames 0 to count - 1 on `threads` threads, at most `window` of
// them begun and not yet taken, and gives each to take in order on the
// calling thread; see render_in_order. make reports the stage of its own
// failures by throwing a FrameFailure; anything else it throws is the
// rendering's.
template <typename Frame, typename Make, typename Take>
std::optional<FrameFailure> make_in_order(std::size_t count, int threads, std::size_t window, const Make& make,
                                          const Take& take)
{
    threads = std::max(1, threads);
    FrameWindow<Frame> frames(count, window);
    const auto maker = [&] {
        while (const auto frame = frames.begin()) {
            try {
                frames.rendered(*frame, make(*frame));
            } catch (FrameFailure& failure) {
                frames.failed(std::move(failure));
            } catch (...) {
                frames.failed({FrameFailure::Stage::render, *frame, std::current_exception()});
            }
        }
    };
    std::vector<std::jthread> pool;
    try {
        const auto wanted = std::min(static_cast<std::size_t>(threads), count);
        pool.reserve(wanted);
        while (pool.size() < wanted)
            pool.emplace_back(maker);
    } catch (const std::exception&) {
        // No more threads (a process or memory limit): those started share
        // the frames.
    }
    if (pool.empty())
        return make_here<Frame>(count, make, take);

    for (std::size_t frame = 0; frame < count; ++frame) {
        std::optional<Frame> picture = frames.wait_for(frame);
        if (!picture)
            break;
        try {
            take(frame, std::move(*picture));
        } catch (...) {
            frames.failed({FrameFailure::Stage::take, frame, std::current_exception()});
            break;
        }
        picture.reset();
        frames.taken(frame + 1);
    }
    pool.clear();  // every maker ends once nothing is left to begin
    return frames.failure();
}

// Each frame as it is prepared, for the next frame's encoding to take:
// frame i's is kept until frame i + 1 takes it. Every frame begun is put
// here, prepared or failed, so that the next one never waits in vain.
class PreparedFrames {
public:
    explicit PreparedFrames(std::size_t count) : slots_(count) {}

    // Frame `frame` as prepared; none when it failed.
    void put(std::size_t frame, std::shared_ptr<const picture::PreparedFrame> prepared)
    {
        const std::lock_guard lock(mutex_);
        slots_[frame].prepared = std::move(prepared);
        slots_[frame].put = true;
        changed_.notify_all();
    }

    // Frame `frame` as prepared, once it is put; none when it failed.
    std::shared_ptr<const picture::PreparedFrame> take(std::size_t frame)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return slots_[frame].put; });
        return std::move(slots_[frame].prepared);
    }

private:
    struct Slot {
        std::shared_ptr<const picture::PreparedFrame> prepared;
        bool put = false;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
};

std::unique_ptr<picture::AnimationWriter> make_writer(picture::FileSink& out, const AnimationSettings& settings)
{
    if (settings.format == Format::gif)
        return picture::make_gif_writer(out, settings.width, settings.height, settings.gif_palette, settings.timing);
    if (settings.format == Format::webp)
        return picture::make_webp_writer(out, settings.width, settings.height, settings.timing);
    if (const auto container = video_container(settings.format)) {
        const video::Rate rate = settings.video_rate.value_or(video::Rate{settings.timing.fps, 1});
        // The encoder's own threads work beside the frames' renderers.
        return video::make_video_writer(out, {*container, settings.width, settings.height, rate, settings.crf, 0},
                                        settings.streamed);
    }
    throw picture::EAnimationError("an animation is a GIF, a WebP or a video");
}

} // namespace

std::optional<FrameFailure> render_in_order(std::size_t count, int threads, const RenderFrame& render,
                                            const TakeFrame& take)
{
    return make_in_order<picture::Raster>(count, threads, static_cast<std::size_t>(frame_window(std::max(1, threads))),
                                          render, take);
}

Animation make_animation(picture::FileSink& out, std::size_t count, const AnimationSettings& settings,
                         const RenderFrame& make_frame, const std::function<void()>& frame_done)
{
    const std::unique_ptr<picture::AnimationWriter> writer = make_writer(out, settings);
    keep_freed_memory();
    const int threads = std::max(1, settings.threads);
    PreparedFrames prepared(count);
    // A frame is rendered, prepared and encoded on one thread: its raster
    // lives until it is prepared, and what is prepared of it until the
    // next frame is encoded. One frame fewer than frame_window is begun and
    // not yet appended, so that with the last appended frame's, kept for
    // the next, no more than frame_window frames are held.
    const auto make = [&](std::size_t frame) -> picture::EncodedFrame {
        std::shared_ptr<const picture::PreparedFrame> current;
        try {
            picture::Raster picture = make_frame(frame);
            try {
                current = std::make_shared<const picture::PreparedFrame>(writer->prepare(frame, std::move(picture)));
            } catch (...) {
                throw FrameFailure{FrameFailure::Stage::take, frame, std::current_exception()};
            }
        } catch (...) {
            prepared.put(frame, nullptr);
            throw;
        }
        if (frame + 1 < count)
            prepared.put(frame, current);
        try {
            std::shared_ptr<const picture::PreparedFrame> before;
            if (frame > 0) {
                before = prepared.take(frame - 1);
                // The frame before failed, and its failure is the one told.
                if (!before)
                    throw picture::EAnimationError("the frame before failed");
            }
            return writer->encode(frame, before.get(), *current);
        } catch (...) {
            throw FrameFailure{FrameFailure::Stage::take, frame, std::current_exception()};
        }
    };
    Animation animation;
    animation.failure = make_in_order<picture::EncodedFrame>(
        count, threads, static_cast<std::size_t>(frame_window(threads) - 1), make,
        [&](std::size_t, picture::EncodedFrame frame) {
            writer->append(std::move(frame));
            frame_done();
        });
    if (!animation.failure)
        writer->finish();
    return animation;
}

} // namespace kovrel::convert
