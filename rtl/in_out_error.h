// Input/output errors of the file routines: a numeric code and its text.
#pragma once

#include <stdexcept>
#include <string>

namespace rtl {

// Codes the file routines produce besides the operating system's own numbers.
inline constexpr int io_file_not_found = 2;
inline constexpr int io_path_not_found = 3;
inline constexpr int io_too_many_open_files = 4;
inline constexpr int io_access_denied = 5;
inline constexpr int io_read_beyond_eof = 100;
inline constexpr int io_disk_full = 101;
inline constexpr int io_invalid_numeric_input = 106;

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
