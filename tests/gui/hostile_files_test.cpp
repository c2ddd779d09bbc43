// The window's open and save commands given what a hostile user would give
// them: devices, pipes, links, a full disk, a pattern with an endless tail,
// names beyond ASCII. The picture files behave here as in the converter.
#include "full_disk.h"
#include "main_window_fixture.h"

#include "picture/bmp_reader.h"
#include "picture/bmp_writer.h"

#include <QMessageBox>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using testing_support::read_bytes;

// Uses lstat, not stat, so a link is reported as a link and not as whatever it leads to. The word
// struct is needed because a function of the same name hides the type.
struct stat status_of(const std::string& path)
{
    // Zeroed first, so a path that cannot be read yields mode 0, which passes none of the file
    // type checks.
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

class HostileFilesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The order matters: the base enters the fresh folder, the pattern must lie there before
        // the window starts and loads it, and Convert needs the depth map open.
        MainWindowTest::SetUp();
        put_pattern(pattern);
        open_window();
        testing_support::write_bytes(file("depth.bmp"), testing_support::sample_depth_map());
        open_depth_map(file("depth.bmp"));
        click_convert();
        // The tests compare saved files with output(), so an empty one would make their
        // comparisons worthless.
        ASSERT_FALSE(output().empty());
    }

    // The box's text for an error, or "" when none came. Over anything
    // already there the save asks first, and is told Yes.
    std::string saved_as(const std::string& typed, bool expect_box)
    {
        std::error_code unknown;
        // Looks at the link itself, so a loop of links counts as present and gets its Yes, where
        // following it would fail. The error code keeps a failed lookup from throwing.
        const bool asks = fs::exists(fs::symlink_status(file(typed + ".bmp"), unknown));
        if (asks)
            answers.answer_box(QMessageBox::Yes);
        if (expect_box)
            answers.acknowledge_box();
        // Leaves the overwrite question out of the count. With no box so far and an existing
        // target this is 1: the question alone makes 1 and gives "", while an error after it makes
        // 2 and its text is returned.
        const std::size_t boxes = answers.boxes().size() + (asks ? 1 : 0);
        save_as(file(typed));
        return answers.boxes().size() > boxes ? answers.boxes().back().text.toStdString() : "";
    }

    const picture::Raster pattern = testing_support::dotted_pattern(60, 40, 71);
};

TEST_F(HostileFilesTest, SavingIntoOddTargetsReplacesOnlyWhatItShould)
{
    // The cases share one window and one folder and run in order, so each uses a file name of its
    // own. An empty box means that the save must succeed.
    const struct {
        std::string what;
        std::function<void()> prepare;  // makes the target; typed name is the case's, ".bmp" appended
        std::string typed;
        std::string box;  // with FOLDER/ for the folder
        std::function<void()> check;
    } cases[] = {
        {"a device node stays a device",
         [&] { ::mknod(file("dev.bmp").c_str(), S_IFCHR | 0666, makedev(1, 3)); }, "dev", "",
         [&] {
             if (fs::exists(file("dev.bmp"))) {
                 EXPECT_TRUE(S_ISCHR(status_of(file("dev.bmp")).st_mode));
             }
         }},
        {"a link saves where it leads and stays a link",
         [&] {
             // The link is relative, so it leads to this file in the same folder. The old text is
             // no picture, so decoding it later proves that the save went through the link.
             testing_support::write_text(file("real.bmp"), "old");
             fs::create_symlink("real.bmp", file("link.bmp"));
         },
         "link", "",
         [&] {
             EXPECT_TRUE(fs::is_symlink(file("link.bmp")));
             EXPECT_EQ(picture::decode_bmp(read_bytes(file("real.bmp"))), output());
         }},
        {"a loop of links is not replaced", [&] { fs::create_symlink("loop.bmp", file("loop.bmp")); }, "loop",
         "Cannot create file FOLDER/loop.bmp.", [&] { EXPECT_TRUE(fs::is_symlink(file("loop.bmp"))); }},
        {"a replaced file keeps its owner, group and mode",
         [&] {
             testing_support::write_text(file("mine.bmp"), "old");
             ::chmod(file("mine.bmp").c_str(), 0604);
             // Only root may give a file away, so other users skip the chown and the file stays
             // their own.
             if (::geteuid() == 0 && ::chown(file("mine.bmp").c_str(), 65534, 65534) != 0)
                 ADD_FAILURE() << "cannot hand the file to nobody";
         },
         "mine", "",
         [&] {
             const struct stat status = status_of(file("mine.bmp"));
             // The mask drops the file type bits: a regular file's 0100604 becomes 0604.
             EXPECT_EQ(status.st_mode & 07777, 0604u);
             EXPECT_EQ(status.st_uid, ::geteuid() == 0 ? 65534u : ::geteuid());
             EXPECT_EQ(picture::decode_bmp(read_bytes(file("mine.bmp"))), output());
         }},
        {"a name beyond ASCII reaches the file system as typed", [] {}, "obrázek", "",
         [&] { EXPECT_EQ(picture::decode_bmp(read_bytes(file("obr\xc3\xa1zek.bmp"))), output()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        std::string box = c.box;
        // The message holds the full path, known only at run time, so the 7 characters of FOLDER/
        // give way to the temporary folder's path.
        if (const auto at = box.find("FOLDER/"); at != std::string::npos)
            box.replace(at, 7, dir.path().string() + "/");
        EXPECT_EQ(saved_as(c.typed, !box.empty()), box);
        c.check();
    }
    // No entry with this mark may stay behind, neither after the saves that worked nor after the
    // refused one.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".kovrel-"), std::string::npos) << entry.path();
}

TEST_F(HostileFilesTest, SavingIntoANamedPipeFeedsItsReader)
{
    ASSERT_EQ(::mkfifo(file("pipe.bmp").c_str(), 0600), 0);
    Bytes received;
    // Opening a pipe waits for its other end, so reading needs a thread of its own; on one thread
    // the save and the read would wait for each other forever.
    std::thread reader([&] { received = read_bytes(file("pipe.bmp")); });
    EXPECT_EQ(saved_as("pipe", false), "");
    // The reader finishes when the save closes its end. Only after the join may this thread look
    // at received.
    reader.join();
    EXPECT_EQ(received, picture::encode_bmp(output()));
    EXPECT_TRUE(S_ISFIFO(status_of(file("pipe.bmp")).st_mode));
}

TEST_F(HostileFilesTest, SavingOnAFullDiskKeepsTheOldFile)
{
    testing_support::write_text(file("kept.bmp"), "old picture");
    // Writing past the file size limit raises this signal, which by default ends the process.
    // Ignored, it lets the write fail with an error that the save can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    std::string box;
    {
        // Limited to the save by its block, so it is gone before the signal's old handling returns
        // and the checks read the file.
        testing_support::FullDisk full(4096);
        box = saved_as("kept", true);
    }
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(box, "Stream write error.");
    // The user said Yes to replacing, yet a save that fails must leave every old byte in place.
    EXPECT_EQ(read_bytes(file("kept.bmp")), (Bytes{'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}));
}

TEST_F(HostileFilesTest, OpeningOddPatterns)
{
    // An endless device: refused at once, the view keeps its pattern.
    answers.acknowledge_box();
    open_pattern("/dev/zero");
    // Stops here when no box came, since back() on an empty list is undefined.
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(answers.boxes().back().text, "Bitmap image is not valid.");
    EXPECT_EQ(form->Image1->Picture().Bitmap().raster(), pattern);

    // A valid pattern with a sparse 16 GiB tail loads like the pattern alone.
    const picture::Raster other = testing_support::dotted_pattern(60, 40, 72);
    testing_support::write_picture(file("big.bmp"), other);
    // Growing a file this way adds zeros without filling the disk. The shift gives 17179869184
    // bytes, too many for a 32-bit int, hence the wide type.
    fs::resize_file(file("big.bmp"), std::uintmax_t{16} << 30);
    open_pattern(file("big.bmp"));
    EXPECT_EQ(form->Image1->Picture().Bitmap().raster(), other);

    // A named pipe loads as its writer fills it.
    const picture::Raster third = testing_support::dotted_pattern(30, 20, 73);
    ASSERT_EQ(::mkfifo(file("pattern.fifo").c_str(), 0600), 0);
    // Written from a second thread because opening either end of the pipe waits for the other.
    std::thread writer([&] { testing_support::write_bytes(file("pattern.fifo"), picture::encode_bmp(third)); });
    open_pattern(file("pattern.fifo"));
    writer.join();
    EXPECT_EQ(form->Image1->Picture().Bitmap().raster(), third);

    // A name beyond ASCII, found and missing: the box shows it as typed.
    testing_support::write_picture(file("vzor \xc4\x8d\xc3\xad.bmp"), other);
    open_pattern(file("vzor čí.bmp"));
    EXPECT_EQ(form->Image1->Picture().Bitmap().raster(), other);
    // Still the one box from the endless device: the three loads since then raised none.
    EXPECT_EQ(answers.boxes().size(), 1u);
    answers.acknowledge_box();
    open_pattern(file("chybějící.bmp"));
    ASSERT_EQ(answers.boxes().size(), 2u);
    EXPECT_EQ(answers.boxes().back().text, QString::fromStdString("Cannot open file " + file("chybějící.bmp") + "."));
}

} // namespace
