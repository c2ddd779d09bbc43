/*
 * Turns colour names from a form into QColors, two of them taken from the application's palette at
 * the moment of the call, so a colour already handed out does not follow a later palette change.
 */
#include "vcl/system_colors.h"

#include "vcl/colors.h"
#include "vcl/form_description.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace vcl {

QColor button_face_color()
{
    const QPalette desktop = QApplication::palette();
    if (desktop != QApplication::style()->standardPalette())
        return desktop.color(QPalette::Button);
    return QColor::fromRgb(standard_button_face);
}

QColor named_color(const FormProperty& setting)
{
    const std::string& name = setting.one_of({"clBtnFace", "clWindow", "clWhite", "clBlue", "clBlack"});
    if (name == "clBtnFace")
        return button_face_color();
    if (name == "clWindow")
        return QApplication::palette().color(QPalette::Base);
    if (name == "clWhite")
        return Qt::white;
    if (name == "clBlue")
        return Qt::blue;
    // one_of admits five names, so only clBlack is left.
    return Qt::black;
}

} // namespace vcl
