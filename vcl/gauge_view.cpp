#include "vcl/gauge_view.h"

#include <QPainter>
#include <QPainterPath>

namespace vcl {

namespace {

// Qt measures angles in degrees, counter-clockwise from three o'clock.
constexpr qreal twelve_o_clock = 90;
constexpr qreal full_circle = 360;

} // namespace

GaugeView::GaugeView()
{
    // The gauge paints every pixel itself, so a repaint never has to paint
    // the form behind it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GaugeView::set_colors(QColor fore, QColor back, QColor face)
{
    fore_ = fore;
    back_ = back;
    face_ = face;
}

void GaugeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), face_.isValid() ? face_ : palette().color(QPalette::Window));
    QRect area = rect();
    if (bordered_) {
        painter.fillRect(area, Qt::black);
        area.adjust(1, 1, -1, -1);
        painter.fillRect(area, face_.isValid() ? face_ : palette().color(QPalette::Window));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is a pen one pixel wide (two at 200 %) whose outer edge
    // touches the area's sides.
    const QRectF ellipse = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath done;
    if (percent_ >= 100) {
        done.addEllipse(ellipse);
    } else if (percent_ > 0) {
        done.moveTo(ellipse.center());
        done.arcTo(ellipse, twelve_o_clock, -full_circle * percent_ / 100);
        done.closeSubpath();
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(back_);
    painter.drawEllipse(ellipse);
    painter.setBrush(fore_);
    painter.drawPath(done);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(fore_, 1));
    painter.drawEllipse(ellipse);
    if (show_text_)
        paint_text(painter, area, done);
}

void GaugeView::paint_text(QPainter& painter, const QRect& area, const QPainterPath& done) const
{
    // Each colour within its own part only: drawn over each other, the
    // smoothed edges of the first would show round the second.
    const QString text = QString::number(percent_) + u'%';
    QPainterPath rest;
    rest.addRect(area);
    if (!done.isEmpty()) {
        rest = rest.subtracted(done);
        painter.setClipPath(done);
        painter.setPen(back_);
        painter.drawText(area, Qt::AlignCenter, text);
    }
    painter.setClipPath(rest);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignCenter, text);
}

} // namespace vcl
