// The one owner of a descriptor, the read loop, the parts of a path and the
// standard streams a program may be started without.
#include "rtl/file_descriptor.h"
#include "rtl/paths.h"
#include "rtl/standard_streams.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The system refuses F_GETFD for a number that is not open. A later open may take the number
// again, so ask before opening anything else.
bool is_open_descriptor(int fd)
{
    return ::fcntl(fd, F_GETFD) >= 0;
}

TEST(FileDescriptor, ClosesWhatItOwnsOnceAndKeepsErrno)
{
    testing_support::TempFolder folder;
    const std::string path = folder.write("f", {'a', 'b', 'c'});
    int fd = -1;
    {
        rtl::FileDescriptor owner = rtl::open_file(path, O_RDONLY);
        ASSERT_TRUE(owner.is_open());
        fd = owner.get();
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        rtl::FileDescriptor moved(std::move(owner));
        EXPECT_FALSE(owner.is_open());
        EXPECT_EQ(moved.get(), fd);
        // Set last in the block, so that only the destructors run between here and the check:
        // moved closes the file, and owner, emptied by the move, closes nothing.
        errno = ENOSPC;
    }
    EXPECT_EQ(errno, ENOSPC);  // the closing left it
    EXPECT_FALSE(is_open_descriptor(fd));

    rtl::FileDescriptor first = rtl::open_file(path, O_RDONLY);
    rtl::FileDescriptor second = rtl::open_file(path, O_RDONLY);
    const int replaced = first.get();
    first = std::move(second);
    EXPECT_FALSE(is_open_descriptor(replaced));
    EXPECT_TRUE(first.is_open());
    const int released = first.release();
    EXPECT_FALSE(first.is_open());
    EXPECT_TRUE(is_open_descriptor(released));
    ::close(released);

    rtl::FileDescriptor closing = rtl::open_file(path, O_RDONLY);
    EXPECT_EQ(closing.close(), 0);
    EXPECT_FALSE(closing.is_open());
    // 1000 is taken to be a number this process does not have open, so the system's refusal comes
    // back as the result.
    EXPECT_EQ(rtl::FileDescriptor(1000).close(), EBADF);
}

TEST(FileDescriptor, AFailedOpenSaysWhyInErrno)
{
    const rtl::FileDescriptor missing = rtl::open_file("/nonexistent/kovrel", O_RDONLY);
    EXPECT_FALSE(missing.is_open());
    EXPECT_EQ(errno, ENOENT);
}

TEST(ReadFully, GoesOnAfterShortReadsUntilTheEnd)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const rtl::FileDescriptor reader(ends[0]);
    // The bytes come in three writes, the pipe gives them in pieces.
    std::thread writer([fd = ends[1]] {
        for (const char* piece : {"abc", "de", "fgh"}) {
            ::write(fd, piece, std::char_traits<char>::length(piece));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(fd);
    });
    // Six of the eight bytes fit: with the pieces arriving singly the count goes 3, 5, 6, and "gh"
    // waits in the pipe for the second call.
    char buffer[6];
    rtl::ReadResult got = rtl::read_fully(reader.get(), buffer, sizeof buffer);
    EXPECT_EQ(got.count, 6u);
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    // Asks for six and gets two: the read loop stops at the end of the pipe, which comes once the
    // writer has closed its end; until then it would block.
    got = rtl::read_fully(reader.get(), buffer, sizeof buffer);
    writer.join();
    EXPECT_EQ(got.count, 2u);  // the end came first
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(std::string(buffer, 2), "gh");
}

TEST(ReadFully, AFailedReadGivesItsErrno)
{
    testing_support::TempFolder folder;
    // Opening a folder for reading works; it is the read that the system refuses.
    const rtl::FileDescriptor dir = rtl::open_file(folder.path().string(), O_RDONLY);
    char byte;
    const rtl::ReadResult got = rtl::read_fully(dir.get(), &byte, 1);
    EXPECT_EQ(got.count, 0u);
    EXPECT_EQ(got.error, EISDIR);
}

TEST(ReadFully, ASignalDoesNotCutTheReadShort)
{
    // A handler without SA_RESTART: the blocked read returns EINTR.
    struct sigaction action {};
    // It does nothing, but it must be there: the default action of SIGUSR1 would end the process.
    action.sa_handler = [](int) {};
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const rtl::FileDescriptor reader(ends[0]);
    const pthread_t reading = ::pthread_self();
    std::thread writer([&, fd = ends[1]] {
        // Gives the reading thread time to block in read, as a signal that comes sooner would
        // interrupt nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::pthread_kill(reading, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::write(fd, "xy", 2);
        ::close(fd);
    });
    char buffer[2];
    const rtl::ReadResult got = rtl::read_fully(reader.get(), buffer, sizeof buffer);
    writer.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(got.count, 2u);
}

TEST(Paths, FolderNameAndJoin)
{
    // Only the last slash is cut, so "a//b" keeps the other one in its folder, "a/". The last case
    // holds bytes that are not UTF-8 and must come through unchanged.
    const struct {
        std::string path, folder, name;
    } cases[]{
        {"a/b.bmp", "a", "b.bmp"},   {"b.bmp", ".", "b.bmp"},      {"/b.bmp", "/", "b.bmp"},
        {"/x/y/z", "/x/y", "z"},     {"a/", "a", ""},              {"a//b", "a/", "b"},
        {"v\xfdstup/z\xe1", "v\xfdstup", "z\xe1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rtl::folder_of(c.path), c.folder) << c.path;
        EXPECT_EQ(rtl::name_of(c.path), c.name) << c.path;
    }
    EXPECT_EQ(rtl::joined("out", "1.bmp"), "out/1.bmp");
    EXPECT_EQ(rtl::joined("out/", "1.bmp"), "out/1.bmp");
    EXPECT_EQ(rtl::joined("/", "1.bmp"), "/1.bmp");
}

// In a child: closes the descriptors whose bits are set, opens the standard
// streams again and ends with 0 when each is /dev/null or what it was, and
// is known to have been closed or not.
[[noreturn]] void reopen_after_closing(int closed)
{
    struct stat null {};
    struct stat before[3] {};
    for (int fd = 0; fd < 3; ++fd) {
        ::fstat(fd, &before[fd]);
        if (closed & (1 << fd))
            ::close(fd);
    }
    // Each failed check ends with its own code, the tens for the check and the units for the
    // stream where one is concerned: 32 means that standard error is not the file expected. _Exit
    // leaves out the exit handlers and the buffered output copied from the parent.
    if (!rtl::open_closed_standard_streams() || ::stat("/dev/null", &null) != 0)
        std::_Exit(10);
    for (int fd = 0; fd < 3; ++fd) {
        struct stat now {};
        if (::fstat(fd, &now) != 0)
            std::_Exit(20 + fd);
        const struct stat& want = closed & (1 << fd) ? null : before[fd];
        if (now.st_dev != want.st_dev || now.st_ino != want.st_ino || now.st_rdev != want.st_rdev)
            std::_Exit(30 + fd);
        // The device and inode do not tell how /dev/null was opened, so the access mode is
        // compared too: reading for input, writing for the other two.
        const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
        if ((closed & (1 << fd)) && access != (fd == 0 ? O_RDONLY : O_WRONLY))
            std::_Exit(40 + fd);
        if (rtl::was_closed_at_start(fd) != ((closed & (1 << fd)) != 0))
            std::_Exit(60 + fd);
    }
    // The next file opened takes a number above them.
    if (::open("/dev/null", O_RDONLY) < 3)
        std::_Exit(50);
    std::_Exit(0);
}

TEST(StandardStreams, ClosedOnesAreOpenedOnDevNull)
{
    // Each value is a set of closed streams, from 0 for none to 7 for all; 5 is input and error.
    // Each runs in a child because closing the streams would take them from the test itself, and
    // the record of what was closed lasts as long as the process.
    for (int closed = 0; closed < 8; ++closed) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            reopen_after_closing(closed);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "closed set " << closed;
    }
}

} // namespace
