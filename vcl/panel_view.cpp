/*
 * Paints a panel from the outside in: outer bevel, inner bevel, then the caption over both. The
 * setters store their value and ask for a repaint.
 */
#include "vcl/panel_view.h"

#include "vcl/bevel_frame.h"

#include <QPainter>

namespace vcl {

namespace {

void draw_bevel(QPainter& painter, const QRect& frame, PanelView::Bevel bevel, const QPalette& palette)
{
    if (bevel != PanelView::Bevel::none)
        draw_bevel_frame(painter, frame, bevel == PanelView::Bevel::raised, palette);
}

} // namespace

PanelView::PanelView()
{
    // Qt then fills the widget with its palette's window colour before paintEvent runs.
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
    // Without an outer bevel the inner one takes the edge itself; with one, a 100 x 40 frame
    // shrinks to 98 x 38.
    if (outer_ != Bevel::none)
        frame.adjust(1, 1, -1, -1);
    draw_bevel(painter, frame, inner_, palette());
    if (!caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, caption_);
    }
}

} // namespace vcl
