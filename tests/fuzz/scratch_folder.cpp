/*
 * Creates a unique folder through mkdtemp and removes its whole tree in the destructor.
 */
#include "scratch_folder.h"

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>

namespace kovrel::fuzz {

ScratchFolder::ScratchFolder()
{
    std::string name = (std::filesystem::temp_directory_path() / "kovrel-fuzz-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so path_ is set only afterwards.
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot make a folder for the fuzz inputs");
    path_ = name;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace kovrel::fuzz
