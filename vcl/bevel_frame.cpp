#include "vcl/bevel_frame.h"

#include <QPainter>
#include <QPalette>

#include <utility>

namespace vcl {

void draw_bevel_frame(QPainter& painter, const QRect& frame, bool raised, const QPalette& palette)
{
    QColor top_left = palette.color(QPalette::Dark);        // the shadow
    QColor bottom_right = palette.color(QPalette::Light);   // the highlight
    if (raised)
        std::swap(top_left, bottom_right);
    // Each edge is a rectangle one layout pixel thick, which at any scale
    // covers whole device pixels; a line would be one device pixel.
    painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), top_left);
    painter.fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), top_left);
    painter.fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), bottom_right);
    painter.fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), bottom_right);
}

} // namespace vcl
