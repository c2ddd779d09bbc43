// libFuzzer target: a depth map of any format read and fitted to a small output (picture::read_depth_map) on arbitrary bytes.
#include "picture_outcome.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string outcome = kovrel::fuzz::fitted_depth_outcome({data, size});
    if (outcome.starts_with("fault:")) {
        std::fprintf(stderr, "%s\n", outcome.c_str());
        std::abort();
    }
    return 0;
}
