// An open file descriptor with one owner, and the system calls on one that
// must go on after a signal or a short transfer.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace rtl {

// Closes the descriptor it holds when it goes, unless released first. The
// closing keeps errno, so a failure reported by errno survives the owner.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const noexcept { return fd_; }
    bool is_open() const noexcept { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int release() noexcept;
    // Closes now: 0 when the system took everything written, its errno
    // otherwise. The descriptor is gone either way (EINTR included).
    int close() noexcept;

private:
    int fd_ = -1;
};

// open(2) with O_CLOEXEC added, tried again when a signal interrupts it.
// Not open when it fails, errno saying why.
FileDescriptor open_file(const std::string& path, int flags, mode_t mode = 0);

struct ReadResult {
    std::size_t count = 0;  // bytes read
    int error = 0;          // errno of the read that failed, 0 if none did
};

// Reads until size bytes are in or the file ends, going on after short
// reads and signals.
ReadResult read_fully(int fd, void* buffer, std::size_t size) noexcept;

} // namespace rtl
