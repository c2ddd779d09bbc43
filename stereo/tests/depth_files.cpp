/*
 * Builds 8-bit gray BMP files in memory, the header through put_le() and then the sample rows, and
 * stores them on disk for tests. A TempFolder owns its directory from construction to destruction,
 * so a path from write() is good only while that object lives.
 */
#include "depth_files.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace stereo::testing {

namespace {

// Lowest byte first on any host: 2835 is 0x0B13 and gives 13 0B 00 00. At most 4 bytes, since
// shifting by 32 is undefined.
void put_le(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

std::vector<std::uint8_t> gray_bmp_header()
{
    std::vector<std::uint8_t> out{'B', 'M'};
    put_le(out, static_cast<std::uint32_t>(depth_file_min_size), 4);
    put_le(out, 0, 4);
    put_le(out, static_cast<std::uint32_t>(depth_header_size), 4);
    put_le(out, 40, 4);  // info header
    put_le(out, picture_width, 4);
    put_le(out, picture_height, 4);
    put_le(out, 1, 2);   // planes
    put_le(out, 8, 2);   // bits per pixel
    put_le(out, 0, 4);   // uncompressed
    put_le(out, picture_width * picture_height, 4);
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    put_le(out, 256, 4);
    put_le(out, 0, 4);
    for (std::uint32_t level = 0; level < 256; ++level)
        put_le(out, level * 0x010101u, 4);
    return out;
}

std::vector<std::uint8_t> depth_file(const std::vector<DepthRow>& rows)
{
    auto out = gray_bmp_header();
    for (int i = 0; i < picture_height; ++i) {
        // rows must not be empty, as its size is the divisor; two rows alternate.
        const auto& row = rows[std::size_t(i) % rows.size()];
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

DepthRow filled_row(std::uint8_t sample)
{
    DepthRow row;
    row.fill(sample);
    return row;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kovrel-test-XXXXXX").string();
    // mkdtemp() replaces the X's in place, so path_ is set only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    const auto file = (path_ / name).string();
    // The temporary stream closes with this statement, so the bytes are written out before the
    // path is returned.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    return file;
}

} // namespace stereo::testing
