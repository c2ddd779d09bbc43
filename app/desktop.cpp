#include "app/desktop.h"

#include <QDir>
#include <QGuiApplication>

namespace kovrel {

namespace {

// The sizes of the icon built in, one folder each ("48x48"), as in the
// icon theme.
constexpr const char* built_in_icons = ":/icons";

QIcon built_in_icon()
{
    QIcon icon;
    const QDir folder(QString::fromLatin1(built_in_icons));
    const QString file_name = QString::fromLatin1(application_id) + ".png";
    for (const QString& size : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        icon.addFile(folder.filePath(size + "/" + file_name));
    return icon;
}

} // namespace

QIcon program_icon()
{
    return QIcon::fromTheme(QString::fromLatin1(application_id), built_in_icon());
}

void show_as_desktop_program()
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(application_id));
    QGuiApplication::setWindowIcon(program_icon());
}

} // namespace kovrel
