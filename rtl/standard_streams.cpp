#include "rtl/standard_streams.h"

#include <cerrno>
#include <initializer_list>
#include <fcntl.h>
#include <unistd.h>

namespace rtl {

bool open_closed_standard_streams() noexcept
{
    bool all = true;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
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

} // namespace rtl
