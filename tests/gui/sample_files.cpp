/*
 * Builds the pictures and depth maps the window tests feed to the program, in memory or on disk.
 * Random content comes from generators with set seeds, so a test can make the same picture again
 * for its expected result. Depth maps are laid out byte by byte, headers, palette and samples,
 * while pictures go through the program's own BMP encoder. The file writers end in write_bytes(),
 * which throws when a write fails.
 */
#include "sample_files.h"

#include "stereo/layout.h"
#include "vcl/graphics.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace testing_support {

namespace {

constexpr int palette_entries = 256;

void put_u16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half first, each half low byte first, as BMP wants it on any host: 40 becomes 28 00 00 00.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put_u16(out, value & 0xFFFFu);
    put_u16(out, value >> 16);
}

} // namespace

QImage dotted_pattern(int width, int height, unsigned seed)
{
    QImage picture(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    }
    return picture;
}

void write_picture(const std::string& path, const QImage& picture)
{
    const QByteArray bytes = vcl::encode_bmp(picture);
    write_bytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<std::uint8_t> depth_map_file(const std::function<std::uint8_t(int x, int y)>& depth)
{
    const std::uint32_t image_size = stereo::picture_width * stereo::picture_height;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put_u32(out, static_cast<std::uint32_t>(stereo::depth_header_size) + image_size);
    put_u32(out, 0);
    put_u32(out, static_cast<std::uint32_t>(stereo::depth_header_size));
    put_u32(out, 40);  // the info header
    put_u32(out, stereo::picture_width);
    put_u32(out, stereo::picture_height);
    put_u16(out, 1);
    put_u16(out, 8);
    // The last six header fields: only the second, the image size, is set. Zero for the colours
    // used means the full 256 palette entries.
    for (int i = 0; i < 6; ++i)
        put_u32(out, i == 1 ? image_size : 0);
    // Equal blue, green and red with a zero fourth byte: level 200 is stored as C8 C8 C8 00.
    for (int level = 0; level < palette_entries; ++level)
        put_u32(out, static_cast<std::uint32_t>(level * 0x010101));
    for (int y = stereo::picture_height - 1; y >= 0; --y) {  // bottom row first
        for (int x = 0; x < stereo::picture_width; ++x)
            out.push_back(depth(x, y));
    }
    if (out.size() != static_cast<std::size_t>(stereo::depth_file_min_size))
        throw std::logic_error("depth map of the wrong size");
    return out;
}

std::vector<std::uint8_t> sample_depth_map()
{
    std::mt19937 random(7);
    // Inside the disc samples run from 200 to 255. The slope outside peaks at (639 + 2 * 479) / 7
    // = 228, so it never wraps. Noise is drawn in the order depth_map_file() asks, bottom row
    // first.
    return depth_map_file([&](int x, int y) {
        const int dx = x - 320;
        const int dy = y - 240;
        if (dx * dx + dy * dy < 120 * 120)
            return static_cast<std::uint8_t>(200 + random() % 56);
        return static_cast<std::uint8_t>((x + 2 * y) / 7 % 256);
    });
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

void write_text(const std::string& path, const std::string& text)
{
    write_bytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

} // namespace testing_support
