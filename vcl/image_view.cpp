#include "vcl/image_view.h"

#include <QImage>
#include <QPainter>

namespace vcl {

ImageView::ImageView()
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageView::set_picture(const QImage* picture)
{
    picture_ = picture;
    update();
}

void ImageView::set_stretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (picture_ == nullptr || picture_->isNull())
        return;
    QPainter painter(this);
    // Pixel for pixel, unsmoothed, as the pictures are: a scaled preview
    // shows whole source pixels.
    if (stretch_)
        painter.drawImage(rect(), *picture_);
    else
        painter.drawImage(QPoint(0, 0), *picture_);
}

} // namespace vcl
