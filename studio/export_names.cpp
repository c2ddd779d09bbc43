/*
 * Makes the words and paths that an export starts from: a suggested file path, the list of
 * animation types with their translated filter labels, and the reason a name or a frame count is
 * refused. The refusal names its endings from animation_types(), so the types offered and the
 * message cannot drift apart. Nothing is kept between calls, so the labels are translated anew on
 * each one, in the language then in force.
 */
#include "studio/export_names.h"

#include "convert/settings.h"
#include "video/video.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kovrel::studio {
namespace {

// Decodes the name from the file system's encoding and drops the folders, so a message shows
// "torus.txt" and not the whole path.
QString shown(const QByteArray& name)
{
    return QFileInfo(QFile::decodeName(name)).fileName();
}

QString text_of(std::string_view text)
{
    // A string_view need not end in a zero byte, so its size is passed along.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QString suggested_export_name(const QByteArray& depth_map, const QString& folder, const QString& extension)
{
    const QFileInfo map(QFile::decodeName(depth_map));
    // Only the last ending is cut: "torus.v2.bmp" gives "torus.v2". A name such as ".bmp" has
    // nothing before its dot, so the whole name is used instead of an empty base.
    const QString base = map.completeBaseName().isEmpty() ? map.fileName() : map.completeBaseName();
    return QDir(folder.isEmpty() ? map.absolutePath() : folder).filePath(base + extension);
}

QList<AnimationType> animation_types()
{
    QList<AnimationType> types;
    // The animated pictures the converter writes, GIF the first and the
    // default, then its videos in their table's order.
    for (const convert::Format format : convert::animation_formats_written()) {
        // The first extension stands for the format, so each format listed here must have one. It
        // carries its dot, which the filter keeps and the suffix drops with substr(1).
        const std::string_view extension = convert::format_extensions(format).front();
        types.append({format,
                      QCoreApplication::translate("kovrel::studio::ExportNames", "%1 animation (*%2)")
                          .arg(QString::fromLatin1(convert::format_name(format)), text_of(extension)),
                      text_of(extension.substr(1))});
    }
    for (const video::VideoFormat& format : video::video_formats()) {
        // The converter tells formats by a name's ending, so a made-up name such as
        // "animation.mp4" is enough to look one up. A video format it does not recognise is left
        // out of the list.
        const std::optional<convert::Format> video =
            convert::animation_format("animation" + std::string(format.extension), std::nullopt);
        if (!video)
            continue;
        types.append({*video,
                      QCoreApplication::translate("kovrel::studio::ExportNames", "%1 video (*%2)")
                          .arg(text_of(format.codec), text_of(format.extension)),
                      text_of(format.extension.substr(1))});
    }
    return types;
}

QString animation_export_problem(const QByteArray& name, int frames)
{
    if (!convert::animation_format(name.toStdString(), std::nullopt)) {
        QStringList endings;
        for (const AnimationType& type : animation_types())
            endings.append(QLatin1Char('.') + type.suffix);
        // The last ending is taken off to stand after "or": .gif, .webp and .mp4 read ".gif, .webp
        // or .mp4". This needs a list that is not empty.
        const QString last = endings.takeLast();
        return QCoreApplication::translate("kovrel::studio::ExportNames",
                                           "%1 is no animation's name: an animation is exported as %2 or %3.")
            .arg(shown(name), endings.join(QStringLiteral(", ")), last);
    }
    // Reached only with a usable name, so a wrong ending is reported before too few frames.
    if (frames < 2)
        return QCoreApplication::translate("kovrel::studio::ExportNames",
                                           "An animation needs two depth maps at least, its frames: open them "
                                           "together.");
    return {};
}

} // namespace kovrel::studio
