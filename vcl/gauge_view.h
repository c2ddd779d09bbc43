// The widget of a gauge: a pie on an ellipse filling the widget, the done
// part from twelve o'clock clockwise, with the percentage written across it.
#pragma once

#include <QColor>
#include <QWidget>

namespace vcl {

class GaugeView : public QWidget {
public:
    GaugeView();

    void set_percent(int percent) { percent_ = percent; }
    int percent() const { return percent_; }
    void set_colors(QColor fore, QColor back, QColor face);
    void set_bordered(bool bordered) { bordered_ = bordered; }
    void set_show_text(bool show_text) { show_text_ = show_text; }
    QColor fore_color() const { return fore_; }
    QColor back_color() const { return back_; }
    QColor face_color() const { return face_; }
    bool bordered() const { return bordered_; }

    // How many times the widget has painted itself: tests and benchmarks
    // watch it to see that a run repaints only when the percentage changes.
    long paint_count() const { return paint_count_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paint_pie(QPainter& painter, QRect area) const;

    QColor fore_ = Qt::black;
    QColor back_ = Qt::white;
    QColor face_;
    int percent_ = 0;
    bool bordered_ = true;
    bool show_text_ = true;
    long paint_count_ = 0;
};

} // namespace vcl
