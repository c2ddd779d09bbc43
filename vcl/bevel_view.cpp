/*
 * Paints a bevel from two stored settings; the setters only record a value and schedule a repaint,
 * and all drawing happens in paintEvent.
 */
#include "vcl/bevel_view.h"

#include "vcl/bevel_frame.h"

#include <QPainter>

#include <utility>

namespace vcl {

BevelView::BevelView()
{
    // Mouse events go to whatever lies beneath, so a bevel laid over other widgets does not block
    // clicks on them.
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
    QPainter painter(this);
    if (shape_ == Shape::box) {
        draw_bevel_frame(painter, rect(), style_ == Style::raised, palette());
        return;
    }
    // A rule: the shadow over the highlight when lowered.
    QColor first = palette().color(QPalette::Dark);
    QColor second = palette().color(QPalette::Light);
    if (style_ == Style::raised)
        std::swap(first, second);
    painter.fillRect(QRect(0, 0, width(), 1), first);
    painter.fillRect(QRect(0, 1, width(), 1), second);
}

} // namespace vcl
