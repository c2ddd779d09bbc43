#include "rtl/in_out_error.h"

#include <array>
#include <string_view>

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

} // namespace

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
