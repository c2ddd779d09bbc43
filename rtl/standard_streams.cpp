#include "rtl/standard_streams.h"

#include <cerrno>
#include <initializer_list>
#include <fcntl.h>
#include <unistd.h>

namespace rtl {
namespace {

// A bit for each standard stream found closed; set once at the start, before
// any thread.
unsigned closed_at_start = 0;

} // namespace

bool open_closed_standard_streams() noexcept
{
    bool all = true;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        closed_at_start |= 1u << fd;
        // The lowest free number: this one, as those below it are open.
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null != fd) {
            if (null >= 0) {
                ::dup2(null, fd);
                ::close(null);
            }
            all = all && ::fcntl(fd, F_GETFD) >= 0;
        }
    }
    return all;
}

bool was_closed_at_start(int fd) noexcept
{
    return fd >= STDIN_FILENO && fd <= STDERR_FILENO && (closed_at_start & 1u << fd) != 0;
}

} // namespace rtl
