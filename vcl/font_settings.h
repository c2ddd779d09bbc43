// The Font settings of form descriptions (Font.Name, Font.Height,
// Font.Charset) on a widget.
#pragma once

class QWidget;

namespace vcl {

class FormProperty;

// The pixels per inch the layout's font heights are given for.
inline constexpr int design_pixels_per_inch = 96;

// Applies the setting if it is one of the Font settings and says whether it
// was. A family this desktop lacks gives way to the desktop's own
// sans-serif at the same size.
bool apply_font_setting(QWidget& widget, const FormProperty& setting);

// The point size a font of this height in pixels has at 96 pixels per inch;
// a negative height counts the character alone, without its leading.
int point_size_for_height(int height);

} // namespace vcl
