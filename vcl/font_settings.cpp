/*
 * Applies the font settings of a form description to a widget's font, replacing a missing family
 * and converting pixel heights to points.
 */
#include "vcl/font_settings.h"

#include "vcl/form_description.h"

#include <QFont>
#include <QFontDatabase>
#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace vcl {

namespace {

constexpr int points_per_inch = 72;

QString available_family(const std::string& name)
{
    const QString family = QString::fromStdString(name);
    if (QFontDatabase::hasFamily(family))
        return family;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

// A height of -13 gives 13 * 72 / 96 = 9.75, rounded to 10 points; halves round up in size, so 10
// pixels, 7.5 points, give 8.
int point_size_for_height(int height)
{
    return static_cast<int>(std::lround(std::abs(height) * double(points_per_inch) / design_pixels_per_inch));
}

bool apply_font_setting(QWidget& widget, const FormProperty& setting)
{
    const std::string& name = setting.name();
    // Starts from the widget's current font, so that a name set earlier survives a later height
    // and the other way round.
    QFont font = widget.font();
    if (name == "Font.Name") {
        font.setFamily(available_family(setting.text()));
    } else if (name == "Font.Height") {
        font.setPointSize(point_size_for_height(setting.integer()));
    } else if (name == "Font.Charset") {
        // Qt's fonts cover every script through Unicode; the setting only
        // has to be one the layout may name.
        setting.one_of({"DEFAULT_CHARSET", "EASTEUROPE_CHARSET"});
        return true;
    } else {
        return false;
    }
    widget.setFont(font);
    return true;
}

} // namespace vcl
