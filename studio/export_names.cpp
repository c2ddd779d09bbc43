#include "studio/export_names.h"

#include "convert/settings.h"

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

QString animation_export_problem(const QByteArray& name, int frames)
{
    if (!convert::animation_format(name.toStdString(), std::nullopt))
        return QCoreApplication::translate("kovrel::studio::ExportNames",
                                           "%1 is no animation's name: an animation is exported as .gif, .webp, .mkv, .mp4 or .webm.")
            .arg(shown(name));
    if (frames < 2)
        return QCoreApplication::translate("kovrel::studio::ExportNames",
                                           "An animation needs two depth maps at least, its frames: open them "
                                           "together.");
    return {};
}

} // namespace kovrel::studio
