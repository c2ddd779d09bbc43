// The program on the desktop: its windows' icon, from the icon theme when it
// has one and built in otherwise, and the desktop entry they belong to.
#include "qt_temp_folder.h"
#include "main_window_fixture.h"

#include "app/desktop.h"
#include "app/lazy_icon.h"

#include <QDir>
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

// The icon is given once the window is on the screen, not before: the
// window's start does not wait for it.
TEST_F(DesktopTest, TheIconComesOnceTheWindowIsShown)
{
    kovrel::show_as_desktop_program();
    form = std::make_unique<ui::TForm1>(nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QGuiApplication::windowIcon().isNull());
    form.reset();
    open_window();
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(at_size(form->window()->windowIcon(), 48), at_size(icon, 48));
}

// An icon of picture files reads each one the first time its size is asked
// for, and only then: a file changed before that shows, one changed after
// does not.
TEST_F(DesktopTest, AnIconOfFilesReadsEachSizeWhenFirstDrawn)
{
    testing_support::TempFolder folder;
    const auto plain = [](int side, QColor colour) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        return image;
    };
    const auto put = [&](int side, QColor colour) {
        const QString sized = QString::fromStdString(folder.path().string()) + QString("/%1x%1").arg(side);
        ASSERT_TRUE(QDir().mkpath(sized));
        ASSERT_TRUE(plain(side, colour).save(sized + "/icon.png"));
    };
    put(16, Qt::blue);
    put(48, Qt::blue);
    const QIcon icon = kovrel::lazy_icon(QString::fromStdString(folder.path().string()), "icon.png");
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {48, 48}}));
    put(48, Qt::green);  // after the icon was made: still unread
    EXPECT_EQ(at_size(icon, 48), plain(48, Qt::green));
    put(48, Qt::red);  // read already
    EXPECT_EQ(at_size(icon, 48), plain(48, Qt::green));
    // Between the sizes, the larger one scaled down; above them, the largest.
    EXPECT_EQ(at_size(icon, 32), plain(32, Qt::green));
    EXPECT_EQ(icon.actualSize({32, 32}), QSize(32, 32));
    EXPECT_EQ(at_size(icon, 100), plain(48, Qt::green));
    EXPECT_EQ(at_size(icon, 16), plain(16, Qt::blue));
    EXPECT_TRUE(kovrel::lazy_icon(QString::fromStdString(folder.path().string()), "other.png").isNull());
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
