/*
 * Gives a test a fresh folder under the system's temporary directory, with helpers to fill and
 * inspect it. The folder lasts as long as its TempFolder, so a path taken from it goes stale with
 * the object. Writing goes through write_bytes, whose binary mode puts the bytes on disk
 * unchanged.
 */
#include "temp_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>

namespace testing_support {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kovrel-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and path_ is taken
    // from that buffer afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overloads report file errors instead of throwing, which a destructor must not
    // do.
    std::error_code ignored;
    // Folders a test made unwritable must not keep their contents.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const Bytes& bytes) const
{
    const std::string path = file(name);
    write_bytes(path, bytes);
    return path;
}

std::vector<std::string> TempFolder::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives names in no fixed order; sorting lets a test compare them with a
    // written list.
    std::sort(names.begin(), names.end());
    return names;
}

void write_bytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

void write_text(const std::string& path, const std::string& text)
{
    write_bytes(path, Bytes(text.begin(), text.end()));
}

Bytes read_bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A stream that did not open is at its end at once, so a missing file reads like an empty one.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace testing_support
