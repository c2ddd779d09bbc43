/*
 * Checks BinaryFile and the error codes and texts, using real files in a temporary folder that
 * each fixture test gets for itself. open_error turns an open into a number, 0 for success, and
 * the tests of refused opens compare it with the named codes. Where the process's limits or user
 * must change, the open runs in a child that ends with that number as its exit status, so the test
 * process keeps its own. The tables of errno values are checked without any file.
 */
#include "rtl/file_io.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FileIoTest : public ::testing::Test {
protected:
    std::string write_file(const std::string& name, const std::string& bytes)
    {
        return folder_.write(name, testing_support::Bytes(bytes.begin(), bytes.end()));
    }

    testing_support::TempFolder folder_;
    // Declared after folder_, because members are initialized in the order of declaration and this
    // one is taken from it.
    const fs::path& dir_ = folder_.path();
};

// Runs open_for_reading and gives back the error code it threw, 0 for none.
int open_error(const std::string& path)
{
    // The file is closed by its destructor when the function returns, so no call leaves a
    // descriptor open.
    rtl::BinaryFile file;
    try {
        file.open_for_reading(path);
    } catch (const rtl::EInOutError& error) {
        return error.error_code();
    }
    return 0;
}

TEST(InOutErrorText, EachCodeHasItsText)
{
    // 32 and 21 have no text of their own and show the fallback with the number. The exception
    // must carry the same text as the function gives.
    const std::vector<std::pair<int, std::string>> cases{
        {2, "File not found"},           {3, "Invalid filename"},      {4, "Too many open files"},
        {5, "File access denied"},       {100, "Read beyond end of file"}, {101, "Disk full"},
        {106, "Invalid numeric input"},  {32, "I/O error 32"},         {21, "I/O error 21"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(rtl::in_out_error_text(code), text) << code;
        const rtl::EInOutError error(code);
        EXPECT_EQ(error.error_code(), code);
        EXPECT_EQ(std::string(error.what()), text);
    }
}

TEST_F(FileIoTest, ReadsExactBlocksFromAnAbsolutePosition)
{
    const auto path = write_file("data", "0123456789");
    rtl::BinaryFile file;
    file.open_for_reading(path);
    char block[4] = {};
    file.seek(3);
    file.read_exact(block, 4);
    EXPECT_EQ(std::string(block, 4), "3456");
    // This read goes on where the first stopped, at offset 7, and takes the last three bytes; the
    // seek after it goes back to the start.
    file.read_exact(block, 3);
    EXPECT_EQ(std::string(block, 3), "789");
    file.seek(0);
    file.read_exact(block, 2);
    EXPECT_EQ(std::string(block, 2), "01");
    file.close();
    EXPECT_FALSE(file.is_open());
}

TEST_F(FileIoTest, ShortReadsAreReadBeyondEndOfFile)
{
    const auto path = write_file("short", "abc");
    rtl::BinaryFile file;
    file.open_for_reading(path);
    char block[8];
    try {
        // Three of the four bytes come in, then read gives 0, which read_exact takes for the end
        // and throws.
        file.read_exact(block, 4);
        FAIL() << "a short read succeeded";
    } catch (const rtl::EInOutError& error) {
        EXPECT_EQ(error.error_code(), rtl::io_read_beyond_eof);
        EXPECT_STREQ(error.what(), "Read beyond end of file");
    }
    // A position past the end is accepted; the read there fails.
    EXPECT_NO_THROW(file.seek(1078));
    try {
        file.read_exact(block, 1);
        FAIL() << "a read past the end succeeded";
    } catch (const rtl::EInOutError& error) {
        EXPECT_EQ(error.error_code(), rtl::io_read_beyond_eof);
    }
}

TEST_F(FileIoTest, OpenFailuresGiveTheirCodes)
{
    write_file("plain", "x");
    EXPECT_EQ(open_error((dir_ / "missing.bmp").string()), rtl::io_file_not_found);
    // Without a slash the parent folder is ".", which exists, so the file is what is missing.
    EXPECT_EQ(open_error("missing-in-working-folder.bmp"), rtl::io_file_not_found);
    // This open and the next fail above the file: no-folder gives ENOENT and its lookup finds no
    // folder, plain gives ENOTDIR because it is a file.
    EXPECT_EQ(open_error((dir_ / "no-folder" / "depth.bmp").string()), rtl::io_path_not_found);
    EXPECT_EQ(open_error((dir_ / "plain" / "depth.bmp").string()), rtl::io_path_not_found);
    EXPECT_EQ(open_error((dir_ / "plain").string()), 0);
}

// Every errno that open, lseek, read and close document, with the code
// reported for it.
TEST(InOutCode, EachSystemErrorHasTheCodeOfItsMeaning)
{
    // EWOULDBLOCK is listed beside EAGAIN, which is the same number on Linux, so either name must
    // give one code.
    const std::vector<std::pair<int, int>> cases{
        {ENOENT, rtl::io_file_not_found},         {ENOTDIR, rtl::io_path_not_found},
        {ENAMETOOLONG, rtl::io_path_not_found},   {EMFILE, rtl::io_too_many_open_files},
        {ENFILE, rtl::io_too_many_open_files},    {EACCES, rtl::io_access_denied},
        {EPERM, rtl::io_access_denied},           {EISDIR, rtl::io_access_denied},
        {ENOSPC, rtl::io_disk_full},              {EDQUOT, rtl::io_disk_full},
        {EIO, rtl::io_device_error},              {EBADF, rtl::io_invalid_handle},
        {ENOMEM, rtl::io_not_enough_memory},      {EROFS, rtl::io_write_protected},
        {ENODEV, rtl::io_no_such_device},         {ENXIO, rtl::io_no_such_device},
        {ETXTBSY, rtl::io_sharing_violation},     {EBUSY, rtl::io_sharing_violation},
        {EAGAIN, rtl::io_lock_violation},         {EWOULDBLOCK, rtl::io_lock_violation},
        {EOPNOTSUPP, rtl::io_not_supported},      {EEXIST, rtl::io_file_exists},
        {EINVAL, rtl::io_invalid_parameter},      {ESPIPE, rtl::io_seek_on_device},
        {EFBIG, rtl::io_file_too_large},          {EOVERFLOW, rtl::io_file_too_large},
        {EINTR, rtl::io_operation_aborted},       {EFAULT, rtl::io_invalid_memory_access},
        {ELOOP, rtl::io_cannot_resolve_name},
    };
    for (const auto& [error, code] : cases)
        EXPECT_EQ(rtl::in_out_code(error), code) << std::strerror(error);
    EXPECT_EQ(rtl::in_out_error_text(rtl::in_out_code(EIO)), "I/O error 1117");
    EXPECT_EQ(rtl::in_out_error_text(rtl::in_out_code(EISDIR)), "File access denied");
}

TEST(InOutCode, NoSystemErrorPassesForAnotherMeaning)
{
    // Only these may give a code that has a text of its own.
    const std::map<int, int> named{
        {ENOENT, rtl::io_file_not_found},     {ENOTDIR, rtl::io_path_not_found}, {ENAMETOOLONG, rtl::io_path_not_found},
        {EMFILE, rtl::io_too_many_open_files}, {ENFILE, rtl::io_too_many_open_files},
        {EACCES, rtl::io_access_denied},      {EPERM, rtl::io_access_denied},    {EISDIR, rtl::io_access_denied},
        {ENOSPC, rtl::io_disk_full},          {EDQUOT, rtl::io_disk_full},
    };
    // The codes with a text. An errno outside the map that gave one of these would be shown as a
    // failure it is not: 5 is EIO as an errno, but "File access denied" as a code.
    const std::set<int> named_codes{2, 3, 4, 5, 100, 101, 106};
    // Every number the system has, and some it has not.
    for (int error = 1; error < 200; ++error) {
        const int code = rtl::in_out_code(error);
        const auto allowed = named.find(error);
        if (allowed != named.end()) {
            EXPECT_EQ(code, allowed->second) << error;
            continue;
        }
        EXPECT_EQ(named_codes.count(code), 0u) << error << " gives " << code;
        EXPECT_EQ(rtl::in_out_error_text(code), "I/O error " + std::to_string(code));
        // A failing device is told from everything else.
        if (error != EIO) {
            EXPECT_NE(code, rtl::in_out_code(EIO)) << error;
        }
    }
    // A number outside the table keeps itself, beside the bit that marks it.
    EXPECT_EQ(rtl::in_out_code(EXDEV), rtl::io_other_system_error | EXDEV);
    // With ECONNRESET 104 on Linux the code is 536870912 + 104 = 536871016.
    EXPECT_EQ(rtl::in_out_code(ECONNRESET), rtl::io_other_system_error | ECONNRESET);
}

TEST_F(FileIoTest, AFolderIsRefusedWhenOpenedAsTheFileIs)
{
    EXPECT_EQ(open_error(dir_.string()), rtl::io_access_denied);
    EXPECT_EQ(open_error("/"), rtl::io_access_denied);
    // Refused at the open: the file is not left open.
    rtl::BinaryFile file;
    EXPECT_THROW(file.open_for_reading(dir_.string()), rtl::EInOutError);
    EXPECT_FALSE(file.is_open());
}

TEST_F(FileIoTest, AReadTheDeviceRefusesIsADeviceError)
{
    // This process's memory, read where nothing is mapped: the system says
    // EIO, as a failing disk would.
    rtl::BinaryFile file;
    // The offset in this file is an address in the process's own memory, so the seek chooses which
    // address is read.
    file.open_for_reading("/proc/self/mem");
    file.seek(1078);
    char block[640];
    try {
        file.read_exact(block, sizeof block);
        FAIL() << "reading unmapped memory succeeded";
    } catch (const rtl::EInOutError& error) {
        EXPECT_EQ(error.error_code(), rtl::io_device_error);
        EXPECT_STREQ(error.what(), "I/O error 1117");
    }
}

TEST_F(FileIoTest, NamesTooLongAndLoopsOfLinks)
{
    // 300 bytes are more than the 255 that a name may have on the usual Linux file systems.
    EXPECT_EQ(open_error((dir_ / std::string(300, 'a')).string()), rtl::io_path_not_found);
    // The link names itself, so following it never reaches a file and the system gives up with
    // ELOOP.
    fs::create_symlink("loop", dir_ / "loop");
    EXPECT_EQ(open_error((dir_ / "loop").string()), rtl::io_cannot_resolve_name);
}

TEST_F(FileIoTest, OthersMayWriteTheFileWhileItIsOpen)
{
    const auto path = write_file("shared", "aaaa");
    rtl::BinaryFile file;
    file.open_for_reading(path);
    // The in mode keeps the stream from emptying the file, so only the first two bytes change. The
    // temporary stream is gone at the end of the statement, which writes its buffer out before the
    // read.
    std::ofstream(path, std::ios::binary | std::ios::in) << "bb";
    char block[4];
    file.read_exact(block, 4);
    EXPECT_EQ(std::string(block, 4), "bbaa");
}

// Child-process bodies for the death tests below: each ends the process
// with the code the open threw.
[[noreturn]] void open_with_three_descriptors(const std::string& path)
{
    // The limit bounds the numbers given out, not those already open: with 3, only 0, 1 and 2 are
    // allowed, and as these are taken the next open fails with EMFILE.
    const rlimit tight{3, 3};  // standard input, output and error only
    ::setrlimit(RLIMIT_NOFILE, &tight);
    std::_Exit(open_error(path));
}

[[noreturn]] void open_as_ordinary_user(const std::string& path)
{
    // Root reads everything: try as nobody.
    if (::geteuid() == 0) {
        // Gives up root for good, in the child only. 99 is none of the codes tested for, so a
        // failed change of user cannot pass for a refusal.
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || ::setuid(nobody->pw_uid) != 0)
            std::_Exit(99);
    }
    std::_Exit(open_error(path));
}

TEST_F(FileIoTest, TooManyOpenFiles)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' type checks open a pipe of their own, which fails in a
    // process without a free descriptor and is then reported as a fault.
    GTEST_SKIP() << "needs a process whose every descriptor is taken";
#endif
    const auto path = write_file("one", "1");
    // An exit status keeps eight bits, enough for the 4 expected here.
    EXPECT_EXIT(open_with_three_descriptors(path), ::testing::ExitedWithCode(rtl::io_too_many_open_files), "");
}

TEST_F(FileIoTest, PermissionRefused)
{
    const auto path = write_file("secret", "1");
    fs::permissions(path, fs::perms::none);
    EXPECT_EXIT(open_as_ordinary_user(path), ::testing::ExitedWithCode(rtl::io_access_denied), "");
}

TEST_F(FileIoTest, DestructorClosesAnOpenFile)
{
    const auto path = write_file("closing", "1");
    const auto open_descriptors = [] {
        // Listing the folder takes a descriptor of its own, counted in each call alike, so it
        // cancels out when the counts are compared.
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    const auto before = open_descriptors();
    {
        rtl::BinaryFile file;
        file.open_for_reading(path);
        EXPECT_EQ(open_descriptors(), before + 1);
    }
    EXPECT_EQ(open_descriptors(), before);
}

} // namespace
