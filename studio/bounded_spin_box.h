// A spin box that says when a number typed is out of its bounds: the number
// is brought to the nearest bound, as the box shows, and out_of_bounds says
// so, where a plain spin box would go back to its last value unseen.
#pragma once

#include <QSpinBox>

namespace kovrel::studio {

class BoundedSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

signals:
    // The number typed, and the bound taken instead.
    void out_of_bounds(int typed, int taken) const;

protected:
    void fixup(QString& input) const override;
};

} // namespace kovrel::studio
