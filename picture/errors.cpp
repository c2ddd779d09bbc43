/*
 * Gives the picture errors their fixed texts and turns a caught exception into the sentence a
 * report shows. The constructors store the text without a closing stop; format_error_message or
 * detailed_error_pieces adds it later, and detailed_error_message joins those pieces.
 */
#include "picture/errors.h"

namespace picture {

EFOpenError::EFOpenError(const std::string& file_name)
    : Exception("Cannot open file " + file_name) {}

EFCreateError::EFCreateError(const std::string& file_name)
    : Exception("Cannot create file " + file_name) {}

EInvalidGraphic::EInvalidGraphic(std::string reason) : Exception("Bitmap image is not valid", std::move(reason)) {}

EReadError::EReadError(std::string reason) : Exception("Stream read error", std::move(reason)) {}

EWriteError::EWriteError() : Exception("Stream write error") {}

namespace {

// The error report compares the last byte's code, so a name ending in a
// multi-byte UTF-8 character gets a full stop as a letter would.
bool needs_full_stop(std::string_view text)
{
    // Where char is signed, a byte such as 0xC3 would be negative and compare below '.' without
    // the cast.
    return !text.empty() && static_cast<unsigned char>(text.back()) > '.';
}

} // namespace

std::string format_error_message(const std::string& text)
{
    return needs_full_stop(text) ? text + '.' : text;
}

MessagePieces detailed_error_pieces(const std::exception& error) noexcept
{
    const std::string_view text = error.what();
    const auto* known = dynamic_cast<const Exception*>(&error);
    // The cast gives null for exceptions outside this family, such as std::bad_alloc, which have
    // no reason to show.
    if (known == nullptr || known->reason().empty())
        return needs_full_stop(text) ? MessagePieces{{text, "."}, 2} : MessagePieces{{text}, 1};
    // The stop is fixed here, since ')' (41) sorts below '.' (46) and needs_full_stop would refuse
    // it.
    return {{text, " (", known->reason(), ")."}, 4};
}

std::string detailed_error_message(const std::exception& error)
{
    const MessagePieces pieces = detailed_error_pieces(error);
    std::string message;
    for (const std::string_view piece : pieces.view())
        message += piece;
    return message;
}

} // namespace picture
