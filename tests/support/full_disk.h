// A full disk, for the length of a scope: the process can write no more than
// a few kilobytes to any file. SIGXFSZ has to be ignored meanwhile, so that
// a write past the limit fails instead of ending the process.
#pragma once

#include <sys/resource.h>

#include <cstddef>

namespace testing_support {

class FullDisk {
public:
    explicit FullDisk(std::size_t bytes_per_file)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes_per_file;  // the hard limit stays, so it can be raised again
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullDisk() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
};

} // namespace testing_support
