// The one-pixel frame that bevels and panels draw in two shades of their
// palette.
#pragma once

class QPainter;
class QPalette;
class QRect;

namespace vcl {

// Shadowed top and left, lit bottom and right when lowered; the other way
// round when raised.
void draw_bevel_frame(QPainter& painter, const QRect& frame, bool raised, const QPalette& palette);

} // namespace vcl
