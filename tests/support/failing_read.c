/* A disk that fails in the middle of one file, for a program started with
 * this library in LD_PRELOAD: reading the file named by KOVREL_FAILING_FILE
 * gives its bytes up to offset KOVREL_FAILING_AT and then fails with EIO,
 * however the reads are cut. Every other file reads as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

typedef ssize_t (*read_function)(int, void*, size_t);

/* How many of count bytes at the descriptor's position may be read before
 * the failing offset: count when it is another file, -1 when none may. */
static ssize_t allowed(int fd, size_t count)
{
    const char* name = getenv("KOVREL_FAILING_FILE");
    const char* at = getenv("KOVREL_FAILING_AT");
    struct stat failing;
    struct stat read_from;
    if (name == NULL || at == NULL || stat(name, &failing) != 0 || fstat(fd, &read_from) != 0
        || failing.st_dev != read_from.st_dev || failing.st_ino != read_from.st_ino)
        return (ssize_t)count;
    const off_t position = lseek(fd, 0, SEEK_CUR);
    const off_t end = (off_t)strtoll(at, NULL, 10);
    if (position < 0 || position >= end)
        return -1;
    return (off_t)count < end - position ? (ssize_t)count : (ssize_t)(end - position);
}

ssize_t read(int fd, void* buffer, size_t count)
{
    static read_function next;
    if (next == NULL) {
        void* symbol = dlsym(RTLD_NEXT, "read");
        memcpy(&next, &symbol, sizeof next);  /* ISO C has no cast from an object pointer to a function's */
    }
    const ssize_t may = allowed(fd, count);
    if (may < 0) {
        errno = EIO;
        return -1;
    }
    return next(fd, buffer, (size_t)may);
}

ssize_t __read_chk(int fd, void* buffer, size_t count, size_t buffer_size)
{
    (void)buffer_size;
    return read(fd, buffer, count);
}
