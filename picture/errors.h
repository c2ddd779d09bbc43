// The errors of reading and writing pictures. Each carries the text the
// default error report shows; format_error_message gives that text its final
// form.
#pragma once

#include <stdexcept>
#include <string>

namespace picture {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
    EInvalidGraphic();
};
class EReadError : public Exception {       // "Stream read error"
public:
    EReadError();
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

// The text as the error report shows it: a full stop is appended when the
// last character's code is above that of the full stop ('a', '7' and '?'
// get one, ')' and '!' do not).
std::string format_error_message(const std::string& text);

} // namespace picture
