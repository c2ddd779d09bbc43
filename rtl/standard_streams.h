// The standard streams a program is started without.
#pragma once

namespace rtl {

// Opens /dev/null as each of standard input, output and error that is
// closed, so that a file the program opens later can never take a
// standard stream's number and receive what is written to that stream.
// Call it first in main, before any other descriptor is opened. False when
// one stayed closed (no /dev/null).
bool open_closed_standard_streams() noexcept;

} // namespace rtl
