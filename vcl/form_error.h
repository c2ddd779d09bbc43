// A form description that does not match the program: an unknown kind,
// setting or handler, a malformed line, or a control a window looks for and
// does not find. Raised while a window is being created.
#pragma once

#include "vcl/exceptions.h"

namespace vcl {

class EFormError : public Exception {
public:
    using Exception::Exception;
};

} // namespace vcl
