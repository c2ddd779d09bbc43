/*
 * Writes picture bytes to standard output after two refusals, in this order: a descriptor closed
 * at the start, then a terminal.
 */
#include "convert/standard_output.h"

#include "picture/errors.h"
#include "rtl/standard_streams.h"

#include <unistd.h>

namespace kovrel::convert {

std::optional<std::string> standard_output_refusal()
{
    // isatty gives 0 for files and pipes, and also when it fails, so those go on to the write.
    if (::isatty(STDOUT_FILENO) == 0)
        return std::nullopt;
    return "a picture is not written to a terminal: redirect standard output (> FILE) or name a file instead of -";
}

void write_standard_output(picture::FilePieces pieces)
{
    if (rtl::was_closed_at_start(STDOUT_FILENO))
        throw picture::EWriteError();
    if (const auto refusal = standard_output_refusal())
        throw picture::Exception(*refusal);
    picture::write_all(STDOUT_FILENO, pieces);
}

} // namespace kovrel::convert
