// Runs the studio's tests inside an application object, on Qt's offscreen
// platform unless another is asked for, with the program's names so that
// its settings go where the program keeps them (each test redirects them).
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kovrel"));
    QApplication::setApplicationName(QStringLiteral("kovrel-studio"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
