// The studio's command line and File > Copy Command Line, through the real
// window: the picture options given at the start make the converter's
// picture for them, over what was kept; and the command copied, run by a
// shell as it is, writes the export's bytes.
#include "studio_fixture.h"

#include "studio/studio_command_line.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSpinBox>

namespace testing_support {
namespace {

using kovrel::studio::StudioWindow;

// Takes argument lists through the real parser, and mostly on into the real window, and compares
// what comes out with the converter's work for the same options. A case calls start(), waits for
// the preview, then looks at the picture shown, the settings in force or the command copied.
// Settings pass from one window to the next only through close_window(); a bare reset() keeps
// nothing, so cases in a loop do not touch each other. Wrong arguments are tried on the parser
// alone, which needs no window.
class CommandLineTest : public StudioTest {
protected:
    // A window started as kovrel-studio is with these arguments.
    void start(std::vector<std::string> arguments)
    {
        // These pointers borrow the text of arguments, so the loop takes each string by reference:
        // a copy made in the loop would be gone before the parser reads it.
        std::vector<const char*> pointers;
        for (const std::string& argument : arguments)
            pointers.push_back(argument.c_str());
        const auto command = kovrel::studio::parse_studio_command_line(pointers);
        // The parser's own complaint is printed when the arguments are refused, which tells a bad
        // row in a table from a bad picture.
        ASSERT_EQ(command.action, kovrel::studio::StudioCommandLine::Action::run) << command.complaint;
        window = std::make_unique<StudioWindow>(nullptr, command.options);
        // There is no pattern when random dots take its place, so the window is then left without
        // one.
        if (command.pattern)
            window->open_pattern(bytes_of(*command.pattern));
        QList<QByteArray> maps;
        for (const std::string& file : command.depth_maps)
            maps.append(bytes_of(file));
        // All the maps go in one call, since maps opened together are the frames of an animation.
        window->open_depth_maps(maps);
        window->show();
    }

    void close_window()
    {
        // The close comes before the window is destroyed because it is the close that keeps the
        // settings for the next start.
        window->close();
        window.reset();
    }
};

TEST_F(CommandLineTest, EachPictureOptionGivenMakesTheConvertersPicture)
{
    // One start of the studio and the converter options that must give the same picture.
    struct Case {
        std::vector<std::string> options;
        QStringList converter;  // before the files; the map's own size unless given
    };
    // The size, oversampling and dpi values are written with a space on one side and with = on the
    // other, so both spellings are read by both programs.
    const std::vector<Case> cases = {
        {{"--invert"}, {"--invert"}},
        {{"--smooth"}, {"--smooth"}},
        {{"--fit=stretch", "--size", "800x300"}, {"--fit=stretch", "--size=800x300"}},
        {{"--size=640x480"}, {"--size", "640x480"}},
        {{"--random-dot=7"}, {"--random-dot=7"}},
        {{"--random-dot"}, {"--random-dot"}},
        {{"--symmetric"}, {"--symmetric"}},
        {{"--symmetric", "--oversample", "2"}, {"--symmetric", "--oversample=2"}},
        {{"--symmetric", "--dpi=150"}, {"--symmetric", "--dpi", "150"}},
        {{"--dots"}, {"--dots"}},
        {{"--scale-pattern"}, {"--scale-pattern"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.front() + (c.options.size() > 1 ? " " + c.options[1] : ""));
        std::vector<std::string> arguments = c.options;
        // The random dot rows put that option first, so looking at the front is enough, and the
        // prefix matches it with or without a seed. These rows must not add a pattern, because the
        // parser refuses the two together.
        const bool random_dots = c.converter.front().startsWith("--random-dot");
        if (!random_dots)
            arguments.insert(arguments.end(), {"--pattern", pattern});
        arguments.push_back(map);
        start(arguments);
        ASSERT_TRUE(wait_for_preview());
        QStringList converter = c.converter;
        // Joining the list first finds both "--size=800x300" and a "--size" that stands apart from
        // its value. A row with neither is compared at 500x300, the size of the test's map.
        if (!converter.join(' ').contains("--size"))
            converter << "--size" << "500x300";
        EXPECT_TRUE(shown_picture() == converter_picture(converter, map, random_dots ? std::nullopt : std::optional(pattern)));
        window.reset();  // not closed: nothing kept for the next case
    }
}

TEST_F(CommandLineTest, OptionsGivenOverrideTheKeptOnesForThatStartOnly)
{
    // The first of three windows: it only leaves settings behind for the other two.
    open_window();
    window->findChild<QSpinBox*>("fps")->setValue(12);
    window->findChild<QSpinBox*>("oversampling")->setValue(3);
    window->panel()->findChild<QWidget*>("smooth")->setProperty("checked", true);
    close_window();

    // The command line changes the frame rate kept, 12, to 30 and says nothing of oversampling or
    // smoothing, so 3 and smooth must come from what was kept.
    start({"--fps", "30", "--loop=2", "--symmetric", "--pattern", pattern, map});
    ASSERT_TRUE(wait_for_preview());
    const kovrel::convert::PictureSettings options = window->current_settings().picture;
    EXPECT_EQ(options.fps, 30);
    EXPECT_EQ(options.loop_count, 2);
    EXPECT_EQ(options.oversample, 3);  // kept, and now in force
    EXPECT_TRUE(options.smooth && options.symmetric);
    // The converter keeps nothing between runs, so the kept options are spelled out to it along
    // with the given one. Frame rate and loops do not belong to a still picture and are left out.
    EXPECT_TRUE(shown_picture()
                == converter_picture({"--smooth", "--symmetric", "--oversample", "3", "--size", "500x300"}, map,
                                     pattern));
    window.reset();

    // The third window is started without arguments and must show the first one's settings: 12
    // frames a second, not 30, and no symmetric rendering.
    open_window();
    EXPECT_EQ(window->current_settings().picture.fps, 12);
    EXPECT_FALSE(window->current_settings().picture.symmetric);
}

TEST_F(CommandLineTest, TheCommandCopiedWritesTheExportsBytesWhenRunAsItIs)
{
    // Names a shell would split or read: a space, a quote, a dollar.
    ASSERT_TRUE(QDir(folder.path()).mkpath("it's a $folder"));
    const std::string odd = folder.path().toStdString() + "/it's a $folder";
    const std::string odd_map = odd + "/map one.bmp";
    const std::string odd_pattern = odd + "/pattern (1).bmp";
    // The copies have the same bytes as the plain files, so only the names can make a difference
    // here.
    write_bytes(odd_map, read_bytes(map));
    write_bytes(odd_pattern, read_bytes(pattern));
    struct Case {
        std::vector<std::string> options;
        bool random_dots;
        std::string expected_options;  // in the table's order
    };
    // The options are given out of order on purpose of the check: in the first row --size comes
    // fifth and must be copied first. What was not given is written out too: --oversample=4 comes
    // with --symmetric, and --size=500x300 from the map.
    const std::vector<Case> cases = {
        {{"--symmetric", "--dots", "--invert", "--dpi=150", "--size=900x400", "--fps=10"}, false,
         "kovrel-convert --size=900x400 --invert --symmetric --oversample=4 --dpi=150 --dots -- "},
        {{"--random-dot=42", "--fit=stretch", "--smooth", "--scale-pattern"}, true,
         "kovrel-convert --fit=stretch --size=500x300 --smooth --random-dot=42 --scale-pattern -- "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected_options);
        std::vector<std::string> arguments = c.options;
        if (!c.random_dots)
            arguments.insert(arguments.end(), {"--pattern", odd_pattern});
        arguments.push_back(odd_map);
        start(arguments);
        ASSERT_TRUE(wait_for_preview());
        const std::string exported = folder.folder().file("exported.png");
        // Both cases export to this name, so the old file must go or the wait below would end at
        // once on the last case's bytes.
        std::filesystem::remove(exported);
        ASSERT_TRUE(window->export_to(bytes_of(exported)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !read_bytes(exported).empty(); }, 20000));

        QAction* copy = window->findChild<QAction*>("copyCommandLine");
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
        ASSERT_TRUE(copy->isEnabled());
        copy->trigger();
        const QString command = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(command.startsWith(QString::fromStdString(c.expected_options))) << command.toStdString();
        // The copied command writes beside the map under the map's name, "map one.bmp" becoming
        // "map one.png".
        const std::string output = odd + "/map one.png";
        // Quoted whole, its own quote closed, escaped and opened again.
        QString quoted = QString::fromStdString(output);
        // Within single quotes a shell reads no escapes, so "it's" has to become 'it'\''s'.
        quoted.replace("'", "'\\''");
        EXPECT_TRUE(command.endsWith(" '" + quoted + "'"))
            << command.toStdString();

        // The last case wrote this same file; left there, it could pass for the work of a command
        // that did nothing.
        std::filesystem::remove(output);
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The command names kovrel-convert without a folder, so the folder of the converter under
        // test is put first in PATH.
        environment.insert("PATH", QFileInfo(QStringLiteral(KOVREL_CONVERT)).absolutePath() + ":"
                                       + environment.value("PATH"));
        shell.setProcessEnvironment(environment);
        // Run from the root folder, the command finds its files only if their paths are absolute.
        shell.setWorkingDirectory(QDir::rootPath());
        shell.start("/bin/sh", {"-c", command});
        ASSERT_TRUE(shell.waitForFinished(60000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        EXPECT_EQ(read_bytes(output), read_bytes(exported));
        // Two files that are both empty would compare equal above, so the output must also hold
        // something.
        EXPECT_FALSE(read_bytes(output).empty());
        window.reset();
    }
}

TEST(StudioOptions, WrongPictureOptionsAreOneLineAndTheUsage)
{
    using Action = kovrel::studio::StudioCommandLine::Action;
    // Each text is only the start of the complaint, so "--size: " leaves the rest of that message
    // open. The rows cover an option without the one it needs, values out of range, two options
    // that exclude each other, and a value too many or too few.
    const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
        {{"--dpi", "96", "a.png"}, "--dpi belongs to the symmetric rendering: give --symmetric with it"},
        {{"--fps=0"}, "--fps needs a whole number of frames a second from 1 to 100, not '0'"},
        {{"--size", "10x10"}, "--size: "},
        {{"--random-dot", "-p", "p.bmp"}, "--random-dot takes the pattern's place: give no pattern (-p) with it"},
        {{"--smooth=yes"}, "option '--smooth' takes no value"},
        {{"--oversample"}, "option '--oversample' needs a value"},
    };
    for (const auto& [arguments, complaint] : cases) {
        const auto parsed = kovrel::studio::parse_studio_command_line(arguments);
        EXPECT_EQ(parsed.action, Action::wrong_usage) << complaint;
        EXPECT_TRUE(parsed.complaint.starts_with("kovrel-studio: " + complaint)) << parsed.complaint;
        EXPECT_TRUE(parsed.complaint.ends_with(std::string("\n") + kovrel::studio::studio_usage)) << parsed.complaint;
        // Two line ends in the whole text, one of them the break before the usage, keep the
        // complaint from spreading over several lines.
        EXPECT_EQ(std::count(parsed.complaint.begin(), parsed.complaint.end(), '\n'), 2) << parsed.complaint;
    }
    // Without any picture option the result is empty rather than a set of defaults, so a start
    // that gives none can be told from one that does.
    const auto none = kovrel::studio::parse_studio_command_line(std::vector<const char*>{"a.png"});
    EXPECT_FALSE(none.options.has_value());
}

} // namespace
} // namespace testing_support
