#include "rtl/file_io.h"

#include "rtl/paths.h"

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

} // namespace

int open_error_code(int error, const std::string& path)
{
    if (error == ENOENT && !is_directory(folder_of(path)))
        return io_path_not_found;
    return in_out_code(error);
}

void BinaryFile::open_for_reading(const std::string& path)
{
    if (file_.is_open())
        close();
    FileDescriptor opened = open_file(path, O_RDONLY);
    if (!opened.is_open())
        throw EInOutError(open_error_code(errno, path));
    // A folder opens for reading here, but it is no file: refused at the
    // open, as a folder is refused where the codes come from.
    struct stat status {};
    if (::fstat(opened.get(), &status) == 0 && S_ISDIR(status.st_mode))
        throw EInOutError(in_out_code(EISDIR));
    file_ = std::move(opened);
}

void BinaryFile::seek(std::int64_t offset)
{
    if (::lseek(file_.get(), static_cast<off_t>(offset), SEEK_SET) < 0)
        throw EInOutError(in_out_code(errno));
}

void BinaryFile::read_exact(void* buffer, std::size_t size)
{
    const ReadResult read = read_fully(file_.get(), buffer, size);
    if (read.error != 0)
        throw EInOutError(in_out_code(read.error));
    if (read.count < size)
        throw EInOutError(io_read_beyond_eof);
}

void BinaryFile::close()
{
    const int error = file_.close();
    // Interrupted, the descriptor is closed all the same.
    if (error != 0 && error != EINTR)
        throw EInOutError(in_out_code(error));
}

} // namespace rtl
