#include "rtl/in_out_error.h"

#include <array>
#include <cerrno>
#include <string_view>
#include <utility>

namespace rtl {

namespace {

struct CodeText {
    int code;
    std::string_view text;
};

constexpr std::array code_texts{
    CodeText{io_file_not_found, "File not found"},
    CodeText{io_path_not_found, "Invalid filename"},
    CodeText{io_too_many_open_files, "Too many open files"},
    CodeText{io_access_denied, "File access denied"},
    CodeText{io_read_beyond_eof, "Read beyond end of file"},
    CodeText{io_disk_full, "Disk full"},
    CodeText{io_invalid_numeric_input, "Invalid numeric input"},
};

// Every errno that opening, positioning, reading and closing a file can
// give, with the code of the same meaning. (On Linux EWOULDBLOCK is EAGAIN
// and ENOTSUP is EOPNOTSUPP.)
constexpr std::array<std::pair<int, int>, 28> system_codes{{
    {ENOENT, io_file_not_found},
    {ENOTDIR, io_path_not_found},
    {ENAMETOOLONG, io_path_not_found},  // a name the system cannot take
    {EMFILE, io_too_many_open_files},
    {ENFILE, io_too_many_open_files},
    {EACCES, io_access_denied},
    {EPERM, io_access_denied},
    // A folder is no file to open: refused as the platform refuses it.
    {EISDIR, io_access_denied},
    {ENOSPC, io_disk_full},
    {EDQUOT, io_disk_full},
    {EIO, io_device_error},
    {EBADF, io_invalid_handle},
    {ENOMEM, io_not_enough_memory},
    {EROFS, io_write_protected},
    {ENODEV, io_no_such_device},
    {ENXIO, io_no_such_device},
    {ETXTBSY, io_sharing_violation},
    {EBUSY, io_sharing_violation},
    {EAGAIN, io_lock_violation},  // a lease held by another process
    {EOPNOTSUPP, io_not_supported},
    {EEXIST, io_file_exists},
    {EINVAL, io_invalid_parameter},
    {ESPIPE, io_seek_on_device},
    {EFBIG, io_file_too_large},
    {EOVERFLOW, io_file_too_large},
    {EINTR, io_operation_aborted},
    {EFAULT, io_invalid_memory_access},
    {ELOOP, io_cannot_resolve_name},
}};

} // namespace

int in_out_code(int system_error)
{
    for (const auto& [error, code] : system_codes) {
        if (error == system_error)
            return code;
    }
    return io_other_system_error | system_error;
}

std::string in_out_error_text(int code)
{
    for (const auto& entry : code_texts) {
        if (entry.code == code)
            return std::string(entry.text);
    }
    return "I/O error " + std::to_string(code);
}

EInOutError::EInOutError(int code) : std::runtime_error(in_out_error_text(code)), code_(code) {}

} // namespace rtl
