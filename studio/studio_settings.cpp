#include "studio/studio_settings.h"

#include "convert/options.h"

#include <QFileInfo>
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
    case QMetaType::QStringList: return std::nullopt;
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

} // namespace

convert::PictureSettings StudioSettings::default_picture()
{
    convert::PictureSettings picture;
    picture.fit = true;
    for (const convert::PictureOption& option : convert::picture_options()) {
        if (option.kind == convert::OptionKind::whole_number && option.fallback)
            convert::take_option(option, std::to_string(*option.fallback), picture);
    }
    // The convergence dots on: a first viewer finds the depth by them. The
    // converter's own default stays off, its pictures as they were.
    picture.dots = true;
    return picture;
}

StudioSettings load_settings(QSettings& settings)
{
    StudioSettings values;
    for (const convert::PictureOption& option : convert::picture_options()) {
        // An option given several times is kept as a list of its values.
        const QVariant stored = stored_option(settings, option);
        std::vector<std::string> texts;
        if (option.kind == convert::OptionKind::texts && stored.typeId() == QMetaType::QStringList) {
            for (const QString& text : stored.toStringList())
                texts.push_back(text.toStdString());
        } else if (const std::optional<std::string> text = option_text(stored)) {
            texts.push_back(*text);
        }
        if (texts.empty())
            continue;
        // A flag kept off is off, whatever its default.
        if (option.kind == convert::OptionKind::flag && texts.front() == "false") {
            values.picture.*std::get<bool convert::PictureSettings::*>(option.member) = false;
            continue;
        }
        // Taken as the converter takes it; a value it refuses leaves the default.
        convert::PictureSettings taken = values.picture;
        bool refused = false;
        for (const std::string& text : texts)
            refused = refused || !convert::take_option_value(option, text, taken).empty();
        if (!refused)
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
    values.recent_files = RecentFiles::from_stored(settings.value("recentFiles"));
    values.geometry = read_bytes(settings, "geometry");
    return values;
}

void save_settings(QSettings& settings, const StudioSettings& values)
{
    for (const convert::PictureOption& option : convert::picture_options()) {
        const QString key = QString::fromLatin1(option.name.data(), qsizetype(option.name.size()));
        const std::vector<std::string> given = convert::option_values(option, values.picture);
        // A flag is kept on or off: the studio's default is not always the converter's.
        if (option.kind == convert::OptionKind::flag) {
            settings.setValue(key, !given.empty());
        } else if (given.empty()) {
            settings.remove(key);
        } else if (option.kind == convert::OptionKind::texts) {
            QStringList texts;
            for (const std::string& text : given)
                texts.append(QString::fromStdString(text));
            settings.setValue(key, texts);
        } else {
            settings.setValue(key, QString::fromStdString(given.back()));
        }
    }
    // Earlier versions' keys, and those they had for what an option's value
    // now says (randomDots and stretch, a size's width and height).
    for (const auto& [name, earlier] : earlier_keys)
        settings.remove(QString::fromLatin1(earlier));
    for (const char* stale : {"randomDots", "stretch", "width", "height"})
        settings.remove(QString::fromLatin1(stale));
    settings.setValue("seed", QString::number(values.seed));
    settings.setValue("pattern", values.pattern);
    settings.setValue("openFolder", values.open_folder);
    settings.setValue("exportFolder", values.export_folder);
    settings.setValue("recentFiles", values.recent_files.stored());
    settings.setValue("geometry", values.geometry);
    settings.sync();
}

QString folder_for(const QString& remembered)
{
    return remembered.isEmpty() || !QFileInfo(remembered).isDir() ? QString() : remembered;
}

} // namespace kovrel::studio
