#include "vcl/panel_view.h"

#include <QPainter>

namespace vcl {

namespace {

// One pixel of frame: shadowed top and left when lowered, lit when raised,
// and the other way round at the bottom and right.
void draw_bevel(QPainter& painter, const QRect& frame, PanelView::Bevel bevel, const QPalette& palette)
{
    if (bevel == PanelView::Bevel::none)
        return;
    QColor top_left = palette.color(QPalette::Dark);
    QColor bottom_right = palette.color(QPalette::Light);
    if (bevel == PanelView::Bevel::raised)
        std::swap(top_left, bottom_right);
    painter.setPen(top_left);
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(bottom_right);
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
}

} // namespace

PanelView::PanelView()
{
    setAutoFillBackground(true);
}

void PanelView::set_bevels(Bevel outer, Bevel inner)
{
    outer_ = outer;
    inner_ = inner;
    update();
}

void PanelView::set_caption(const QString& caption)
{
    caption_ = caption;
    update();
}

void PanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect frame = rect();
    draw_bevel(painter, frame, outer_, palette());
    if (outer_ != Bevel::none)
        frame.adjust(1, 1, -1, -1);
    draw_bevel(painter, frame, inner_, palette());
    if (!caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, caption_);
    }
}

} // namespace vcl
