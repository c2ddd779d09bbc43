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
    painter.setPen(top_left);
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(bottom_right);
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
}

} // namespace vcl
