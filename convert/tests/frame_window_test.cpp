// The window of frames between an animation's renderers and its encoder:
// frames taken in order, never more alive than the window holds, and the
// earliest failure reported.
#include "convert/animate.h"
#include "picture/raster.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using kovrel::convert::FrameFailure;
using kovrel::convert::frame_window;
using kovrel::convert::render_in_order;
using namespace kovrel;  // picture::Raster

// A frame that says which it is in its first pixel.
picture::Raster numbered_frame(std::size_t frame)
{
    picture::Raster picture = picture::Raster::unset(4, 2);
    picture.fill(static_cast<std::uint32_t>(frame));
    return picture;
}

// Counts the frames alive: from the start of their rendering to the end of
// their taking.
struct AliveFrames {
    std::atomic<int> alive{0};
    std::atomic<int> most{0};

    void born()
    {
        const int now = ++alive;
        int before = most.load();
        while (now > before && !most.compare_exchange_weak(before, now)) {
        }
    }
    void gone() { --alive; }
};

TEST(FrameWindow, FramesComeInOrderAndNoMoreThanTheWindowAreAlive)
{
    for (const int threads : {1, 3, 8}) {
        for (const std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{40}}) {
            AliveFrames frames;
            std::vector<std::size_t> taken;
            // Rendering takes a while for some frames and none for others,
            // so that frames are finished out of order.
            const auto failure = render_in_order(
                count, threads,
                [&](std::size_t frame) {
                    frames.born();
                    std::this_thread::sleep_for(std::chrono::microseconds(frame % 3 == 0 ? 900 : 0));
                    return numbered_frame(frame);
                },
                [&](std::size_t frame, picture::Raster picture) {
                    EXPECT_EQ(picture.pixel(0, 0), frame);
                    taken.push_back(frame);
                    frames.gone();
                });
            EXPECT_FALSE(failure);
            std::vector<std::size_t> in_order(count);
            for (std::size_t i = 0; i < count; ++i)
                in_order[i] = i;
            EXPECT_EQ(taken, in_order) << threads << " threads";
            EXPECT_LE(frames.most.load(), frame_window(threads)) << threads << " threads";
            EXPECT_EQ(frames.alive.load(), 0);
        }
    }
}

TEST(FrameWindow, ASlowEncoderFillsTheWindowAndNeverMore)
{
    for (const int threads : {1, 4}) {
        AliveFrames frames;
        std::size_t taken = 0;
        const auto failure = render_in_order(
            30, threads,
            [&](std::size_t frame) {
                frames.born();
                return numbered_frame(frame);
            },
            [&](std::size_t, picture::Raster) {
                // Long enough for the renderers to catch up every time.
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                ++taken;
                frames.gone();
            });
        EXPECT_FALSE(failure);
        EXPECT_EQ(taken, 30u);
        EXPECT_EQ(frames.most.load(), frame_window(threads)) << threads << " threads";
    }
}

TEST(FrameWindow, AFailureStopsNewFramesAndTheEarliestIsReported)
{
    for (const int threads : {1, 4}) {
        std::atomic<std::size_t> begun{0};
        std::vector<std::size_t> taken;
        const auto failure = render_in_order(
            200, threads,
            [&](std::size_t frame) {
                ++begun;
                if (frame == 7 || frame == 9)
                    throw std::runtime_error("frame " + std::to_string(frame));
                return numbered_frame(frame);
            },
            [&](std::size_t frame, picture::Raster) { taken.push_back(frame); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->stage, FrameFailure::Stage::render);
        EXPECT_EQ(failure->frame, 7u);
        try {
            std::rethrow_exception(failure->error);
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "frame 7");
        }
        // Nothing past the failing frame is taken, and frames stop being
        // begun a window past it.
        EXPECT_LE(taken.size(), 7u);
        for (std::size_t i = 0; i < taken.size(); ++i)
            EXPECT_EQ(taken[i], i);
        EXPECT_LE(begun.load(), 7u + std::size_t(frame_window(threads)) + 1);

        // A taker that throws stops it as well.
        const auto encoder_failure = render_in_order(
            200, threads, [](std::size_t frame) { return numbered_frame(frame); },
            [](std::size_t frame, picture::Raster) {
                if (frame == 3)
                    throw std::runtime_error("full");
            });
        ASSERT_TRUE(encoder_failure);
        EXPECT_EQ(encoder_failure->stage, FrameFailure::Stage::take);
        EXPECT_EQ(encoder_failure->frame, 3u);
    }
}

} // namespace
