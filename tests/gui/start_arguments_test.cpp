// What the program does with its arguments before and as its window comes
// up: the depth map named on the command line, opened as "Otevřít BMP" opens
// it, and the per-user folder a desktop start works in.
#include "qt_temp_folder.h"
#include "main_window_fixture.h"

#include "app/command_line.h"
#include "app/open_on_start.h"
#include "app/user_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <filesystem>
#include <optional>
#include <vector>

namespace {

using testing_support::dotted_pattern;
using testing_support::sample_depth_map;
using testing_support::write_bytes;
using testing_support::write_picture;
using testing_support::write_text;

// Puts the program's name in front, since the parser expects argv as main() gets it. The cases can
// then list only what a user would type.
std::optional<kovrel::CommandLine> parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "kovrel");
    return kovrel::parse_command_line(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, TakesTheDesktopOptionAndOneFile)
{
    // Relative names are expected back as absolute ones. The expected paths are built from the
    // folder the test runs in, so it may run from anywhere.
    const std::string here = std::filesystem::current_path().string();
    const struct {
        std::vector<const char*> arguments;
        bool desktop;
        std::string depth_map;
    } cases[] = {
        {{}, false, ""},
        {{"--desktop"}, true, ""},
        {{"/maps/a.bmp"}, false, "/maps/a.bmp"},
        {{"--desktop", "/maps/a.bmp"}, true, "/maps/a.bmp"},
        {{"/maps/a.bmp", "--desktop"}, true, "/maps/a.bmp"},
        {{"a.bmp"}, false, here + "/a.bmp"},                // from the working folder as it is now
        {{"--", "-a.bmp"}, false, here + "/-a.bmp"},
        {{"--", "--desktop"}, false, here + "/--desktop"},  // a file of that name
        {{"/maps/\xE9.bmp"}, false, "/maps/\xE9.bmp"},      // the bytes given, whatever they are
    };
    for (const auto& c : cases) {
        const auto command = parse(c.arguments);
        ASSERT_TRUE(command.has_value()) << c.arguments.size() << " arguments";
        EXPECT_EQ(command->desktop, c.desktop) << c.depth_map;
        EXPECT_EQ(command->depth_map, c.depth_map);
    }
}

TEST(CommandLine, RefusesWhatMakesNoSense)
{
    // The empty name is refused rather than taken as no file given. In the last case "--"
    // separates the two names, which still count as two files.
    const std::vector<std::vector<const char*>> cases = {
        {"--unknown"}, {"-x"}, {"a.bmp", "b.bmp"}, {""}, {"--desktop", "a.bmp", "--", "b.bmp"},
    };
    // Printing front() needs at least one argument in every case, so an empty list must not be
    // added here.
    for (const auto& arguments : cases)
        EXPECT_FALSE(parse(arguments).has_value()) << arguments.front();
}

TEST(CommandLine, SaysWhatIsWrong)
{
    // The complaint names the option without its value, and of a cluster of short options only the
    // first letter: "-xyz" is reported as '-x'. Of two files, the second one is named.
    const struct {
        std::vector<const char*> arguments;
        const char* complaint;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1", "a.bmp"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-xyz"}, "unknown option '-x'"},
        {{"--desktop=yes"}, "option '--desktop' takes no value"},
        {{"a.bmp", "b.bmp"}, "one depth map at most, not also 'b.bmp'"},
        {{""}, "an empty name"},
    };
    for (const auto& c : cases) {
        // The call is spelled out instead of using parse(), which does not pass on the complaint.
        // The list is copied because the cases are const.
        std::vector<const char*> arguments = c.arguments;
        arguments.insert(arguments.begin(), "kovrel");
        std::string complaint;
        EXPECT_FALSE(kovrel::parse_command_line(static_cast<int>(arguments.size()), arguments.data(), &complaint));
        EXPECT_EQ(complaint, c.complaint);
    }
}

TEST(CommandLine, TheProgramNamesAWrongArgumentAndExitsWithTwo)
{
    QProcess program;
    // Qt takes "-platform offscreen" for itself, so no display is needed and "--bogus" is the
    // argument the program complains of.
    program.start(KOVREL_PROGRAM, {"-platform", "offscreen", "--bogus"});
    ASSERT_TRUE(program.waitForFinished(30'000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2);
    // After whatever Qt itself may have warned of.
    const std::string errors = program.readAllStandardError().toStdString();
    // The newline in front makes sure the complaint starts a line of its own when other output
    // came first. The second comparison covers a run in which nothing came before it.
    EXPECT_TRUE(errors.ends_with("\nkovrel: unknown option '--bogus'\n" + std::string(kovrel::program_usage)) ||
                errors == "kovrel: unknown option '--bogus'\n" + std::string(kovrel::program_usage))
        << errors;
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

// The window as the program starts it with a file on its command line.
class OpenOnStartTest : public MainWindowTest {
protected:
    // With a valid pattern in place the window opens without a box and with Convert disabled. Any
    // box or enabled button seen later is therefore the work of the depth map.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        put_pattern(dotted_pattern(60, 40, 21));
        open_window();
    }

    // Opening must wait for the event loop: the call itself may not set the name yet, and
    // processEvents() then does the opening. stereo::bmp_name has to be empty beforehand, so a
    // test that calls this more than once must clear it in between.
    void start_with(const std::string& path)
    {
        kovrel::open_when_shown(*form, path);
        EXPECT_TRUE(stereo::bmp_name.empty()) << "opened before the event loop ran";
        QCoreApplication::processEvents();
    }
};

TEST_F(OpenOnStartTest, AGoodDepthMapIsNamedShownAndReadyToConvert)
{
    write_bytes(file("depth.bmp"), sample_depth_map());
    start_with(file("depth.bmp"));
    EXPECT_EQ(stereo::bmp_name, file("depth.bmp"));
    EXPECT_EQ(form->Label2->Caption(), file("depth.bmp"));
    EXPECT_EQ(form->Image3->Picture().Bitmap().Width(), 640);
    EXPECT_EQ(form->Image3->Picture().Bitmap().Height(), 480);
    EXPECT_TRUE(form->Button1->Enabled());
    EXPECT_TRUE(answers.boxes().empty());

    // A full conversion shows that the file opened at the start is usable, not just displayed. The
    // reference is made from the same pattern, drawn again with seed 21.
    click_convert();
    EXPECT_EQ(output(), reference_output(tile_for(dotted_pattern(60, 40, 21)), file("depth.bmp")));
}

TEST_F(OpenOnStartTest, AMissingOrMalformedDepthMapGivesOneBoxAndTheWindowCarriesOn)
{
    write_text(file("words.bmp"), "no picture at all");
    // This one begins with the right signature but ends after four bytes, so it fails as a short
    // read, while words.bmp is turned down for its content.
    write_bytes(file("short.bmp"), {'B', 'M', 0x36, 0x04});
    const struct {
        std::string name;
        std::string text;
    } cases[] = {
        {"missing.bmp", "Cannot open file " + file("missing.bmp") + "."},
        {"words.bmp", "Bitmap image is not valid."},
        {"short.bmp", "Stream read error."},
    };
    // The list of boxes grows over the whole test. Counting along with it proves that each file
    // adds exactly one box.
    std::size_t boxes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer must be lined up before start_with(), because the box appears inside its
        // processEvents() call.
        answers.acknowledge_box();
        // Clearing the name satisfies the check in start_with() and shows that the name found
        // afterwards was set by this round.
        stereo::bmp_name.clear();
        start_with(file(c.name));
        ASSERT_EQ(answers.boxes().size(), ++boxes);
        EXPECT_EQ(answers.boxes().back().text.toStdString(), c.text);
        EXPECT_EQ(answers.boxes().back().icon, QMessageBox::Critical);
        // As after the dialog: the name is taken, the preview and Convert
        // stay as they were.
        EXPECT_EQ(stereo::bmp_name, file(c.name));
        EXPECT_EQ(form->Label2->Caption(), file(c.name));
        EXPECT_TRUE(form->Image3->Picture().Bitmap().Empty());
        EXPECT_FALSE(form->Button1->Enabled());
    }

    // The window still takes its commands.
    write_bytes(file("depth.bmp"), sample_depth_map());
    open_depth_map(file("depth.bmp"));
    EXPECT_TRUE(form->Button1->Enabled());
    EXPECT_EQ(form->Image3->Picture().Bitmap().Width(), 640);
}

TEST_F(OpenOnStartTest, NothingOpensWhenTheWindowIsGoneFirst)
{
    write_bytes(file("depth.bmp"), sample_depth_map());
    kovrel::open_when_shown(*form, file("depth.bmp"));
    // The form is destroyed between the request and the event loop's turn. The pending opening
    // must then be dropped without touching the form or setting the name.
    form.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(stereo::bmp_name.empty());
}

// A file that cannot be opened reads as empty. Comparing two results therefore means something
// only when the expected file is known to exist, as the samples written by SetUp() do.
QByteArray contents(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class UserFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(samples));
        write_picture((samples + "/vzor.bmp").toStdString(), dotted_pattern(60, 40, 31));
        write_bytes((samples + "/torus.bmp").toStdString(), sample_depth_map());
    }

    // Must stay the first member: samples and folder are built from it, and members are
    // initialised in the order of their declaration.
    testing_support::QtTempFolder dir;
    const QString samples = dir.filePath("share/kovrel");
    // Neither level of this path exists after SetUp(), so filling the folder has to make the
    // parent too. The accented letter also takes a name outside ASCII through the file calls.
    const QString folder = dir.filePath("Obrázky/Kovrel");
};

TEST_F(UserFolderTest, TheFirstUseMakesTheFolderWithCopiesOfTheSamples)
{
    ASSERT_TRUE(kovrel::fill_user_folder(folder, samples));
    for (const char* name : {"vzor.bmp", "torus.bmp"})
        EXPECT_EQ(contents(folder + "/" + name), contents(samples + "/" + name)) << name;
}

TEST_F(UserFolderTest, FilesAlreadyThereStayAsTheyAreAndMissingOnesComeBack)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    write_text((folder + "/vzor.bmp").toStdString(), "the user's own");
    // A link to nothing occupies the name although an ordinary existence test follows it and
    // reports no file. It must count as already there.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere.bmp"), folder + "/torus.bmp"));  // dangling
    ASSERT_TRUE(kovrel::fill_user_folder(folder, samples));
    EXPECT_EQ(contents(folder + "/vzor.bmp"), "the user's own");
    // Writing through the link would have created its target, so the target's absence shows that
    // the link was left alone.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere.bmp")));

    // This removes the link itself. With the name free, the next call copies the sample back and
    // still leaves the user's own pattern untouched.
    QFile::remove(folder + "/torus.bmp");
    ASSERT_TRUE(kovrel::fill_user_folder(folder, samples));
    EXPECT_EQ(contents(folder + "/torus.bmp"), contents(samples + "/torus.bmp"));
    EXPECT_EQ(contents(folder + "/vzor.bmp"), "the user's own");
}

TEST_F(UserFolderTest, AFolderThatCannotBeMadeIsSaidSo)
{
    // A plain file takes the name of the parent folder, so no folder can be made beneath it. This
    // fails for any user, unlike a test that relies on permissions.
    write_text(dir.filePath("Obrázky").toStdString(), "a file where the folder would go");
    EXPECT_FALSE(kovrel::fill_user_folder(folder, samples));
}

TEST_F(UserFolderTest, WithoutInstalledSamplesTheFolderIsStillMade)
{
    // True means here that the folder is ready for use, not that any sample was copied into it.
    ASSERT_TRUE(kovrel::fill_user_folder(folder, QString()));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder + "/vzor.bmp"));
}

} // namespace
