#include "studio/studio_settings.h"

#include "stereo/output_size.h"

#include <QSettings>
#include <QVariant>

namespace kovrel::studio {
namespace {

// A stored value only when it is of the type asked for and, for a number,
// within its bounds: text stored by hand counts when it reads whole.
bool read_bool(const QSettings& settings, const char* key, bool fallback)
{
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == "true")
            return true;
        if (text == "false")
            return false;
    }
    return fallback;
}

int read_int(const QSettings& settings, const char* key, Bounds bounds, int fallback)
{
    const QVariant value = settings.value(key);
    bool ok = false;
    qlonglong number = 0;
    if (value.typeId() == QMetaType::QString)
        number = value.toString().toLongLong(&ok);
    else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
             || value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong)
        number = value.toLongLong(&ok);
    if (!ok || number < bounds.min || number > bounds.max)
        return fallback;
    return int(number);
}

QByteArray read_bytes(const QSettings& settings, const char* key)
{
    const QVariant value = settings.value(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QString read_text(const QSettings& settings, const char* key)
{
    const QVariant value = settings.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

StudioSettings load_settings(QSettings& settings)
{
    const StudioSettings defaults;
    StudioSettings values;
    values.invert = read_bool(settings, "invert", defaults.invert);
    values.smooth = read_bool(settings, "smooth", defaults.smooth);
    values.random_dots = read_bool(settings, "randomDots", defaults.random_dots);
    values.stretch = read_bool(settings, "stretch", defaults.stretch);
    values.symmetric = read_bool(settings, "symmetric", defaults.symmetric);
    values.convergence_dots = read_bool(settings, "convergenceDots", defaults.convergence_dots);
    values.scale_pattern = read_bool(settings, "scalePattern", defaults.scale_pattern);
    values.seed = read_int(settings, "seed", seed_bounds, defaults.seed);
    values.size = SizeChoice(read_int(settings, "size", {0, size_choice_count - 1}, int(defaults.size)));
    values.width = read_int(settings, "width", {stereo::min_output_width, stereo::max_output_width}, defaults.width);
    values.height =
        read_int(settings, "height", {stereo::min_output_height, stereo::max_output_height}, defaults.height);
    values.fps = read_int(settings, "fps", fps_bounds, defaults.fps);
    values.loops = read_int(settings, "loops", loop_bounds, defaults.loops);
    values.oversampling = read_int(settings, "oversampling", oversampling_bounds, defaults.oversampling);
    values.pixels_per_inch = read_int(settings, "pixelsPerInch", {0, ppi_bounds.max}, defaults.pixels_per_inch);
    if (values.pixels_per_inch != 0 && values.pixels_per_inch < ppi_bounds.min)
        values.pixels_per_inch = defaults.pixels_per_inch;
    values.pattern = read_bytes(settings, "pattern");
    values.open_folder = read_text(settings, "openFolder");
    values.export_folder = read_text(settings, "exportFolder");
    values.recent_files = RecentFiles::from_stored(settings.value("recentFiles"));
    values.geometry = read_bytes(settings, "geometry");
    return values;
}

void save_settings(QSettings& settings, const StudioSettings& values)
{
    settings.setValue("invert", values.invert);
    settings.setValue("smooth", values.smooth);
    settings.setValue("randomDots", values.random_dots);
    settings.setValue("stretch", values.stretch);
    settings.setValue("symmetric", values.symmetric);
    settings.setValue("convergenceDots", values.convergence_dots);
    settings.setValue("scalePattern", values.scale_pattern);
    settings.setValue("seed", values.seed);
    settings.setValue("size", int(values.size));
    settings.setValue("width", values.width);
    settings.setValue("height", values.height);
    settings.setValue("fps", values.fps);
    settings.setValue("loops", values.loops);
    settings.setValue("oversampling", values.oversampling);
    settings.setValue("pixelsPerInch", values.pixels_per_inch);
    settings.setValue("pattern", values.pattern);
    settings.setValue("openFolder", values.open_folder);
    settings.setValue("exportFolder", values.export_folder);
    settings.setValue("recentFiles", values.recent_files.stored());
    settings.setValue("geometry", values.geometry);
    settings.sync();
}

} // namespace kovrel::studio
