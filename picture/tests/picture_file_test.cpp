// Picture files by name: opening, reading only what a picture needs, saving
// without losing anything, and what other readers make of the files.
#include "picture_files.h"

#include "full_disk.h"

#include "picture/bmp_reader.h"
#include "picture/bmp_writer.h"
#include "picture/errors.h"
#include "picture/input.h"
#include "picture/picture_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <unistd.h>

namespace picture::testing {
namespace {

using testing_support::gradient;

Bytes small_bmp(std::uint32_t colour)
{
    BmpFields f;
    f.pixels = stored_rows({{colour}}, 24);
    return bmp_bytes(f);
}

std::uint32_t u32_at(const Bytes& bytes, std::size_t at)
{
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | std::uint32_t{bytes.at(at + 3)} << 24;
}

std::uint32_t u16_at(const Bytes& bytes, std::size_t at)
{
    return bytes.at(at) | bytes.at(at + 1) << 8;
}

struct stat status_of(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Runs the action in a child process and gives the error message it ended
// with; prepare runs in the child first (limits, another user).
std::string in_child(const std::function<void()>& prepare, const std::function<void()>& action)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return "(no pipe)";
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        prepare();
        const std::string message = error_of(action);
        const auto written = write(pipe_ends[1], message.data(), message.size());
        _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    close(pipe_ends[1]);
    std::string message;
    char buffer[256];
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(got));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return message;
}

std::string save_with_file_size_limit(const Raster& picture, const std::string& file_path, std::size_t limit)
{
    std::optional<testing_support::FullDisk> full;
    return in_child(
        [&] {
            full.emplace(limit);
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of ending the process
        },
        [&] { save_bmp_file(file_path, picture); });
}

class PictureFileTest : public PictureFilesTest {};

// ---------------------------------------------------------------------------
// Loading.

TEST_F(PictureFileTest, WhatCannotBeOpenedIsNamedAsGiven)
{
    for (const std::string& name : {std::string("no-such-folder/vzor.bmp"), path("missing.bmp"), path("")})
        EXPECT_EQ(error_of([&] { load_bmp_file(name); }), "Cannot open file " + name);
    EXPECT_TRUE(folder_entries().empty());
}

TEST_F(PictureFileTest, DevicesAndProcessFilesAreReadAsFarAsThePictureGoes)
{
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"/dev/zero", "Bitmap image is not valid"},   // endless, and no signature
        {"/dev/null", "(no error)"},                  // no bytes: the empty picture
        {"/proc/self/mem", "Stream read error"},      // opens, but its first page is not mapped
        {"/proc/self/status", "Bitmap image is not valid"},  // calls itself empty, is not
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of([&] { load_bmp_file(c.name); }), c.message) << c.name;
}

TEST_F(PictureFileTest, ZeroLengthFileGivesTheEmptyPicture)
{
    EXPECT_FALSE(load_bmp_file(write_file("one.bmp", small_bmp(0x123456))).empty());
    const Raster empty = load_bmp_file(write_file("empty.bmp", {}));
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.width(), 0);
}

TEST_F(PictureFileTest, NamesAreBytesNotText)
{
    // Latin-1 é and è: no valid UTF-8, but good file names.
    const std::string pattern = write_file("vzor\xe9.bmp", encode_bmp(gradient(3, 2)));
    EXPECT_EQ(load_bmp_file(pattern), gradient(3, 2));
    const std::string output = path("out\xe8.bmp");
    save_bmp_file(output, gradient(4, 4));
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"out\xe8.bmp", "vzor\xe9.bmp"}));
    EXPECT_EQ(error_of([&] { load_bmp_file(path("chyb\xed.bmp")); }), "Cannot open file " + path("chyb\xed.bmp"));
}

TEST_F(PictureFileTest, LongSparseTailIsNeverRead)
{
    const Raster picture = gradient(60, 40);
    const std::string file_path = write_file("big.bmp", encode_bmp(picture));
    ASSERT_EQ(truncate(file_path.c_str(), off_t{16} << 30), 0);  // 16 GiB, nearly all of it a hole
    EXPECT_EQ(load_bmp_file(file_path), picture);
}

// A pipe that holds the picture and more, and whose writer never closes it:
// the load returns once it has the picture, and leaves the rest unread.
TEST_F(PictureFileTest, PipeIsReadExactlyAsFarAsThePicture)
{
    for (const int bits : {24, 32}) {
        const Raster picture = gradient(60, 40);
        Bytes file = bits == 32 ? encode_bmp(picture) : [&] {
            BmpFields f;
            f.width = 60;
            f.height = 40;
            f.bits_per_pixel = 24;
            PixelRows rows = pixel_rows(picture);
            std::reverse(rows.begin(), rows.end());  // bottom row first
            for (auto& row : rows)
                for (auto& pixel : row)
                    pixel &= 0xFFFFFF;
            f.pixels = stored_rows(rows, 24);
            return bmp_bytes(f);
        }();
        const std::size_t extra = 3000;
        file.insert(file.end(), extra, 0xAB);

        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(write(ends[1], file.data(), file.size()), static_cast<ssize_t>(file.size()));
        EXPECT_EQ(load_bmp_file("/dev/fd/" + std::to_string(ends[0])), picture) << bits;
        int unread = 0;
        ASSERT_EQ(ioctl(ends[0], FIONREAD, &unread), 0);
        EXPECT_EQ(unread, static_cast<int>(extra)) << bits;
        close(ends[0]);
        close(ends[1]);
    }
}

TEST_F(PictureFileTest, NamedPipeLoadsAsItsWriterFillsIt)
{
    const std::string fifo = path("pattern.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Bytes file = encode_bmp(gradient(7, 5));
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        for (std::size_t at = 0; at < file.size(); at += 10)  // in small pieces
            EXPECT_GT(write(fd, file.data() + at, std::min<std::size_t>(10, file.size() - at)), 0);
        close(fd);
    });
    EXPECT_EQ(load_bmp_file(fifo), gradient(7, 5));
    writer.join();
}

TEST_F(PictureFileTest, FileEndingEarlyKeepsItsMessage)
{
    const Bytes whole = encode_bmp(gradient(60, 40));
    for (const std::size_t size : {std::size_t{1}, std::size_t{20}, std::size_t{54}, whole.size() - 1}) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(error_of([&] { load_bmp_file(write_file("cut.bmp", cut)); }), "Stream read error") << size;
        // The same through a pipe, whose length is not known beforehand.
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(write(ends[1], cut.data(), cut.size()), static_cast<ssize_t>(cut.size()));
        close(ends[1]);
        EXPECT_EQ(error_of([&] { load_bmp_file("/dev/fd/" + std::to_string(ends[0])); }), "Stream read error")
            << size;
        close(ends[0]);
    }
}

// ---------------------------------------------------------------------------
// What is written.

TEST_F(PictureFileTest, SaveRoundTripsPixelForPixel)
{
    const std::string file_path = path("out.bmp");
    save_bmp_file(file_path, gradient(7, 5));
    EXPECT_EQ(load_bmp_file(file_path), gradient(7, 5));
    EXPECT_EQ(read_file(file_path), encode_bmp(gradient(7, 5)));
}

TEST_F(PictureFileTest, SavedFileIsAPlainThirtyTwoBitBitmap)
{
    const std::string file_path = path("out.bmp");
    save_bmp_file(file_path, picture_of({{0x010203, 0x040506, 0x070809}, {0x0A0B0C, 0x0D0E0F, 0x101112}}));
    const Bytes bytes = read_file(file_path);
    ASSERT_EQ(bytes.size(), 54u + 3 * 2 * 4);

    EXPECT_EQ(u16_at(bytes, 0), 0x4D42u);           // "BM"
    EXPECT_EQ(u32_at(bytes, 2), bytes.size());      // file size
    EXPECT_EQ(u32_at(bytes, 10), 54u);              // pixel offset
    EXPECT_EQ(u32_at(bytes, 14), 40u);              // info header
    EXPECT_EQ(u32_at(bytes, 18), 3u);               // width
    EXPECT_EQ(u32_at(bytes, 22), 2u);               // height, positive: bottom row first
    EXPECT_EQ(u16_at(bytes, 26), 1u);               // planes
    EXPECT_EQ(u16_at(bytes, 28), 32u);              // bits per pixel
    EXPECT_EQ(u32_at(bytes, 30), 0u);               // no compression
    EXPECT_EQ(u32_at(bytes, 34), 24u);              // image size
    EXPECT_EQ(u32_at(bytes, 38), 2835u);            // 72 dots per inch
    EXPECT_EQ(u32_at(bytes, 42), 2835u);
    EXPECT_EQ(u32_at(bytes, 46), 0u);               // no palette
    // The bottom row's first pixel: blue, green, red, and an opaque fourth byte.
    EXPECT_EQ((Bytes{bytes.begin() + 54, bytes.begin() + 58}), (Bytes{0x0C, 0x0B, 0x0A, 0xFF}));
    EXPECT_EQ((Bytes{bytes.end() - 4, bytes.end()}), (Bytes{0x09, 0x08, 0x07, 0xFF}));
}

// ImageMagick, another reader altogether, makes the same pixels of the file.
TEST_F(PictureFileTest, ImageMagickReadsTheSavedFile)
{
    if (!testing_support::have_imagemagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    const std::string bmp = path("out.bmp");
    save_bmp_file(bmp, gradient(9, 4));
    EXPECT_EQ(testing_support::read_with_imagemagick(bmp), gradient(9, 4));
}

TEST_F(PictureFileTest, EmptyPictureSavesAsAZeroLengthFile)
{
    const std::string file_path = write_file("out.bmp", small_bmp(0x123456));
    save_bmp_file(file_path, Raster());
    EXPECT_TRUE(read_file(file_path).empty());
    EXPECT_TRUE(load_bmp_file(file_path).empty());
}

// ---------------------------------------------------------------------------
// Where a save goes, and what it leaves.

TEST_F(PictureFileTest, NewFileGetsTheUsualModeAndNoTemporaryFileStays)
{
    const mode_t old_mask = umask(022);
    save_bmp_file(path("new.bmp"), gradient(2, 2));
    umask(old_mask);
    EXPECT_EQ(status_of(path("new.bmp")).st_mode & 07777, 0644u);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"new.bmp"});
}

TEST_F(PictureFileTest, ReplacedFileKeepsItsModeOwnerAndGroup)
{
    const std::string file_path = write_file("mine.bmp", small_bmp(0x123456));
    ASSERT_EQ(chmod(file_path.c_str(), 0640), 0);
    // As root, the file can belong to someone else; otherwise it stays ours.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(file_path.c_str(), 65534, 65534), 0);
    }
    const struct stat before = status_of(file_path);

    save_bmp_file(file_path, gradient(4, 3));
    const struct stat after = status_of(file_path);
    EXPECT_EQ(load_bmp_file(file_path), gradient(4, 3));
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file, renamed into place
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"mine.bmp"});
}

// A user who may write a file but not give a new one its owner: the file is
// rewritten where it is and stays whose it was.
TEST_F(PictureFileTest, FileThatCannotChangeHandsIsRewrittenInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    constexpr uid_t nobody = 65534;
    constexpr gid_t nogroup = 65534;
    ASSERT_EQ(chmod(folder_.path().c_str(), 0777), 0);
    const std::string file_path = write_file("shared.bmp", encode_bmp(gradient(50, 50)));
    ASSERT_EQ(chown(file_path.c_str(), 0, nogroup), 0);
    ASSERT_EQ(chmod(file_path.c_str(), 0664), 0);
    const struct stat before = status_of(file_path);

    const auto as_nobody = [&] {
        if (setgid(nogroup) != 0 || setuid(nobody) != 0)
            _exit(3);
    };
    EXPECT_EQ(in_child(as_nobody, [&] { save_bmp_file(file_path, gradient(4, 3)); }), "(no error)");
    const struct stat after = status_of(file_path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, nogroup);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(read_file(file_path), encode_bmp(gradient(4, 3)));  // shorter than before: cut to size
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"shared.bmp"});
}

TEST_F(PictureFileTest, LinksSaveToWhereTheyLeadAndStay)
{
    const std::string target = write_file("target.bmp", small_bmp(0x123456));
    ASSERT_EQ(symlink("target.bmp", path("link.bmp").c_str()), 0);
    ASSERT_EQ(symlink("link.bmp", path("link-to-link.bmp").c_str()), 0);
    ASSERT_EQ(symlink("later.bmp", path("dangling.bmp").c_str()), 0);

    save_bmp_file(path("link-to-link.bmp"), gradient(3, 3));
    EXPECT_EQ(load_bmp_file(target), gradient(3, 3));
    save_bmp_file(path("dangling.bmp"), gradient(2, 5));
    EXPECT_EQ(load_bmp_file(path("later.bmp")), gradient(2, 5));

    for (const char* link : {"link.bmp", "link-to-link.bmp", "dangling.bmp"})
        EXPECT_TRUE(S_ISLNK(status_of(path(link)).st_mode)) << link;
    EXPECT_EQ(folder_entries(),
              (std::vector<std::string>{"dangling.bmp", "later.bmp", "link-to-link.bmp", "link.bmp", "target.bmp"}));
}

TEST_F(PictureFileTest, WhatCannotBeCreatedChangesNothing)
{
    ASSERT_EQ(symlink("loop.bmp", path("loop.bmp").c_str()), 0);
    ASSERT_EQ(symlink("b.bmp", path("a.bmp").c_str()), 0);
    ASSERT_EQ(symlink("a.bmp", path("b.bmp").c_str()), 0);
    ASSERT_EQ(mkdir(path("folder.bmp").c_str(), 0755), 0);
    const std::string plain = write_file("plain.bmp", small_bmp(0x123456));
    const std::vector<std::string> entries = folder_entries();
    for (const std::string& name : {path("loop.bmp"), path("a.bmp"), path("missing/out.bmp"), path("folder.bmp"),
                                    path("plain.bmp/out.bmp")}) {
        EXPECT_EQ(error_of([&] { save_bmp_file(name, gradient(2, 2)); }), "Cannot create file " + name);
        EXPECT_TRUE(S_ISLNK(status_of(path("loop.bmp")).st_mode));
        EXPECT_EQ(folder_entries(), entries) << name;
    }
    EXPECT_EQ(read_file(plain), small_bmp(0x123456));
}

TEST_F(PictureFileTest, DevicesAndPipesAreWrittenIntoNeverReplaced)
{
    // A device of our own rather than the system's: the null device's
    // numbers, made where the test may make them.
    const std::string null_device = path("null");
    const bool have_device = mknod(null_device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (have_device) {
        save_bmp_file(null_device, gradient(20, 20));
        EXPECT_TRUE(S_ISCHR(status_of(null_device).st_mode));
    }
    save_bmp_file("/dev/null", gradient(20, 20));
    EXPECT_TRUE(S_ISCHR(status_of("/dev/null").st_mode));

    const std::string fifo = path("out.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Bytes received;
    std::thread reader([&] { received = read_file(fifo); });
    save_bmp_file(fifo, gradient(30, 30));
    reader.join();
    EXPECT_EQ(received, encode_bmp(gradient(30, 30)));
    EXPECT_TRUE(S_ISFIFO(status_of(fifo).st_mode));
    EXPECT_EQ(folder_entries().size(), have_device ? 2u : 1u);
}

TEST_F(PictureFileTest, FullDeviceIsAStreamWriteError)
{
    EXPECT_EQ(error_of([] { save_bmp_file("/dev/full", gradient(2, 2)); }), "Stream write error");
}

TEST_F(PictureFileTest, SaveFailingPartWayKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const struct {
        int side;
        std::size_t limit;
    } cases[] = {
        {200, 16 * 1024},  // 160 kB: a write fails part way
        {8, 100},          // 310 bytes: the one write there is fails
    };
    const Bytes old = small_bmp(0x123456);
    for (const auto& c : cases) {
        const std::string file_path = write_file("out.bmp", old);
        EXPECT_EQ(save_with_file_size_limit(gradient(c.side, c.side), file_path, c.limit), "Stream write error")
            << c.side;
        EXPECT_EQ(read_file(file_path), old) << c.side;
        EXPECT_EQ(folder_entries(), std::vector<std::string>{"out.bmp"}) << c.side;
        // A new file is not left half-written either.
        EXPECT_EQ(save_with_file_size_limit(gradient(c.side, c.side), path("new.bmp"), c.limit), "Stream write error");
        EXPECT_EQ(folder_entries(), std::vector<std::string>{"out.bmp"}) << c.side;
    }
}

// A file saved as its bytes come: written in pieces, a header written over
// at the end, whole once committed and through the same care as a save.
void stream_into(StreamedSave& save, const Bytes& bytes)
{
    const std::size_t half = bytes.size() / 2;
    save.append(std::span(bytes).first(half));
    save.append(std::span(bytes).subspan(half));
    save.overwrite(0, std::span(bytes).first(2));  // what a format fills in at the end
    save.commit();
}

TEST_F(PictureFileTest, AStreamedSaveIsAsSafeAsASave)
{
    const Bytes bytes = encode_bmp(gradient(40, 30));
    // A new file, a replaced one (a new file renamed over it, keeping its
    // mode), one through a link, and a pipe, which is written into.
    stream_into(*std::make_unique<StreamedSave>(path("new.bmp")), bytes);
    EXPECT_EQ(read_file(path("new.bmp")), bytes);
    const std::string replaced = write_file("old.bmp", small_bmp(0x123456));
    ASSERT_EQ(chmod(replaced.c_str(), 0640), 0);
    const struct stat before = status_of(replaced);
    stream_into(*std::make_unique<StreamedSave>(replaced), bytes);
    EXPECT_EQ(read_file(replaced), bytes);
    EXPECT_EQ(status_of(replaced).st_mode, before.st_mode);
    EXPECT_NE(status_of(replaced).st_ino, before.st_ino);
    ASSERT_EQ(symlink("old.bmp", path("link.bmp").c_str()), 0);
    stream_into(*std::make_unique<StreamedSave>(path("link.bmp")), small_bmp(0xABCDEF));
    EXPECT_EQ(read_file(replaced), small_bmp(0xABCDEF));
    EXPECT_TRUE(S_ISLNK(status_of(path("link.bmp")).st_mode));
    const std::string fifo = path("out.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Bytes received;
    std::thread reader([&] { received = read_file(fifo); });
    stream_into(*std::make_unique<StreamedSave>(fifo), bytes);
    reader.join();
    EXPECT_EQ(received, bytes);
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"link.bmp", "new.bmp", "old.bmp", "out.fifo"}));

    // Bytes appended but never committed, an overwrite past the end, a
    // folder that is not there: the old file stays, no temporary file.
    {
        StreamedSave dropped(replaced);
        dropped.append(bytes);
        EXPECT_EQ(folder_entries().size(), 5u);  // the temporary file, while it is written
        EXPECT_EQ(error_of([&] { dropped.overwrite(bytes.size() - 1, std::span(bytes).first(2)); }),
                  "Stream write error");
    }
    EXPECT_EQ(read_file(replaced), small_bmp(0xABCDEF));
    EXPECT_EQ(folder_entries().size(), 4u);
    EXPECT_EQ(error_of([&] { StreamedSave nowhere(path("missing/out.bmp")); }),
              "Cannot create file " + path("missing/out.bmp"));
    // A write failing part way (the file-size limit), and a full device.
    EXPECT_EQ(in_child(
                  [] {
                      static std::optional<testing_support::FullDisk> full;
                      full.emplace(16 * 1024);
                      std::signal(SIGXFSZ, SIG_IGN);
                  },
                  [&] {
                      StreamedSave save(replaced);
                      save.append(encode_bmp(gradient(200, 200)));
                  }),
              "Stream write error");
    EXPECT_EQ(read_file(replaced), small_bmp(0xABCDEF));
    EXPECT_EQ(folder_entries().size(), 4u);
    EXPECT_EQ(error_of([&] { stream_into(*std::make_unique<StreamedSave>("/dev/full"), bytes); }), "Stream write error");
}

// As a save does, a streamed save of a file that a replacement could not
// give back to its owner rewrites it in place, once all of it is there.
TEST_F(PictureFileTest, AStreamedFileThatCannotChangeHandsIsRewrittenInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ASSERT_EQ(chmod(folder_.path().c_str(), 0777), 0);
    const std::string file_path = write_file("shared.bmp", encode_bmp(gradient(50, 50)));
    ASSERT_EQ(chown(file_path.c_str(), 0, 65534), 0);
    ASSERT_EQ(chmod(file_path.c_str(), 0664), 0);
    const struct stat before = status_of(file_path);
    const auto as_nobody = [] {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
    };
    const Bytes bytes = encode_bmp(gradient(4, 3));
    EXPECT_EQ(in_child(as_nobody, [&] { stream_into(*std::make_unique<StreamedSave>(file_path), bytes); }),
              "(no error)");
    EXPECT_EQ(status_of(file_path).st_ino, before.st_ino);
    EXPECT_EQ(status_of(file_path).st_uid, 0u);
    EXPECT_EQ(read_file(file_path), bytes);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"shared.bmp"});
}

TEST_F(PictureFileTest, SaveWithinTheFileSizeLimitSucceeds)
{
    // The same child process as above, with room enough: the limit is what failed.
    const std::string file_path = write_file("out.bmp", small_bmp(0x123456));
    EXPECT_EQ(save_with_file_size_limit(gradient(200, 200), file_path, 1024 * 1024), "(no error)");
    EXPECT_EQ(read_file(file_path).size(), 54u + 200 * 200 * 4);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"out.bmp"});
}

} // namespace
} // namespace picture::testing
