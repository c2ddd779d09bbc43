// An icon whose sizes are picture files, one folder a size as in an icon
// theme ("48x48/NAME.png"), each read only when a picture of about its size
// is first asked for: making the icon reads none of them.
#pragma once

#include <QIcon>
#include <QString>

namespace kovrel {

// The icon of the files FOLDER/WxW/FILE_NAME (the resources' ":/icons" too).
// A size is the smallest one at least as large as asked, scaled down to it,
// or the largest one when none is.
QIcon lazy_icon(const QString& folder, const QString& file_name);

} // namespace kovrel
