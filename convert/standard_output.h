// Standard output as the converter writes a picture or an animation into it
// ("-" as the output): the one place that decides whether the bytes may go
// there, for every kind of output.
#pragma once

#include "picture/picture_file.h"

#include <optional>
#include <string>

namespace kovrel::convert {

// Why no picture may go to standard output, or nothing when it may: on a
// terminal a picture's bytes would only garble the screen, so the user is
// sent to a redirection or a file instead (as GNU tools refuse to write
// compressed data to a terminal).
std::optional<std::string> standard_output_refusal();

// Writes the file's bytes to standard output from its current position.
// Throws picture::EWriteError when a write fails, and also when standard
// output was closed at the start: it holds /dev/null only so that no file
// takes its number, and bytes asked for must not vanish there. Throws
// picture::Exception with standard_output_refusal's text on a terminal.
void write_standard_output(picture::FilePieces pieces);

} // namespace kovrel::convert
