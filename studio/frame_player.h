// The frames of a sequence: a slider over them, "Frame N of M" beside it,
// and Play, which steps through them at the frames per second until Pause.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace kovrel::studio {

class FramePlayer : public QWidget {
    Q_OBJECT
public:
    explicit FramePlayer(QWidget* parent = nullptr);

    // How many frames there are; the frame shown goes back to the first.
    void set_frame_count(int count);
    int frame_count() const { return count_; }
    // The frame shown, 0 for the first.
    int frame() const;
    void set_frame(int frame);
    // The pace of Play.
    void set_fps(int fps);
    bool playing() const;
    void play();
    void pause();

    QSlider* slider() const { return slider_; }
    QPushButton* play_button() const { return play_; }
    QLabel* label() const { return label_; }

signals:
    // The frame shown changed, by the user, by Play or by set_frame.
    void frame_changed(int frame);

protected:
    void changeEvent(QEvent* event) override;

private:
    void step();
    void update_texts();

    int count_ = 0;
    QLabel* label_ = nullptr;
    QSlider* slider_ = nullptr;
    QPushButton* play_ = nullptr;
    QTimer* timer_ = nullptr;
};

} // namespace kovrel::studio
