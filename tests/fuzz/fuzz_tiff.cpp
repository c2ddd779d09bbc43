// libFuzzer target: the TIFF reader of the table of formats (picture::read_tiff, picture::tiff_luma_rows) on arbitrary bytes.
#include "picture_outcome.h"

#include <cstdio>
#include <cstdlib>

// Under AddressSanitizer every fresh allocation, however large, is filled
// with 0xBE: a pixel the reader never wrote then fails the opacity check.
extern "C" const char* __asan_default_options()
{
    return "malloc_fill_byte=190:max_malloc_fill_size=67108864";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string outcome = kovrel::fuzz::reader_outcome("TIFF", {data, size});
    if (outcome.starts_with("fault:")) {
        std::fprintf(stderr, "%s\n", outcome.c_str());
        std::abort();
    }
    return 0;
}
