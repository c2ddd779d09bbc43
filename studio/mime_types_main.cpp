// Prints the MIME types of the pictures the studio opens, one a line, for
// the build to write into the desktop entry and the AppStream metainfo.
// Fails when the system's MIME database names none of them.
#include "studio/picture_types.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList types = kovrel::studio::read_mime_types();
    if (types.isEmpty()) {
        std::fprintf(stderr, "kovrel-studio-mime-types: the MIME database knows none of the picture formats\n");
        return 1;
    }
    for (const QString& type : types)
        std::printf("%s\n", type.toUtf8().constData());
    return 0;
}
