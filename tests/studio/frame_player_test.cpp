// The frames of a sequence: "Frame N of M", and Play stepping through them
// at the frames per second until Pause.
#include "studio/frame_player.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

using kovrel::studio::FramePlayer;

// Frames count from 0 inside the player and from 1 in the label. Slider value 11 therefore reads
// "Frame 12 of 12", while frame_changed carries 11.
TEST(FramePlayer, SaysWhichFrameOfHowMany)
{
    FramePlayer player;
    EXPECT_FALSE(player.play_button()->isEnabled()) << "no sequence";
    EXPECT_EQ(player.label()->text(), "Frame");
    player.set_frame_count(12);
    EXPECT_TRUE(player.play_button()->isEnabled());
    EXPECT_EQ(player.label()->text(), "Frame 1 of 12");
    QSignalSpy changed(&player, &FramePlayer::frame_changed);
    player.slider()->setValue(11);
    EXPECT_EQ(player.label()->text(), "Frame 12 of 12");
    EXPECT_EQ(player.slider()->accessibleName(), "Frame 12 of 12");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.front().front().toInt(), 11);
    // Going from 12 frames to one while the slider stands at 11 must bring the frame back to 0, as
    // 11 no longer exists.
    player.set_frame_count(1);
    EXPECT_FALSE(player.slider()->isEnabled());
    EXPECT_EQ(player.frame(), 0);
}

TEST(FramePlayer, PlaysAtTheFramesPerSecondUntilPaused)
{
    FramePlayer player;
    player.set_frame_count(3);
    player.set_fps(50);  // a frame each 20 ms
    QSignalSpy changed(&player, &FramePlayer::frame_changed);
    player.play_button()->click();
    EXPECT_TRUE(player.playing());
    EXPECT_EQ(player.play_button()->text(), "Pause");
    QElapsedTimer clock;
    clock.start();
    // Four changes go one past the wrap of three frames. At 20 ms each they need about 80 ms, so
    // the 5 seconds are just a limit for a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() >= 4; }, 5000));
    // Round and round: 1, 2, 0, 1.
    QList<int> frames;
    for (const auto& call : changed)
        frames.append(call.front().toInt());
    // More than four changes may have come before the wait returned, so the first four are
    // compared.
    EXPECT_EQ(frames.mid(0, 4), (QList<int>{1, 2, 0, 1}));
    // A lower bound alone, with 5 ms allowed for the timer: a busy machine may play slower, but
    // not faster.
    EXPECT_GE(clock.elapsed(), 4 * 20 - 5);
    player.play_button()->click();
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(player.play_button()->text(), "Play");
    const int at = player.frame();
    QTest::qWait(60);
    EXPECT_EQ(player.frame(), at);
}

} // namespace
