// The widget of a bevel: a one-pixel frame or a rule in two shades, the
// shadow and the highlight, swapped between lowered and raised.
#pragma once

#include <QWidget>

namespace vcl {

class BevelView : public QWidget {
public:
    enum class Shape { box, top_line };
    enum class Style { lowered, raised };

    BevelView();

    void set_shape(Shape shape);
    void set_style(Style style);
    Shape shape() const { return shape_; }
    Style style() const { return style_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_ = Shape::box;
    Style style_ = Style::lowered;
};

} // namespace vcl
