#include "vcl/gauge_view.h"

#include <QPainter>

namespace vcl {

namespace {

// Qt measures angles in sixteenths of a degree, counter-clockwise from three
// o'clock.
constexpr int sixteenths_per_degree = 16;
constexpr int twelve_o_clock = 90 * sixteenths_per_degree;
constexpr int full_circle = 360 * sixteenths_per_degree;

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
    ++paint_count_;
    QPainter painter(this);
    painter.fillRect(rect(), face_.isValid() ? face_ : palette().color(QPalette::Window));
    QRect area = rect();
    if (bordered_) {
        painter.setPen(Qt::black);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    paint_pie(painter, area);
    if (show_text_) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter, QString::number(percent_) + u'%');
    }
}

void GaugeView::paint_pie(QPainter& painter, QRect area) const
{
    // Plain, unsmoothed edges: cheap enough for a hundred repaints a run.
    const QRect ellipse = area.adjusted(0, 0, -1, -1);
    painter.setPen(fore_);
    painter.setBrush(back_);
    painter.drawEllipse(ellipse);
    if (percent_ > 0) {
        painter.setBrush(fore_);
        painter.drawPie(ellipse, twelve_o_clock, -full_circle * percent_ / 100);
    }
}

} // namespace vcl
