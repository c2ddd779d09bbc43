// The widget of an image control: draws a picture at its top-left corner,
// or scaled to fill it, and leaves the rest to its parent's background.
#pragma once

#include <QWidget>

class QImage;

namespace vcl {

class ImageView : public QWidget {
public:
    ImageView();

    // The picture to draw, held by the control; null draws nothing.
    void set_picture(const QImage* picture);

    void set_stretch(bool stretch);
    bool stretch() const { return stretch_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* picture_ = nullptr;
    bool stretch_ = false;
};

} // namespace vcl
