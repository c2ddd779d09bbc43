// The colours form descriptions name: clBtnFace, clWindow, clWhite, clBlue,
// clBlack.
#pragma once

#include <QColor>

namespace vcl {

class FormProperty;

// The button face of the desktop's palette, or the standard light one when
// the desktop gives no palette of its own (Qt then uses its style's).
QColor button_face_color();
// The colour the setting names; throws EFormError for another name.
QColor named_color(const FormProperty& setting);

} // namespace vcl
