// The class library's errors: those of the picture files, under the names
// the windows use.
#pragma once

#include "picture/errors.h"

namespace vcl {

using picture::EFCreateError;
using picture::EFOpenError;
using picture::EInvalidGraphic;
using picture::EReadError;
using picture::EWriteError;
using picture::Exception;
using picture::format_error_message;

} // namespace vcl
