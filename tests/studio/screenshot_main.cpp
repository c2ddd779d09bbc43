// Makes the README's screenshot of Kovrel Studio: the window on a 1280 x 800
// screen with the sample torus and pattern open, Invert depth ticked (the
// cross-eyed view) and the preview drawn. Run on a real X server in the
// samples' folder, with settings of its own; screenshot.sh beside this file
// does both.
#include "studio/studio_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kovrel"));
    QApplication::setApplicationName(QStringLiteral("kovrel-studio"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: kovrel-studio-screenshot OUTPUT.png (in the folder of vzor.bmp and torus.bmp)\n");
        return 2;
    }
    kovrel::studio::StudioWindow window;
    window.open_pattern("vzor.bmp");
    window.open_depth_maps({"torus.bmp"});
    window.findChild<QCheckBox*>(QStringLiteral("invert"))->setChecked(true);
    window.move(0, 0);
    window.resize(QGuiApplication::primaryScreen()->availableSize());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)
        || !QTest::qWaitFor([&] { return window.preview_is_current(); }, 30000)) {
        std::fprintf(stderr, "kovrel-studio-screenshot: the window showed no preview\n");
        return 1;
    }
    QTest::qWait(500);  // the last paint on the server
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (!shot.save(arguments[1], "PNG")) {
        std::fprintf(stderr, "kovrel-studio-screenshot: cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
