// The mouse wheel over a panel of controls scrolls the panel: a spin box or
// a combo box under the pointer takes the wheel only once it has the
// keyboard focus, so that scrolling past a control never changes it.
#pragma once

class QWidget;

namespace kovrel::studio {

// Guards one spin box or combo box: the wheel no longer gives it the focus,
// and without the focus it hands the wheel on to what holds it.
void guard_wheel(QWidget* control);

// Guards every spin box and combo box inside the widget.
void guard_wheel_in(QWidget* panel);

} // namespace kovrel::studio
