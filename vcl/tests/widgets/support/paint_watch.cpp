/*
 * Hooks into a widget's paint events through Qt event filters, leaving the widget's class
 * untouched. One filter counts the events and lets them through; the other draws the gauge itself
 * and swallows them. Qt runs the filter installed last first, so a counter sees the paints only
 * when it is made after the painter.
 */
#include "paint_watch.h"

#include "vcl/gauge.h"
#include "vcl/gauge_view.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace testing_support {

PaintCounter::PaintCounter(QWidget& widget) : widget_(&widget)
{
    widget.installEventFilter(this);
}

PaintCounter::~PaintCounter()
{
    // The QPointer is null once the widget has been destroyed, so either may go first.
    if (widget_ != nullptr)
        widget_->removeEventFilter(this);
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::Paint)
        ++count_;
    return QObject::eventFilter(watched, event);
}

PlainGaugePainter::PlainGaugePainter(vcl::TGauge& gauge) : widget_(gauge.widget()), view_(gauge.view())
{
    widget_->installEventFilter(this);
}

PlainGaugePainter::~PlainGaugePainter()
{
    if (widget_ != nullptr)
        widget_->removeEventFilter(this);
}

bool PlainGaugePainter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_ || event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    // Qt angles: sixteenths of a degree, counter-clockwise from three o'clock.
    constexpr int twelve_o_clock = 90 * 16;
    constexpr int full_circle = 360 * 16;
    const vcl::GaugeView& view = view_;
    QPainter painter(widget_);
    painter.fillRect(view.rect(), view.face_color().isValid() ? view.face_color() : view.palette().color(QPalette::Window));
    QRect area = view.rect();
    if (view.bordered()) {
        painter.setPen(Qt::black);
        // An outline one pixel wide reaches one pixel past the rectangle's width and height: for a
        // view 100 wide, a rectangle of 99 covers pixels 0 to 99.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    const QRect ellipse = area.adjusted(0, 0, -1, -1);
    painter.setPen(view.fore_color());
    painter.setBrush(view.back_color());
    painter.drawEllipse(ellipse);
    if (view.percent() > 0) {
        painter.setBrush(view.fore_color());
        // A negative span runs clockwise. At 25 percent it is -5760 * 25 / 100 = -1440, a quarter
        // turn ending at three o'clock; multiplying first keeps the integer division from losing
        // the fraction.
        painter.drawPie(ellipse, twelve_o_clock, -full_circle * view.percent() / 100);
    }
    if (view.show_text()) {
        painter.setPen(view.palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter, QString::number(view.percent()) + u'%');
    }
    return true;  // painted in the view's place
}

} // namespace testing_support
