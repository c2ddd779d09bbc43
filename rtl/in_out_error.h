// Input/output errors of the file routines: a numeric code and its text.
#pragma once

#include <stdexcept>
#include <string>

namespace rtl {

// The codes that have a text of their own.
inline constexpr int io_file_not_found = 2;
inline constexpr int io_path_not_found = 3;
inline constexpr int io_too_many_open_files = 4;
inline constexpr int io_access_denied = 5;
inline constexpr int io_read_beyond_eof = 100;
inline constexpr int io_disk_full = 101;
inline constexpr int io_invalid_numeric_input = 106;

// Codes without a text, shown as "I/O error %d": the system error numbers
// of the platform the codes come from, for what the system reports here.
inline constexpr int io_invalid_handle = 6;
inline constexpr int io_not_enough_memory = 8;
inline constexpr int io_write_protected = 19;
inline constexpr int io_no_such_device = 20;
inline constexpr int io_sharing_violation = 32;
inline constexpr int io_lock_violation = 33;
inline constexpr int io_not_supported = 50;
inline constexpr int io_file_exists = 80;
inline constexpr int io_invalid_parameter = 87;
inline constexpr int io_seek_on_device = 132;
inline constexpr int io_file_too_large = 223;
inline constexpr int io_operation_aborted = 995;
inline constexpr int io_invalid_memory_access = 998;
inline constexpr int io_device_error = 1117;  // a failing device: EIO
inline constexpr int io_cannot_resolve_name = 1921;
// Any other system error number e is reported as this bit with e: the
// platform keeps the bit for numbers that are none of its own, so the code
// can be neither a named one nor one of the above.
inline constexpr int io_other_system_error = 0x20000000;

// The code the program reports for a failed system call's errno. ENOENT
// gives io_file_not_found; a caller that knows the path tells a missing
// folder from a missing file.
int in_out_code(int system_error);

// The text shown for an input/output error code: "File not found",
// "Read beyond end of file", ... and "I/O error %d" for any code without one.
std::string in_out_error_text(int code);

class EInOutError : public std::runtime_error {
public:
    explicit EInOutError(int code);
    int error_code() const noexcept { return code_; }

private:
    int code_;
};

} // namespace rtl
