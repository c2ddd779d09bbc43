#include "studio/export_names.h"

#include "convert/settings.h"
#include "picture/formats.h"
#include "video/video.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kovrel::studio {
namespace {

QString shown(const QByteArray& name)
{
    return QFileInfo(QFile::decodeName(name)).fileName();
}

QString text_of(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QString suggested_export_name(const QByteArray& depth_map, const QString& folder, const QString& extension)
{
    const QFileInfo map(QFile::decodeName(depth_map));
    const QString base = map.completeBaseName().isEmpty() ? map.fileName() : map.completeBaseName();
    return QDir(folder.isEmpty() ? map.absolutePath() : folder).filePath(base + extension);
}

QList<AnimationType> animation_types()
{
    QList<AnimationType> types;
    // The pictures an animation is written as: those whose name the
    // converter takes for an animation's.
    for (const picture::PictureFormat& format : picture::picture_formats()) {
        const std::string_view extension = picture::main_extension(format);
        const std::optional<convert::Format> animated =
            convert::animation_format("animation" + std::string(extension), std::nullopt);
        if (!animated || convert::is_video(*animated))
            continue;
        types.append({*animated,
                      QCoreApplication::translate("kovrel::studio::ExportNames", "%1 animation (*%2)")
                          .arg(text_of(format.name), text_of(extension)),
                      text_of(extension.substr(1))});
    }
    for (const video::VideoFormat& format : video::video_formats()) {
        const std::optional<convert::Format> video =
            convert::animation_format("animation" + std::string(format.extension), std::nullopt);
        if (!video)
            continue;
        types.append({*video,
                      QCoreApplication::translate("kovrel::studio::ExportNames", "%1 video (*%2)")
                          .arg(text_of(format.codec), text_of(format.extension)),
                      text_of(format.extension.substr(1))});
    }
    // In the converter's order of formats: GIF, the first, is the default.
    std::stable_sort(types.begin(), types.end(),
                     [](const AnimationType& a, const AnimationType& b) { return a.format < b.format; });
    return types;
}

QString animation_export_problem(const QByteArray& name, int frames)
{
    if (!convert::animation_format(name.toStdString(), std::nullopt)) {
        QStringList endings;
        for (const AnimationType& type : animation_types())
            endings.append(QLatin1Char('.') + type.suffix);
        const QString last = endings.takeLast();
        return QCoreApplication::translate("kovrel::studio::ExportNames",
                                           "%1 is no animation's name: an animation is exported as %2 or %3.")
            .arg(shown(name), endings.join(QStringLiteral(", ")), last);
    }
    if (frames < 2)
        return QCoreApplication::translate("kovrel::studio::ExportNames",
                                           "An animation needs two depth maps at least, its frames: open them "
                                           "together.");
    return {};
}

} // namespace kovrel::studio
