// Untyped binary files with checked input/output: every failing step throws
// EInOutError carrying the error code.
#pragma once

#include "rtl/in_out_error.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace rtl {

// The code the program reports for a failed open of the path with errno
// error: a missing file is 2, but a missing folder on the way to it is 3, as
// is a path component that is no folder.
int open_error_code(int error, const std::string& path);

class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();  // closes quietly if still open
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Opens an existing file for reading; other programs stay free to read
    // and write it meanwhile.
    void open_for_reading(const std::string& path);
    // Sets the position to an absolute byte offset; past the end is accepted.
    void seek(std::int64_t offset);
    // Reads exactly size bytes; fewer gives io_read_beyond_eof.
    void read_exact(void* buffer, std::size_t size);
    void close();

    bool is_open() const noexcept { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace rtl
