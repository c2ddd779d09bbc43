// The standard streams a program is started without.
#pragma once

namespace rtl {

// Opens /dev/null as each of standard input, output and error that is
// closed, so that a file the program opens later can never take a
// standard stream's number and receive what is written to that stream.
// Call it first in main, before any other descriptor is opened. False when
// one stayed closed (no /dev/null).
bool open_closed_standard_streams() noexcept;

// Whether the standard stream fd (0, 1 or 2) was closed when
// open_closed_standard_streams ran, and so holds /dev/null since: what is
// written to it goes nowhere, which a write that was asked for must not
// take for success.
bool was_closed_at_start(int fd) noexcept;

} // namespace rtl
