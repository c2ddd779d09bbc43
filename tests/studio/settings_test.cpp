// What the studio remembers across starts: every option, the folders, the
// recent files and the geometry; a settings file that holds nonsense, or
// cannot be read at all, gives each setting its default.
#include "studio_fixture.h"

#include "convert/options.h"
#include "studio/studio_settings.h"

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>

namespace testing_support {
namespace {

using kovrel::studio::SizeChoice;
using kovrel::studio::StudioSettings;

// Settings take two ways in here: a first window is filled in and closed so that a second can be
// opened on what it left, or a test writes the settings file itself. Either way the file has to be
// in place before open_window(), and the result is read back through current_settings() or the
// window's widgets. The fixture's folder holds the settings file as well as the pictures, so the
// tests share no state with one another through it.
class SettingsTest : public StudioTest {
protected:
    // Organisation as the folder and application as the file name, the layout QSettings uses. The
    // Kovrel folder need not exist yet, so a test that writes the file first makes it with mkpath.
    QString settings_file() const { return folder.path() + "/settings/Kovrel/kovrel-studio.conf"; }
};

TEST_F(SettingsTest, EveryOptionIsKeptAcrossStarts)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    // Box names are not the kept names: stretch is looked for below as fit=stretch,
    // convergenceDots as dots, scalePattern as scale-pattern, and randomDots together with the
    // seed as random-dot=99.
    for (const char* box : {"invert", "smooth", "stretch", "randomDots", "symmetric", "convergenceDots", "scalePattern"})
        window->findChild<QCheckBox*>(box)->setChecked(true);
    window->findChild<QSpinBox*>("seed")->setValue(99);
    window->findChild<QSpinBox*>("oversampling")->setValue(6);
    window->findChild<QSpinBox*>("pixelsPerInch")->setValue(144);
    auto* size = window->findChild<QComboBox*>("size");
    // Found by its data, not its position, so the test holds if the sizes are listed in another
    // order.
    size->setCurrentIndex(size->findData(int(SizeChoice::custom)));
    window->findChild<QSpinBox*>("width")->setValue(1000);
    window->findChild<QSpinBox*>("height")->setValue(777);
    window->findChild<QSpinBox*>("fps")->setValue(12);
    window->findChild<QSpinBox*>("loops")->setValue(4);
    window->resize(1010, 640);
    // Closed and destroyed before the file is read, so that the file and the second window can
    // show only what was saved.
    window->close();
    window.reset();

    // Kept under the converter's own names for the options.
    QFile file(settings_file());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    // The line breaks on both sides make each match a whole line: dpi=144 would not be found in
    // dpi=1440. A key on the very first line would be missed, but the section header stands there.
    for (const char* line : {"symmetric=true", "dpi=144", "oversample=6", "size=1000x777", "random-dot=99",
                             "fit=stretch", "dots=true", "scale-pattern=true", "fps=12", "loop=4"})
        EXPECT_TRUE(kept.contains(QByteArray("\n") + line + "\n")) << line << " in " << kept.toStdString();

    open_window();
    const StudioSettings after = window->current_settings();
    const kovrel::convert::PictureSettings& options = after.picture;
    // The box and the seed come back as one value, random_dot_seed, so 99 here answers for both.
    EXPECT_TRUE(options.invert && options.smooth && options.stretch && options.random_dot_seed == 99u);
    EXPECT_TRUE(options.symmetric && options.dots && options.scale_pattern);
    EXPECT_EQ(options.oversample, 6);
    EXPECT_EQ(options.dpi, 144);
    EXPECT_EQ(options.size, (stereo::OutputSize{1000, 777}));
    EXPECT_EQ(window->findChild<QComboBox*>("size")->currentData().toInt(), int(SizeChoice::custom));
    EXPECT_EQ(options.fps, 12);
    EXPECT_EQ(options.loop_count, 4);
    EXPECT_EQ(after.pattern, bytes_of(pattern));
    EXPECT_EQ(after.open_folder, folder.path());
    // The pattern was opened too, but only depth maps count as recent files.
    EXPECT_EQ(after.recent_files, QList<QByteArray>{bytes_of(map)});
    EXPECT_EQ(window->size(), QSize(1010, 640));
    // And the picture is made with them all.
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(shown_picture()
                == converter_picture({"--size", "1000x777", "--invert", "--smooth", "--fit=stretch", "--random-dot=99",
                                      "--symmetric", "--dots", "--scale-pattern", "--oversample", "6", "--dpi", "144"},
                                     map, std::nullopt));
}

// Goes through the converter's own list of options, so one added there without a control in the
// panel fails here with no change to this test.
TEST_F(SettingsTest, EveryPictureOptionHasItsNamedControlsInThePanel)
{
    open_window();
    for (const kovrel::convert::PictureOption& option : kovrel::convert::picture_options()) {
        const std::string name(option.name);
        const std::vector<QWidget*> controls = window->panel()->controls_of(name);
        ASSERT_FALSE(controls.empty()) << name;
        for (QWidget* control : controls) {
            EXPECT_FALSE(control->objectName().isEmpty()) << name;
            // findChild gives the first widget of that name, so this fails too if an earlier
            // widget in the window has taken the name.
            EXPECT_EQ(window->findChild<QWidget*>(control->objectName()), control) << name;
            // The way back: controls_of leads from the option to its controls, this property from
            // a control to its option.
            EXPECT_EQ(control->property("pictureOption").toString().toStdString(), name);
        }
    }
}

TEST_F(SettingsTest, OpenRecentHoldsTheLastEightDepthMapsLatestFirst)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    std::vector<std::string> maps;
    // Ten copies of one picture, two more than are kept; only their names tell them apart.
    for (int i = 0; i < 10; ++i)
        maps.push_back(folder.folder().write("map" + std::to_string(i) + ".bmp", read_bytes(map)));
    for (const std::string& file : maps)
        window->open_depth_maps({bytes_of(file)});
    window->open_depth_maps({bytes_of(maps[5])});  // again: moved to the top
    QList<QByteArray> expected{bytes_of(maps[5])};
    // Counts down past 5, which already stands first, until there are eight: 5, 9, 8, 7, 6, 4, 3,
    // 2. Maps 0 and 1 have dropped out.
    for (int i = 9; expected.size() < 8; --i)
        if (i != 5)
            expected.append(bytes_of(maps[std::size_t(i)]));
    EXPECT_EQ(window->current_settings().recent_files, expected);

    QMenu* recent = nullptr;
    // The title is compared with its mnemonic mark, so moving the ampersand in the menu's name
    // needs the same change here.
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
        if (menu->title() == "Open &Recent")
            recent = menu;
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 8);
    // The fourth action is map7.bmp. It is checked against the expected list, not the window's
    // own, because opening a file again moves it to the top there.
    recent->actions()[3]->trigger();
    EXPECT_EQ(window->depth_maps(), QList<QByteArray>{expected[3]});
}

TEST_F(SettingsTest, NonsenseValuesGiveTheirDefaults)
{
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/settings/Kovrel"));
    // Some values are of the wrong kind, others are proper numbers out of range, such as fps=0 and
    // loop=65536. These are not moved to the nearest limit: fps comes back as 25, not 1. The
    // second number of the size is too long for any built-in integer.
    write_text(settings_file().toStdString(),
               "[General]\n"
               "invert=perhaps\n"
               "smooth=true\n"
               "random-dot=-5\n"
               "size=12x99999999999999999999\n"
               "fps=0\n"
               "loop=65536\n"
               "symmetric=sometimes\n"
               "dots=12\n"
               "scale-pattern=@ByteArray(x)\n"
               "oversample=x\n"
               "dpi=20\n"
               "fit=wide\n"
               "pattern=7\n"
               "recentFiles=1, 2, 3\n"
               "geometry=@ByteArray(not a geometry)\n");
    open_window();
    const StudioSettings values = window->current_settings();
    StudioSettings expected;
    expected.picture.smooth = true;  // the one value that makes sense
    // Compares all the picture options at once; the lines after it pin a few defaults as plain
    // values, since a changed default would alter both sides here and go unseen.
    EXPECT_EQ(values.picture, expected.picture);
    EXPECT_EQ(values.picture.oversample, 4);  // the converter's own
    EXPECT_EQ(values.picture.fps, 25);
    EXPECT_FALSE(values.picture.size);  // as the depth map
    EXPECT_TRUE(values.pattern.isEmpty());
    EXPECT_TRUE(values.recent_files.isEmpty());
    // The kept geometry is a well-formed byte array that describes no window, so the window has to
    // come up with a size of its own.
    EXPECT_GT(window->width(), 0);
}

// The old keys convergenceDots, scalePattern, oversampling and loops stand alone and are used;
// pixelsPerInch=96 has dpi=150 beside it and gives way.
TEST_F(SettingsTest, TheKeysOfEarlierVersionsAreReadWhenTheOptionsOwnAreMissing)
{
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/settings/Kovrel"));
    write_text(settings_file().toStdString(),
               "[General]\n"
               "symmetric=true\n"
               "convergenceDots=true\n"
               "scalePattern=true\n"
               "oversampling=3\n"
               "pixelsPerInch=96\n"
               "loops=2\n"
               "dpi=150\n");
    open_window();
    const kovrel::convert::PictureSettings options = window->current_settings().picture;
    EXPECT_TRUE(options.symmetric && options.dots && options.scale_pattern);
    EXPECT_EQ(options.oversample, 3);
    EXPECT_EQ(options.dpi, 150);  // its own key first
    EXPECT_EQ(options.loop_count, 2);
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeReadGivesEveryDefault)
{
    // Binary rubbish, and then a folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/settings/Kovrel"));
    Bytes rubbish;
    // The same bytes on every run: 7, 138, 13 and so on, each cut to its low eight bits. As 131 is
    // odd, every 256 steps go through all byte values, zero and line breaks among them.
    for (int i = 0; i < 4096; ++i)
        rubbish.push_back(std::uint8_t(i * 131 + 7));
    write_bytes(settings_file().toStdString(), rubbish);
    open_window();
    StudioSettings defaults;
    StudioSettings values = window->current_settings();
    // An open window has a geometry of its own, which no default can match, so it is taken out of
    // the comparison.
    values.geometry = defaults.geometry;
    EXPECT_EQ(values, defaults);
    window.reset();

    // The file has to go first, as mkpath cannot make a folder where a file of that name stands.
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
