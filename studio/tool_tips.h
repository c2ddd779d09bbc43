// The panel's tool tips, in the window's language: what each control does,
// and the kovrel-convert option it stands for. Kept apart from the panel's
// layout, by the controls' names.
#pragma once

#include <QString>

class QWidget;

namespace kovrel::studio {

// The tool tip of the control of that object name; empty for a name not
// known.
QString tool_tip(const QString& control);

// Gives every named control inside the widget its tool tip. Returns the
// names of the controls (buttons, boxes, sliders) left without one.
QStringList set_tool_tips(QWidget* panel);

} // namespace kovrel::studio
