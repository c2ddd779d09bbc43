#include "picture/errors.h"

namespace picture {

EFOpenError::EFOpenError(const std::string& file_name)
    : Exception("Cannot open file " + file_name) {}

EFCreateError::EFCreateError(const std::string& file_name)
    : Exception("Cannot create file " + file_name) {}

EInvalidGraphic::EInvalidGraphic(std::string reason) : Exception("Bitmap image is not valid", std::move(reason)) {}

EReadError::EReadError(std::string reason) : Exception("Stream read error", std::move(reason)) {}

EWriteError::EWriteError() : Exception("Stream write error") {}

std::string format_error_message(const std::string& text)
{
    // The error report compares the last byte's code, so a name ending in a
    // multi-byte UTF-8 character gets a full stop as a letter would.
    if (text.empty() || static_cast<unsigned char>(text.back()) <= '.')
        return text;
    return text + '.';
}

std::string detailed_error_message(const std::exception& error)
{
    const auto* known = dynamic_cast<const Exception*>(&error);
    if (known == nullptr || known->reason().empty())
        return format_error_message(error.what());
    return std::string(error.what()) + " (" + known->reason() + ").";
}

} // namespace picture
