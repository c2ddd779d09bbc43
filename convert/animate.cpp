#include "convert/animate.h"

#include "picture/gif_writer.h"
#include "picture/webp_writer.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace kovrel::convert {
namespace {

// The frames between the renderers and the one who takes them: a ring of
// frame_window slots, frame i in slot i % window. Frame i is begun only
// once frame i - window is taken, so its slot is free by then.
class FrameWindow {
public:
    FrameWindow(std::size_t count, int threads)
        : count_(count), window_(static_cast<std::size_t>(frame_window(threads))), slots_(window_)
    {
    }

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

    void rendered(std::size_t frame, picture::Raster picture)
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
    std::optional<picture::Raster> wait_for(std::size_t frame)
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
        picture::Raster picture;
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

// Without a thread of its own: each frame rendered, then taken.
std::optional<FrameFailure> render_here(std::size_t count, const RenderFrame& render, const TakeFrame& take)
{
    for (std::size_t frame = 0; frame < count; ++frame) {
        picture::Raster picture;
        try {
            picture = render(frame);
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

std::unique_ptr<picture::AnimationWriter> make_writer(const AnimationSettings& settings)
{
    if (settings.format == Format::gif)
        return picture::make_gif_writer(settings.width, settings.height, settings.gif_palette, settings.timing);
    if (settings.format == Format::webp)
        return picture::make_webp_writer(settings.width, settings.height, settings.timing);
    throw picture::EAnimationError("an animation is a GIF or a WebP");
}

} // namespace

std::optional<FrameFailure> render_in_order(std::size_t count, int threads, const RenderFrame& render,
                                            const TakeFrame& take)
{
    threads = std::max(1, threads);
    FrameWindow window(count, threads);
    const auto renderer = [&] {
        while (const auto frame = window.begin()) {
            try {
                window.rendered(*frame, render(*frame));
            } catch (...) {
                window.failed({FrameFailure::Stage::render, *frame, std::current_exception()});
            }
        }
    };
    std::vector<std::jthread> pool;
    try {
        const auto wanted = std::min(static_cast<std::size_t>(threads), count);
        pool.reserve(wanted);
        while (pool.size() < wanted)
            pool.emplace_back(renderer);
    } catch (const std::exception&) {
        // No more threads (a process or memory limit): those started share
        // the frames.
    }
    if (pool.empty())
        return render_here(count, render, take);

    for (std::size_t frame = 0; frame < count; ++frame) {
        std::optional<picture::Raster> picture = window.wait_for(frame);
        if (!picture)
            break;
        try {
            take(frame, std::move(*picture));
        } catch (...) {
            window.failed({FrameFailure::Stage::take, frame, std::current_exception()});
            break;
        }
        picture.reset();
        window.taken(frame + 1);
    }
    pool.clear();  // every renderer ends once nothing is left to begin
    return window.failure();
}

Animation make_animation(std::size_t count, const AnimationSettings& settings, const RenderFrame& make_frame,
                         const std::function<void()>& frame_done)
{
    const std::unique_ptr<picture::AnimationWriter> writer = make_writer(settings);
    Animation animation;
    animation.failure = render_in_order(count, settings.threads, make_frame,
                                        [&](std::size_t, picture::Raster frame) {
                                            writer->add_frame(std::move(frame));
                                            frame_done();
                                        });
    if (!animation.failure)
        animation.bytes = writer->finish();
    return animation;
}

} // namespace kovrel::convert
