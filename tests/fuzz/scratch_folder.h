// A folder of its own for one process's temporary files, removed with
// everything in it when the process ends normally.
#pragma once

#include <string>

namespace kovrel::fuzz {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace kovrel::fuzz
