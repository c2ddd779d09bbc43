// A form description that does not match the program: an unknown kind,
// setting or handler, a malformed line, or a control a window looks for and
// does not find. Raised while a window is being created.
#pragma once

#include "vcl/exceptions.h"

#include <string>

namespace vcl {

class EFormError : public Exception {
public:
    using Exception::Exception;
};

// What is wrong at a line of a form description, as its error says it.
inline std::string at_form_line(int line, const std::string& what)
{
    return "Form description, line " + std::to_string(line) + ": " + what;
}

} // namespace vcl
