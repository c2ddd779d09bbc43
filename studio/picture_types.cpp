/*
 * Turns the lists of name endings kept by the picture formats and the video reader into wildcard
 * patterns and MIME types. Both picture functions start from read_endings(), so a format that is
 * read shows up in the patterns and in the types alike.
 */
#include "studio/picture_types.h"

#include "picture/formats.h"
#include "video/video.h"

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
        // The endings are one string parted by spaces; its length is passed along, so nothing
        // rests on a closing null.
        endings += QString::fromLatin1(format.extensions.data(), qsizetype(format.extensions.size()))
                       .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return endings;
}

// "*.bmp *.png ... *.BMP *.PNG ...".
QString patterns_of(const QStringList& endings)
{
    QStringList lower;
    for (const QString& ending : endings)
        lower.append(QLatin1Char('*') + ending.toLower());
    QStringList upper;
    for (const QString& pattern : lower)
        upper.append(pattern.toUpper());
    return (lower + upper).join(QLatin1Char(' '));
}

} // namespace

QString read_picture_patterns()
{
    return patterns_of(read_endings());
}

QString read_video_patterns()
{
    return patterns_of(QString::fromLatin1(video::read_video_extensions.data(),
                                           qsizetype(video::read_video_extensions.size()))
                           .split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

QStringList read_mime_types()
{
    const QMimeDatabase database;
    QStringList types;
    for (const QString& ending : read_endings()) {
        // Only the name is matched, so no such file has to exist. Endings that share a type, as
        // ".jpg" and ".jpeg" do, give it once; an unknown ending gives the default type, which is
        // dropped.
        const QMimeType type = database.mimeTypeForFile(QStringLiteral("picture") + ending, QMimeDatabase::MatchExtension);
        if (type.isValid() && !type.isDefault() && !types.contains(type.name()))
            types.append(type.name());
    }
    return types;
}

} // namespace kovrel::studio
