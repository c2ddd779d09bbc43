// The style the whole program's widgets are drawn in: the desktop's own,
// with the pictures that only a rare case shows made when first drawn.
#pragma once

#include <QProxyStyle>

namespace vcl {

class ApplicationStyle : public QProxyStyle {
public:
    // The style Qt would choose by itself: the one named on the command
    // line (-style), else the desktop's.
    ApplicationStyle() = default;
    // Over the style given, which it takes.
    explicit ApplicationStyle(QStyle* base) : QProxyStyle(base) {}

    // The desktop style's own icons; the one of a menu bar's button for the
    // items that do not fit, which every bar makes and hardly any shows, is
    // made when first drawn. Making it reads the pictures' formats, and so
    // loads every picture format plugin Qt has, before the window is up.
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace vcl
