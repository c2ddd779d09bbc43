// libFuzzer target: a 3-D model read through assimp (scene::read_model) in
// the format its first byte picks, and its depth drawn small.
#include "model_outcome.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string outcome = kovrel::fuzz::model_outcome({data, size});
    if (outcome.starts_with("fault:")) {
        std::fprintf(stderr, "%s\n", outcome.c_str());
        std::abort();
    }
    return 0;
}
