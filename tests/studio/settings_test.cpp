// What the studio remembers across starts: every option, the folders, the
// recent files and the geometry; a settings file that holds nonsense, or
// cannot be read at all, gives each setting its default.
#include "studio_fixture.h"

#include "studio/studio_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>

namespace testing_support {
namespace {

using kovrel::studio::SizeChoice;
using kovrel::studio::StudioSettings;

class SettingsTest : public StudioTest {
protected:
    QString settings_file() const { return folder.path() + "/settings/Kovrel/kovrel-studio.conf"; }
};

TEST_F(SettingsTest, EveryOptionIsKeptAcrossStarts)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());  // opened: recent
    for (const char* box : {"invert", "smooth", "stretch", "randomDots", "symmetric", "convergenceDots", "scalePattern"})
        window->findChild<QCheckBox*>(box)->setChecked(true);
    window->findChild<QSpinBox*>("seed")->setValue(99);
    window->findChild<QSpinBox*>("oversampling")->setValue(6);
    window->findChild<QSpinBox*>("pixelsPerInch")->setValue(144);
    auto* size = window->findChild<QComboBox*>("size");
    size->setCurrentIndex(size->findData(int(SizeChoice::custom)));
    window->findChild<QSpinBox*>("width")->setValue(1000);
    window->findChild<QSpinBox*>("height")->setValue(777);
    window->findChild<QSpinBox*>("fps")->setValue(12);
    window->findChild<QSpinBox*>("loops")->setValue(4);
    window->resize(1010, 640);
    window->close();
    window.reset();

    open_window();
    const StudioSettings after = window->current_settings();
    EXPECT_TRUE(after.invert && after.smooth && after.stretch && after.random_dots);
    EXPECT_TRUE(after.symmetric && after.convergence_dots && after.scale_pattern);
    EXPECT_EQ(after.oversampling, 6);
    EXPECT_EQ(after.pixels_per_inch, 144);
    EXPECT_EQ(after.seed, 99);
    EXPECT_EQ(after.size, SizeChoice::custom);
    EXPECT_EQ(after.width, 1000);
    EXPECT_EQ(after.height, 777);
    EXPECT_EQ(after.fps, 12);
    EXPECT_EQ(after.loops, 4);
    EXPECT_EQ(after.pattern, bytes_of(pattern));
    EXPECT_EQ(after.open_folder, folder.path());
    EXPECT_EQ(after.recent_files.entries(), QList<kovrel::studio::RecentEntry>{{bytes_of(map)}});
    EXPECT_EQ(window->size(), QSize(1010, 640));
    // And the picture is made with them all.
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(shown_picture()
                == converter_picture({"--size", "1000x777", "--invert", "--smooth", "--fit=stretch", "--random-dot=99",
                                      "--symmetric", "--dots", "--scale-pattern", "--oversample", "6", "--dpi", "144"},
                                     map, std::nullopt));
}

TEST_F(SettingsTest, OpenRecentHoldsTheLastEightDepthMapsLatestFirst)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    std::vector<std::string> maps;
    for (int i = 0; i < 10; ++i)
        maps.push_back(folder.folder().write("map" + std::to_string(i) + ".bmp", read_bytes(map)));
    // Each kept once its picture is shown.
    for (const std::string& file : maps) {
        window->open_depth_maps({bytes_of(file)});
        ASSERT_TRUE(wait_for_preview());
    }
    window->open_depth_maps({bytes_of(maps[5])});  // again: moved to the top
    ASSERT_TRUE(wait_for_preview());
    QList<kovrel::studio::RecentEntry> expected{{bytes_of(maps[5])}};
    for (int i = 9; expected.size() < 8; --i)
        if (i != 5)
            expected.append({bytes_of(maps[std::size_t(i)])});
    EXPECT_EQ(window->current_settings().recent_files.entries(), expected);

    QMenu* recent = nullptr;
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
        if (menu->title() == "Open &Recent")
            recent = menu;
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 8);
    recent->actions()[3]->trigger();
    EXPECT_EQ(window->depth_maps(), expected[3]);
}

// A sequence is one entry, opening all its frames again; a file that fails
// to open is not kept; a name given relative is kept absolute.
TEST_F(SettingsTest, OpenRecentKeepsSequencesWholeAndOnlyFilesThatOpened)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map), bytes_of(other_map)});
    ASSERT_TRUE(wait_for_preview());
    const std::string broken = folder.folder().write("broken.bmp", Bytes{'B', 'M', 1, 2});
    ModalAnswers answers;
    answers.acknowledge_box();
    window->open_depth_maps({bytes_of(broken)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.boxes().empty(); }, 20000));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    window->open_depth_maps({"other.bmp"});
    ASSERT_TRUE(wait_for_preview());
    QDir::setCurrent(before);

    const QList<kovrel::studio::RecentEntry> expected{{bytes_of(other_map)}, {bytes_of(map), bytes_of(other_map)}};
    EXPECT_EQ(window->current_settings().recent_files.entries(), expected);
    QMenu* recent = nullptr;
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
        if (menu->title() == "Open &Recent")
            recent = menu;
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions()[1]->text(), QString::fromStdString(map) + " … other.bmp, 2 frames");
    recent->actions()[1]->trigger();
    EXPECT_EQ(window->depth_maps(), expected[1]);
    window->close();
    window.reset();
    // And so at the next start.
    open_window();
    EXPECT_EQ(window->current_settings().recent_files.entries(), expected);
}

TEST_F(SettingsTest, NonsenseValuesGiveTheirDefaults)
{
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/settings/Kovrel"));
    write_text(settings_file().toStdString(),
               "[General]\n"
               "invert=perhaps\n"
               "smooth=true\n"
               "seed=-5\n"
               "size=17\n"
               "width=12\n"
               "height=99999999999999999999\n"
               "fps=0\n"
               "loops=65536\n"
               "symmetric=sometimes\n"
               "convergenceDots=12\n"
               "scalePattern=@ByteArray(x)\n"
               "oversampling=x\n"
               "pixelsPerInch=20\n"
               "pattern=7\n"
               "recentFiles=1, 2, 3\n"
               "geometry=@ByteArray(not a geometry)\n");
    open_window();
    const StudioSettings values = window->current_settings();
    StudioSettings expected;
    expected.smooth = true;  // the one value that makes sense
    EXPECT_EQ(values.invert, expected.invert);
    EXPECT_EQ(values.smooth, true);
    EXPECT_EQ(values.seed, expected.seed);
    EXPECT_EQ(values.size, expected.size);
    EXPECT_EQ(values.width, expected.width);
    EXPECT_EQ(values.height, expected.height);
    EXPECT_EQ(values.fps, expected.fps);
    EXPECT_EQ(values.loops, expected.loops);
    EXPECT_FALSE(values.symmetric || values.convergence_dots || values.scale_pattern);
    EXPECT_EQ(values.oversampling, 4);  // the converter's own
    EXPECT_EQ(values.pixels_per_inch, expected.pixels_per_inch);
    EXPECT_TRUE(values.pattern.isEmpty());
    EXPECT_TRUE(values.recent_files.empty());
    EXPECT_GT(window->width(), 0);
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeReadGivesEveryDefault)
{
    // Binary rubbish, and then a folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/settings/Kovrel"));
    Bytes rubbish;
    for (int i = 0; i < 4096; ++i)
        rubbish.push_back(std::uint8_t(i * 131 + 7));
    write_bytes(settings_file().toStdString(), rubbish);
    open_window();
    StudioSettings defaults;
    StudioSettings values = window->current_settings();
    values.geometry = defaults.geometry;
    EXPECT_EQ(values, defaults);
    window.reset();

    ASSERT_TRUE(QFile::remove(settings_file()));
    ASSERT_TRUE(QDir().mkpath(settings_file()));
    open_window();
    values = window->current_settings();
    values.geometry = defaults.geometry;
    EXPECT_EQ(values, defaults);
    window->close();  // and saving into it fails quietly
}

} // namespace
} // namespace testing_support
