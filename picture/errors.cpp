#include "picture/errors.h"

namespace picture {

EFOpenError::EFOpenError(const std::string& file_name)
    : Exception("Cannot open file " + file_name) {}

EFCreateError::EFCreateError(const std::string& file_name)
    : Exception("Cannot create file " + file_name) {}

EInvalidGraphic::EInvalidGraphic() : Exception("Bitmap image is not valid") {}

EReadError::EReadError() : Exception("Stream read error") {}

EWriteError::EWriteError() : Exception("Stream write error") {}

std::string format_error_message(const std::string& text)
{
    // The error report compares the last byte's code, so a name ending in a
    // multi-byte UTF-8 character gets a full stop as a letter would.
    if (text.empty() || static_cast<unsigned char>(text.back()) <= '.')
        return text;
    return text + '.';
}

} // namespace picture
