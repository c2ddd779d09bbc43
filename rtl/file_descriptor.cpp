/*
 * Wraps Linux descriptors, with -1 standing for none. Both moves take the number from the other
 * owner through release, which empties that owner, so it is not closed twice. open_file and
 * read_fully do not throw: the failure is left in errno or in the result.
 */
#include "rtl/file_descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace rtl {

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0) {
        const int saved = errno;
        ::close(fd_);
        errno = saved;
    }
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        // old holds the descriptor being replaced and closes it at the end of this block, when
        // this object already has the new one.
        FileDescriptor old(std::exchange(fd_, other.release()));
    }
    return *this;
}

int FileDescriptor::release() noexcept
{
    return std::exchange(fd_, -1);
}

int FileDescriptor::close() noexcept
{
    // Linux frees the descriptor even when close fails, so it is never
    // closed twice.
    return ::close(release()) == 0 ? 0 : errno;
}

FileDescriptor open_file(const std::string& path, int flags, mode_t mode)
{
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return FileDescriptor(fd);
}

ReadResult read_fully(int fd, void* buffer, std::size_t size) noexcept
{
    auto* out = static_cast<unsigned char*>(buffer);
    ReadResult result;
    while (result.count < size) {
        const ssize_t got = ::read(fd, out + result.count, size - result.count);
        if (got < 0 && errno == EINTR)
            continue;
        // Bytes read before the failure stay in count, beside the error.
        if (got < 0) {
            result.error = errno;
            break;
        }
        if (got == 0)
            break;
        result.count += static_cast<std::size_t>(got);
    }
    return result;
}

} // namespace rtl
