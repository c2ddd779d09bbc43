/*
 * Keeps the slider's value as the one record of the frame shown and the timer's activity as the
 * one record of playing, so neither can disagree with a copy. A drag, a step of the timer and
 * set_frame() all end in the slider's valueChanged, which refreshes the texts and then emits
 * frame_changed. Starting and stopping the timer send no such signal, so play() and pause()
 * refresh the texts themselves.
 */
#include "studio/frame_player.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace kovrel::studio {

FramePlayer::FramePlayer(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("frame"));
    slider_->setRange(0, 0);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("frameNumber"));
    label_->setBuddy(slider_);
    play_ = new QPushButton(this);
    play_->setObjectName(QStringLiteral("play"));
    timer_ = new QTimer(this);
    layout->addWidget(label_, 0, 0, 1, 2);
    layout->addWidget(slider_, 1, 0);
    layout->addWidget(play_, 1, 1);
    // The slider signals only a real change, so setting the frame already shown emits nothing.
    connect(slider_, &QSlider::valueChanged, this, [this](int frame) {
        update_texts();
        emit frame_changed(frame);
    });
    connect(play_, &QPushButton::clicked, this, [this] { playing() ? pause() : play(); });
    connect(timer_, &QTimer::timeout, this, &FramePlayer::step);
    // These two come last because set_frame_count() touches the label, the slider, the button and
    // the timer. It also fills in their first texts and disables them while there is no sequence.
    set_fps(25);
    set_frame_count(0);
}

void FramePlayer::set_frame_count(int count)
{
    pause();
    count_ = std::max(0, count);
    {
        // Shrinking the range or going back to 0 would otherwise emit frame_changed. A caller
        // therefore has to show the first frame of the new sequence itself.
        const QSignalBlocker quiet(slider_);
        slider_->setRange(0, std::max(0, count_ - 1));
        slider_->setValue(0);
    }
    const bool sequence = count_ > 1;
    slider_->setEnabled(sequence);
    play_->setEnabled(sequence);
    label_->setEnabled(sequence);
    update_texts();
}

int FramePlayer::frame() const
{
    return slider_->value();
}

void FramePlayer::set_frame(int frame)
{
    // The slider clamps a number out of range to its nearest end.
    slider_->setValue(frame);
}

void FramePlayer::set_fps(int fps)
{
    // Whole milliseconds, rounded down: 25 frames per second give 40, 60 give 16. The inner max
    // keeps a rate of zero or less from dividing by zero, and the outer one keeps rates above 1000
    // from giving an interval of 0.
    timer_->setInterval(std::max(1, 1000 / std::max(1, fps)));
}

bool FramePlayer::playing() const
{
    return timer_->isActive();
}

void FramePlayer::play()
{
    // A single frame has nothing to step to, and starting a running timer again would restart its
    // wait.
    if (count_ < 2 || playing())
        return;
    timer_->start();
    update_texts();
}

void FramePlayer::pause()
{
    if (!playing())
        return;
    timer_->stop();
    update_texts();
}

// The remainder wraps the last frame to the first: with 5 frames, frame 4 leads to (4 + 1) % 5 =
// 0. The test for a count above zero guards that remainder.
void FramePlayer::step()
{
    // Round and round, as the animation plays.
    slider_->setValue(count_ > 0 ? (slider_->value() + 1) % count_ : 0);
}

void FramePlayer::update_texts()
{
    // Frames count from 0 inside and from 1 in the label, so frame 0 of 12 reads "Frame 1 of 12".
    label_->setText(count_ > 1 ? tr("Frame %1 of %2").arg(frame() + 1).arg(count_) : tr("Frame"));
    // A screen reader names the slider by what the label says.
    slider_->setAccessibleName(label_->text());
    play_->setText(playing() ? tr("Pause") : tr("Play"));
    play_->setAccessibleName(play_->text());
    play_->setToolTip(playing() ? tr("Stop at this frame.")
                                : tr("Show the frames one after another at the frames per second."));
    slider_->setToolTip(tr("The frame of the sequence the preview shows."));
}

void FramePlayer::changeEvent(QEvent* event)
{
    // The texts depend on the frame and on playing, so a new language rebuilds them from the
    // present state without moving the slider or stopping the timer.
    if (event->type() == QEvent::LanguageChange)
        update_texts();
    QWidget::changeEvent(event);
}

} // namespace kovrel::studio
