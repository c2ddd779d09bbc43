#include "vcl/bevel_view.h"

#include <QPainter>

namespace vcl {

BevelView::BevelView()
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BevelView::set_shape(Shape shape)
{
    shape_ = shape;
    update();
}

void BevelView::set_style(Style style)
{
    style_ = style;
    update();
}

void BevelView::paintEvent(QPaintEvent*)
{
    QColor first = palette().color(QPalette::Dark);    // the shadow
    QColor second = palette().color(QPalette::Light);  // the highlight
    if (style_ == Style::raised)
        std::swap(first, second);
    const int right = width() - 1;
    const int bottom = height() - 1;
    QPainter painter(this);
    if (shape_ == Shape::top_line) {
        painter.setPen(first);
        painter.drawLine(0, 0, right, 0);
        painter.setPen(second);
        painter.drawLine(0, 1, right, 1);
        return;
    }
    // A box: shadowed top and left, lit bottom and right when lowered.
    painter.setPen(first);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(second);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
}

} // namespace vcl
