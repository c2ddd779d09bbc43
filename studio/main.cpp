// kovrel-studio: every option of the converter in a window, with a live
// preview of the stereogram.
#include "studio/studio_command_line.h"
#include "studio/studio_window.h"
#include "studio/translations.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLocale>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace kovrel::studio;
    // Read before Qt starts, so that wrong usage needs no display.
    const StudioCommandLine command = parse_studio_command_line({argv + 1, argv + argc});
    switch (command.action) {
    case StudioCommandLine::Action::help:
        std::fputs(studio_help_text().c_str(), stdout);
        return 0;
    case StudioCommandLine::Action::version:
        std::printf("kovrel-studio %s\n", KOVREL_VERSION);
        return 0;
    case StudioCommandLine::Action::wrong_usage:
        std::fputs(command.complaint.c_str(), stderr);
        return 2;
    case StudioCommandLine::Action::run:
        break;
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kovrel"));
    QApplication::setApplicationName(QStringLiteral("kovrel-studio"));
    QApplication::setApplicationVersion(QStringLiteral(KOVREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("cz.kovrel.Studio"));
    // The studio's icon, from the theme once installed, built in otherwise.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/cz.kovrel.Studio.png").arg(size));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("cz.kovrel.Studio"), icon));
    install_translations(application, QLocale::system());

    StudioWindow window(nullptr, command.options);
    if (command.pattern)
        window.open_pattern(QByteArray::fromStdString(*command.pattern));
    QList<QByteArray> maps;
    for (const std::string& map : command.depth_maps)
        maps.append(QByteArray::fromStdString(map));
    window.open_depth_maps(maps);
    window.show();
    return application.exec();
}
