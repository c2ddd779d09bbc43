// The pictures the studio opens, as the table of formats has them: every
// format the converter reads, by its name endings and its MIME types; and
// the depth videos, by theirs.
#pragma once

#include <QString>
#include <QStringList>

namespace kovrel::studio {

// The name endings as an open dialog's filter takes them, in both cases:
// "*.bmp *.png *.jpg ... *.BMP *.PNG ...".
QString read_picture_patterns();
// The same for the depth videos read: "*.mkv *.webm ... *.MKV ...".
QString read_video_patterns();

// The MIME types of the formats read, once each, in the table's order
// ("image/bmp", "image/png", ...), as the system's MIME database names the
// formats' endings. An ending it does not know gives nothing.
QStringList read_mime_types();

} // namespace kovrel::studio
