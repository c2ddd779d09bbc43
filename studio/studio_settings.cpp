#include "studio/studio_settings.h"

#include "convert/options.h"

#include <QSettings>
#include <QVariant>

#include <utility>

namespace kovrel::studio {
namespace {

// The keys of earlier versions, read when the option's own is missing.
constexpr std::pair<const char*, const char*> earlier_keys[]{
    {"dots", "convergenceDots"}, {"scale-pattern", "scalePattern"}, {"oversample", "oversampling"},
    {"dpi", "pixelsPerInch"},    {"loop", "loops"},
};

QVariant stored_option(const QSettings& settings, const convert::PictureOption& option)
{
    const QString key = QString::fromLatin1(option.name.data(), qsizetype(option.name.size()));
    if (settings.contains(key))
        return settings.value(key);
    for (const auto& [name, earlier] : earlier_keys) {
        if (option.name == name)
            return settings.value(QString::fromLatin1(earlier));
    }
    return {};
}

// The stored value as the text the option reads: a number or a flag stored
// by QSettings itself, or text by hand.
std::optional<std::string> option_text(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? "true" : "false";
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::QString: return value.toString().toStdString();
    default: return std::nullopt;
    }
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

QList<QByteArray> read_recent_files(const QSettings& settings)
{
    QList<QByteArray> files;
    const QVariant value = settings.value("recentFiles");
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return files;
    for (const QVariant& file : value.toList()) {
        const QByteArray name = file.typeId() == QMetaType::QByteArray ? file.toByteArray() : QByteArray();
        if (!name.isEmpty() && !files.contains(name) && files.size() < recent_file_count)
            files.append(name);
    }
    return files;
}

} // namespace

convert::PictureSettings StudioSettings::default_picture()
{
    convert::PictureSettings picture;
    picture.fit = true;
    for (const convert::PictureOption& option : convert::picture_options()) {
        if (option.kind == convert::OptionKind::whole_number && option.fallback)
            convert::take_option(option, std::to_string(*option.fallback), picture);
    }
    return picture;
}

QList<QByteArray> with_recent_file(QList<QByteArray> files, const QByteArray& name)
{
    files.removeAll(name);
    files.prepend(name);
    while (files.size() > recent_file_count)
        files.removeLast();
    return files;
}

StudioSettings load_settings(QSettings& settings)
{
    StudioSettings values;
    for (const convert::PictureOption& option : convert::picture_options()) {
        const std::optional<std::string> text = option_text(stored_option(settings, option));
        if (!text)
            continue;
        // Taken as the converter takes it; a value it refuses leaves the default.
        convert::PictureSettings taken = values.picture;
        if (convert::take_option_value(option, *text, taken).empty())
            convert::copy_option(option, taken, values.picture);
    }
    const std::optional<std::string> seed = option_text(settings.value("seed"));
    convert::PictureSettings seeded;
    if (seed && convert::take_option(*convert::picture_option("random-dot"), *seed, seeded).empty())
        values.seed = *seeded.random_dot_seed;
    if (values.picture.random_dot_seed)
        values.seed = *values.picture.random_dot_seed;
    values.pattern = read_bytes(settings, "pattern");
    values.open_folder = read_text(settings, "openFolder");
    values.export_folder = read_text(settings, "exportFolder");
    values.recent_files = read_recent_files(settings);
    values.geometry = read_bytes(settings, "geometry");
    return values;
}

void save_settings(QSettings& settings, const StudioSettings& values)
{
    for (const convert::PictureOption& option : convert::picture_options()) {
        const QString key = QString::fromLatin1(option.name.data(), qsizetype(option.name.size()));
        const std::vector<std::string> given = convert::option_values(option, values.picture);
        if (given.empty())
            settings.remove(key);
        else if (option.kind == convert::OptionKind::flag)
            settings.setValue(key, true);
        else
            settings.setValue(key, QString::fromStdString(given.back()));
    }
    for (const auto& [name, earlier] : earlier_keys)
        settings.remove(QString::fromLatin1(earlier));
    settings.setValue("seed", QString::number(values.seed));
    settings.setValue("pattern", values.pattern);
    settings.setValue("openFolder", values.open_folder);
    settings.setValue("exportFolder", values.export_folder);
    QVariantList recent;
    for (const QByteArray& file : values.recent_files)
        recent.append(file);
    settings.setValue("recentFiles", recent);
    settings.setValue("geometry", values.geometry);
    settings.sync();
}

} // namespace kovrel::studio
