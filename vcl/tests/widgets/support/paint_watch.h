// Watching how a widget paints, from outside the widget: a count of its
// paint events, and a plain way of painting a gauge view to compare the
// view's own painting with.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vcl {
class GaugeView;
class TGauge;
}

namespace testing_support {

// Counts the paint events a widget gets from the moment it is made; a
// repaint without an event loop counts at once.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget);
    ~PaintCounter() override;

    long count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> widget_;
    long count_ = 0;
};

// Paints a gauge view in its place the cheap way: unsmoothed edges and the
// percentage in one colour over the fill and the background alike. The
// benchmark sets the view's own painting beside it, and the tests show
// with it that their checks of smooth edges and readable text can fail.
// A PaintCounter made after it still counts each paint.
class PlainGaugePainter : public QObject {
public:
    explicit PlainGaugePainter(vcl::TGauge& gauge);
    ~PlainGaugePainter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> widget_;
    const vcl::GaugeView& view_;
};

} // namespace testing_support
