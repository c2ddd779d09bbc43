// The errors of reading and writing pictures. Each carries the text the
// default error report shows; format_error_message gives that text its final
// form.
#pragma once

#include <array>
#include <span>
#include <stdexcept>
#include <string_view>
#include <string>
#include <utility>

namespace picture {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    Exception(const std::string& text, std::string reason) : std::runtime_error(text), reason_(std::move(reason)) {}

    // Which check failed, in a few words ("7 bits per pixel", "the file ends
    // in row 212 of 480"), for a report that names the file; empty when the
    // text says all. what() never includes it, so the window's messages are
    // the same with or without.
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

// The file names are shown as the caller gave them, byte for byte.
class EFOpenError : public Exception {      // "Cannot open file %s"
public:
    explicit EFOpenError(const std::string& file_name);
};
class EFCreateError : public Exception {    // "Cannot create file %s"
public:
    explicit EFCreateError(const std::string& file_name);
};
class EInvalidGraphic : public Exception {  // "Bitmap image is not valid"
public:
    explicit EInvalidGraphic(std::string reason = {});
};
class EReadError : public Exception {       // "Stream read error"
public:
    explicit EReadError(std::string reason = {});
};
class EWriteError : public Exception {      // "Stream write error"
public:
    EWriteError();
};

// A picture the program cannot take for what it is given as, with the
// reason: its size beyond the pixels allowed, a depth map of the wrong
// kind, a PNG that does not decode.
class EUnsuitablePicture : public Exception {
public:
    using Exception::Exception;
};

// A depth map of another size or kind than the one a conversion reads raw
// (a 640 x 480 gray PNG, say), as against one that does not decode.
class EUnsuitableDepthMap : public EUnsuitablePicture {
public:
    using EUnsuitablePicture::EUnsuitablePicture;
};

// The text as the error report shows it: a full stop is appended when the
// last character's code is above that of the full stop ('a', '7' and '?'
// get one, ')' and '!' do not).
std::string format_error_message(const std::string& text);

// The text with the reason, when the error has one, as a report that names
// the file shows it: "Bitmap image is not valid (7 bits per pixel)." Any
// other error gives format_error_message(what()).
std::string detailed_error_message(const std::exception& error);

// The same text in pieces, each a view of the error's own strings or of a
// constant: nothing is allocated, so that a failure can still be told when
// memory has run out. Valid while the error is.
struct MessagePieces {
    std::array<std::string_view, 4> pieces{};
    std::size_t count = 0;

    std::span<const std::string_view> view() const { return {pieces.data(), count}; }
};
MessagePieces detailed_error_pieces(const std::exception& error) noexcept;

} // namespace picture
