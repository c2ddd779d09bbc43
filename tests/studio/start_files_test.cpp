// What a start opens: the files given, else the installed samples where
// nothing is kept; and where the installed samples are found.
#include "studio/start_files.h"

#include "qt_temp_folder.h"
#include "studio_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <optional>

namespace {

using kovrel::studio::start_files;
using kovrel::studio::StartFiles;
using testing_support::QtTempFolder;

// The XDG data folders pointed at the test's own for as long as it lives.
class DataFolders {
public:
    explicit DataFolders(const QString& folder)
        : home_(qgetenv("XDG_DATA_HOME")), dirs_(qgetenv("XDG_DATA_DIRS"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder + "/home"));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(folder + "/none:" + folder + "/share"));
    }
    ~DataFolders()
    {
        qputenv("XDG_DATA_HOME", home_);
        qputenv("XDG_DATA_DIRS", dirs_);
    }

private:
    QByteArray home_;
    QByteArray dirs_;
};

void write(const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("BM");
}

TEST(StartFiles, TheInstalledSamplesAreFoundInTheDataFolders)
{
    QtTempFolder folder;
    DataFolders data(folder.path());
    EXPECT_EQ(kovrel::studio::installed_samples_folder(), QString());
    write(folder.path() + "/share/kovrel/torus.bmp");
    EXPECT_EQ(kovrel::studio::installed_samples_folder(), QString()) << "no pattern among them";
    write(folder.path() + "/share/kovrel/vzor.bmp");
    EXPECT_EQ(kovrel::studio::installed_samples_folder(), folder.path() + "/share/kovrel");
}

TEST(StartFiles, TheSamplesOnlyWhereNothingIsGivenOrKept)
{
    QtTempFolder folder;
    const QString samples = folder.path() + "/samples";
    write(samples + "/vzor.bmp");
    write(samples + "/torus.bmp");
    const QByteArray vzor = QFile::encodeName(samples + "/vzor.bmp");
    const QByteArray torus = QFile::encodeName(samples + "/torus.bmp");
    struct Case {
        const char* name;
        std::optional<QByteArray> given_pattern;
        QList<QByteArray> given_maps;
        bool pattern_kept;
        bool opened_before;
        StartFiles expected;
    };
    const Case cases[] = {
        {"a first start", {}, {}, false, false, {vzor, {torus}}},
        {"a pattern kept, nothing opened yet", {}, {}, true, false, {{}, {torus}}},
        {"files opened before", {}, {}, true, true, {{}, {}}},
        {"files opened before, no pattern kept", {}, {}, false, true, {vzor, {}}},
        {"a depth map given", {}, {"map.png"}, false, false, {vzor, {"map.png"}}},
        {"both given", QByteArray("p.png"), {"a.png", "b.png"}, false, false, {"p.png", {"a.png", "b.png"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartFiles files = start_files(c.given_pattern, c.given_maps, c.pattern_kept, c.opened_before, samples);
        EXPECT_EQ(files.pattern, c.expected.pattern);
        EXPECT_EQ(files.depth_maps, c.expected.depth_maps);
    }
    // Without an installation, nothing of it.
    const StartFiles none = start_files({}, {}, false, false, QString());
    EXPECT_TRUE(none.pattern.isEmpty());
    EXPECT_TRUE(none.depth_maps.isEmpty());
}

// The first start through the real window: the installed pattern and torus
// shown at once; a later start, with a pattern of its own kept and a map
// opened before, opens nothing of them.
class FirstStartTest : public testing_support::StudioTest {};

TEST_F(FirstStartTest, ShowsTheInstalledTorusWithTheInstalledPattern)
{
    DataFolders data(folder.path());
    const QString samples = folder.path() + "/share/kovrel";
    QDir().mkpath(samples);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(map), samples + "/torus.bmp"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(pattern), samples + "/vzor.bmp"));
    open_window();
    kovrel::studio::open_start_files(*window, {}, {});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(window->depth_maps(), QList<QByteArray>{QFile::encodeName(samples + "/torus.bmp")});
    EXPECT_EQ(window->pattern(), QFile::encodeName(samples + "/vzor.bmp"));
    EXPECT_TRUE(shown_picture() == converter_picture({"--size", "500x300"}, map, pattern));
    window->close();  // keeps what was opened

    // The next start: a pattern kept and a map opened before.
    open_window();
    kovrel::studio::open_start_files(*window, {}, {});
    EXPECT_TRUE(window->depth_maps().isEmpty());
    EXPECT_EQ(window->pattern(), QFile::encodeName(samples + "/vzor.bmp"));
    // A start with a depth map given opens it with the kept pattern.
    window->close();
    open_window();
    kovrel::studio::open_start_files(*window, {}, {testing_support::bytes_of(other_map)});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(window->depth_maps(), QList<QByteArray>{testing_support::bytes_of(other_map)});
}

} // namespace
