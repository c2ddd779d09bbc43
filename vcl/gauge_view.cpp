#include "vcl/gauge_view.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>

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
    dial_ = {};
}

void GaugeView::set_bordered(bool bordered)
{
    bordered_ = bordered;
    dial_ = {};
}

QRect GaugeView::pie_area() const
{
    return bordered_ ? rect().adjusted(1, 1, -1, -1) : rect();
}

QRectF GaugeView::ellipse() const
{
    // The outline is a pen one pixel wide (two at 200 %) whose outer edge
    // touches the area's sides.
    return QRectF(pie_area()).adjusted(0.5, 0.5, -0.5, -0.5);
}

// What every percentage shares: the face, the border, the empty ellipse
// and its outline. Made once for each size and scale, it leaves a repaint
// only the done part and the text to draw.
const QImage& GaugeView::dial(qreal scale)
{
    if (!dial_.isNull() && dial_.deviceIndependentSize() == QSizeF(size()) && dial_.devicePixelRatio() == scale)
        return dial_;
    dial_ = QImage((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    dial_.setDevicePixelRatio(scale);
    const QColor face = face_.isValid() ? face_ : palette().color(QPalette::Window);
    QPainter painter(&dial_);
    painter.fillRect(rect(), face);
    if (bordered_) {
        painter.fillRect(rect(), Qt::black);
        painter.fillRect(pie_area(), face);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fore_, 1));
    painter.setBrush(back_);
    painter.drawEllipse(ellipse());
    return dial_;
}

void GaugeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The device's own scale: a widget rendered into a picture paints at
    // the picture's.
    painter.drawImage(0, 0, dial(painter.paintEngine()->paintDevice()->devicePixelRatioF()));
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF oval = ellipse();
    QPainterPath done;
    if (percent_ >= 100) {
        done.addEllipse(oval);
    } else if (percent_ > 0) {
        done.moveTo(oval.center());
        done.arcTo(oval, twelve_o_clock, -full_circle * percent_ / 100);
        done.closeSubpath();
    }
    // The text in the window's text colour goes under the done part, which
    // covers it; over the done part it is written again in the background's
    // colour.
    const QStaticText& text = percentage_text();
    const QPointF text_at = oval.center() - QPointF(text.size().width(), text.size().height()) / 2;
    if (show_text_) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawStaticText(text_at, text);
    }
    if (done.isEmpty())
        return;
    painter.fillPath(done, fore_);
    if (!show_text_)
        return;
    if (percent_ < 100)
        painter.setClipPath(done_near_centre());
    painter.setPen(back_);
    painter.drawStaticText(text_at, text);
}

// The text of the percentage, laid out once for each percentage in the
// widget's font.
const QStaticText& GaugeView::percentage_text()
{
    if (font() != texts_font_) {
        texts_font_ = font();
        texts_ = {};
    }
    QStaticText& text = texts_.at(std::clamp(percent_, 0, 100));
    if (text.text().isEmpty()) {
        text.setTextFormat(Qt::PlainText);
        text.setText(QString::number(percent_) + u'%');
        text.prepare(QTransform(), texts_font_);
    }
    return text;
}

// The done part as far as the text reaches, which lies well inside the
// ellipse: the sector between its two radii, without the arc.
QPainterPath GaugeView::done_near_centre() const
{
    const QPointF centre = ellipse().center();
    const qreal reach = width() + height();
    const qreal end = twelve_o_clock - full_circle * percent_ / 100;
    QPolygonF sector{centre};
    for (qreal angle = twelve_o_clock; angle > end; angle -= 45)
        sector << centre + reach * QPointF(std::cos(qDegreesToRadians(angle)), -std::sin(qDegreesToRadians(angle)));
    sector << centre + reach * QPointF(std::cos(qDegreesToRadians(end)), -std::sin(qDegreesToRadians(end)));
    QPainterPath path;
    path.addPolygon(sector);
    return path;
}

} // namespace vcl
