// The program on the desktop: its windows' icon, from the icon theme when it
// has one and built in otherwise, and the desktop entry they belong to.
#include "qt_temp_folder.h"
#include "main_window_fixture.h"

#include "app/desktop.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>

namespace {

using testing_support::dotted_pattern;

class DesktopTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        put_pattern(dotted_pattern(60, 40, 31));
        theme_paths = QIcon::themeSearchPaths();
        theme_name = QIcon::themeName();
        // No icon theme at all, as where the program is not installed.
        QIcon::setThemeSearchPaths({QString::fromStdString(themes.path().string())});
    }

    void TearDown() override
    {
        QIcon::setThemeSearchPaths(theme_paths);
        QIcon::setThemeName(theme_name);
        QGuiApplication::setWindowIcon({});
        QGuiApplication::setDesktopFileName({});
        MainWindowTest::TearDown();
    }

    // Compared as a pixmap holds them, with the colours premultiplied.
    static QImage at_size(const QIcon& icon, int size)
    {
        return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    testing_support::TempFolder themes;
    QStringList theme_paths;
    QString theme_name;
};

TEST_F(DesktopTest, TheWindowShowsTheProgramsOwnIconInTheInstalledSizes)
{
    kovrel::show_as_desktop_program();
    open_window();
    const QIcon icon = form->window()->windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        // What the install puts into the icon theme, drawn by the build.
        const QImage installed =
            QImage(QString(KOVREL_ICON_FOLDER "/%1x%1/cz.kovrel.Kovrel.png").arg(size)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(installed.isNull()) << size;
        EXPECT_EQ(at_size(icon, size), installed) << size;
    }
    EXPECT_EQ(QGuiApplication::desktopFileName(), "cz.kovrel.Kovrel");
}

TEST_F(DesktopTest, AnIconThemeWithTheProgramsIconGoesFirst)
{
    // A theme of one 48 pixel icon under the program's name, plainly not
    // the built-in one.
    const std::string theme = themes.path().string() + "/test-theme";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(theme + "/48x48/apps")));
    testing_support::write_text(theme + "/index.theme",
                                "[Icon Theme]\nName=test-theme\nDirectories=48x48/apps\n\n"
                                "[48x48/apps]\nSize=48\nType=Fixed\n");
    QImage plain(48, 48, QImage::Format_ARGB32_Premultiplied);
    plain.fill(QColor(0, 200, 0));
    ASSERT_TRUE(plain.save(QString::fromStdString(theme + "/48x48/apps/cz.kovrel.Kovrel.png")));
    QIcon::setThemeName("test-theme");

    kovrel::show_as_desktop_program();
    open_window();
    const QIcon icon = form->window()->windowIcon();
    EXPECT_EQ(icon.name(), "cz.kovrel.Kovrel");
    EXPECT_EQ(at_size(icon, 48), plain);
}

} // namespace
