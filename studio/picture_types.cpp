#include "studio/picture_types.h"

#include "picture/formats.h"

#include <QMimeDatabase>

namespace kovrel::studio {
namespace {

// The name endings of the formats read, lower case: ".bmp", ".jpg", ...
QStringList read_endings()
{
    QStringList endings;
    for (const picture::PictureFormat& format : picture::picture_formats()) {
        if (!format.is_read())
            continue;
        endings += QString::fromLatin1(format.extensions.data(), qsizetype(format.extensions.size()))
                       .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return endings;
}

} // namespace

QString read_picture_patterns()
{
    QStringList lower;
    for (const QString& ending : read_endings())
        lower.append(QLatin1Char('*') + ending.toLower());
    QStringList upper;
    for (const QString& pattern : lower)
        upper.append(pattern.toUpper());
    return (lower + upper).join(QLatin1Char(' '));
}

QStringList read_mime_types()
{
    const QMimeDatabase database;
    QStringList types;
    for (const QString& ending : read_endings()) {
        const QMimeType type = database.mimeTypeForFile(QStringLiteral("picture") + ending, QMimeDatabase::MatchExtension);
        if (type.isValid() && !type.isDefault() && !types.contains(type.name()))
            types.append(type.name());
    }
    return types;
}

} // namespace kovrel::studio
