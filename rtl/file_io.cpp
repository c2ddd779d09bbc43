/*
 * Reads files through one raw descriptor, -1 while none is open, and reports failures by throwing
 * EInOutError. open_for_reading must succeed before seek and read_exact, which share the
 * descriptor's position; close or the destructor ends it.
 */
#include "rtl/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

bool is_directory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parent_folder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

int open_error_code(int error, const std::string& path)
{
    switch (error) {
    case ENOENT:
        // ENOENT does not say which part is missing, so the folder is looked up: for "x/y.bmp" the
        // code is 2 if x is a folder, 3 otherwise.
        return is_directory(parent_folder(path)) ? io_file_not_found : io_path_not_found;
    case ENOTDIR:
        return io_path_not_found;
    case EMFILE:
    case ENFILE:
        return io_too_many_open_files;
    case EACCES:
    case EPERM:
        return io_access_denied;
    default:
        return error;
    }
}

BinaryFile::~BinaryFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void BinaryFile::open_for_reading(const std::string& path)
{
    if (fd_ >= 0)
        close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EInOutError(open_error_code(errno, path));
    // Stored only after success, so a failed open leaves the object not open.
    fd_ = fd;
}

void BinaryFile::seek(std::int64_t offset)
{
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        throw EInOutError(errno);
}

void BinaryFile::read_exact(void* buffer, std::size_t size)
{
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd_, out + done, size - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError(errno);
        }
        if (got == 0)
            throw EInOutError(io_read_beyond_eof);
        done += static_cast<std::size_t>(got);
    }
}

void BinaryFile::close()
{
    const int fd = fd_;
    // Cleared before the call, so that a throw cannot lead the destructor to close the number
    // again.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        throw EInOutError(errno);
}

} // namespace rtl
