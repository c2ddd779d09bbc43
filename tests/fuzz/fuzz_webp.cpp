// libFuzzer target: the WebP reader of the table of formats on arbitrary bytes.
#include "bmp_outcome.h"
#include "picture_outcome.h"

#include <cstdio>
#include <cstdlib>

// Fresh allocations filled with 0xBE, so that a pixel never written fails
// the opacity check.
extern "C" const char* __asan_default_options()
{
    return "malloc_fill_byte=190:max_malloc_fill_size=67108864";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string outcome = kovrel::fuzz::reader_outcome("WebP", {data, size});
    if (kovrel::fuzz::is_fault(outcome)) {
        std::fprintf(stderr, "%s\n", outcome.c_str());
        std::abort();
    }
    return 0;
}
