// A folder of its own for a test's files, removed with everything in it when
// the test is done.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of a file in the folder, whether it is there or not.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Writes the file (replacing one of that name) and gives its path.
    std::string write(const std::string& name, const Bytes& bytes) const;
    // The names in the folder, sorted, hidden ones too.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

// Whole files by path; a failure to write throws, a file that cannot be
// read gives no bytes.
void write_bytes(const std::string& path, const Bytes& bytes);
void write_text(const std::string& path, const std::string& text);
Bytes read_bytes(const std::string& path);

} // namespace testing_support
