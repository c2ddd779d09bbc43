// libFuzzer target: a whole conversion on an arbitrary pattern file and an
// arbitrary depth-map file, both taken from one input (split_convert_input).
#include "bmp_outcome.h"
#include "convert_outcome.h"
#include "temp_folder.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const testing_support::TempFolder folder;
    const std::string outcome = kovrel::fuzz::convert_outcome({data, size}, folder.path().string());
    if (kovrel::fuzz::is_fault(outcome)) {
        std::fprintf(stderr, "%s\n", outcome.c_str());
        std::abort();
    }
    return 0;
}
