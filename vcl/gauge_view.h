// The widget of a gauge: a pie on an ellipse filling the widget, the done
// part from twelve o'clock clockwise, with the percentage written across it.
// Edges are smoothed at every scale, and the percentage takes the
// background's colour where it lies over the done part, so that it reads
// over both colours.
#pragma once

#include <array>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QWidget>

namespace vcl {

class GaugeView : public QWidget {
public:
    GaugeView();

    void set_percent(int percent) { percent_ = percent; }
    int percent() const { return percent_; }
    void set_colors(QColor fore, QColor back, QColor face);
    void set_bordered(bool bordered);
    void set_show_text(bool show_text) { show_text_ = show_text; }
    QColor fore_color() const { return fore_; }
    QColor back_color() const { return back_; }
    QColor face_color() const { return face_; }
    bool bordered() const { return bordered_; }
    bool show_text() const { return show_text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect pie_area() const;
    QRectF ellipse() const;
    const QImage& dial(qreal scale);
    const QStaticText& percentage_text();
    QPainterPath done_near_centre() const;

    QColor fore_ = Qt::black;
    QColor back_ = Qt::white;
    QColor face_;
    int percent_ = 0;
    bool bordered_ = true;
    bool show_text_ = true;
    QImage dial_;  // what every percentage shares, at the widget's size and scale
    std::array<QStaticText, 101> texts_;  // "0%" to "100%", each laid out when first shown
    QFont texts_font_;                    // the font they are laid out in
};

} // namespace vcl
