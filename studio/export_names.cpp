#include "studio/export_names.h"

#include "picture/formats.h"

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

} // namespace

QString suggested_export_name(const QByteArray& depth_map, const QString& folder, const QString& extension)
{
    const QFileInfo map(QFile::decodeName(depth_map));
    const QString base = map.completeBaseName().isEmpty() ? map.fileName() : map.completeBaseName();
    return QDir(folder.isEmpty() ? map.absolutePath() : folder).filePath(base + extension);
}

PictureExportFormat picture_export_format(const QByteArray& name)
{
    const picture::PictureFormat* named = picture::format_named_by(name.toStdString());
    for (const convert::Format format : {convert::Format::png, convert::Format::bmp}) {
        if (named == picture::format_called(convert::format_name(format)))
            return {format, {}};
    }
    if (named == nullptr)
        return {convert::Format::png, {}};
    return {std::nullopt, QCoreApplication::translate("kovrel::studio::ExportNames",
                                                      "%1 is the name of a %2 picture, and Export writes PNG or BMP: "
                                                      "name it .png or .bmp.")
                              .arg(shown(name), QString::fromUtf8(named->name.data(), qsizetype(named->name.size())))};
}

QString animation_export_problem(const QByteArray& name, int frames)
{
    if (!convert::animation_format(name.toStdString(), std::nullopt))
        return QCoreApplication::translate("kovrel::studio::ExportNames",
                                           "%1 is no animation's name: an animation is exported as .gif or .webp.")
            .arg(shown(name));
    if (frames < 2)
        return QCoreApplication::translate("kovrel::studio::ExportNames",
                                           "An animation needs two depth maps at least, its frames: open them "
                                           "together.");
    return {};
}

} // namespace kovrel::studio
