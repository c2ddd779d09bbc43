/*
 * Makes, converts and compares-by-rows pictures for tests, and moves them to and from files.
 * Generated pixels are opaque: each maker sets the top byte to 0xFF. Pictures are written with the
 * BMP encoder from picture/ but read back by ImageMagick, so a file can be checked by a reader
 * independent of that encoder; where the reading fails or the tool is absent, the result is empty.
 */
#include "pixels.h"

#include "picture/bmp_writer.h"
#include "temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <unistd.h>

namespace testing_support {

PixelRows pixel_rows(const picture::Raster& picture)
{
    PixelRows rows;
    for (int y = 0; y < picture.height(); ++y)
        rows.emplace_back(picture.row(y), picture.row(y) + picture.width());
    return rows;
}

picture::Raster picture_of(const PixelRows& rows)
{
    // The first row sets the width, so no later row may be shorter. An empty list throws
    // std::out_of_range from at(0).
    auto picture = picture::Raster::unset(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.set_pixel(x, y, 0xFF000000u | rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    }
    return picture;
}

picture::Raster gradient(int width, int height)
{
    auto picture = picture::Raster::unset(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red and green rise from 0 but stop short of 255: at a width of 256 the last column
            // has 255 * 255 / 256 = 254.
            const auto red = static_cast<std::uint32_t>(x * 255 / width);
            const auto green = static_cast<std::uint32_t>(y * 255 / height);
            const auto blue = static_cast<std::uint32_t>((x * 7 + y * 13) % 256);
            picture.set_pixel(x, y, 0xFF000000u | red << 16 | green << 8 | blue);
        }
    }
    return picture;
}

picture::Raster dotted_pattern(int width, int height, unsigned seed)
{
    auto picture = picture::Raster::unset(width, height);
    // The same seed and size give the same picture again, as pixels draw their numbers in a fixed
    // order.
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.set_pixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    }
    return picture;
}

void write_picture(const std::string& path, const picture::Raster& picture)
{
    write_bytes(path, picture::encode_bmp(picture));
}

bool have_imagemagick()
{
    return std::system("command -v convert >/dev/null 2>&1") == 0;
}

// Through a binary PPM, which takes a dozen lines to read.
std::optional<picture::Raster> read_with_imagemagick(const std::string& path)
{
    if (!have_imagemagick())
        return std::nullopt;
    // The process id keeps test processes that read the same picture at once from sharing an
    // output file.
    const std::string ppm = path + "." + std::to_string(getpid()) + ".ppm";
    const std::string command = "convert '" + path + "' -depth 8 'ppm:" + ppm + "' 2>/dev/null";
    const bool converted = std::system(command.c_str()) == 0;
    std::ifstream in(ppm, std::ios::binary);
    // An open file stays readable on POSIX after its name is removed, so removing it here leaves
    // nothing behind whichever return follows.
    std::remove(ppm.c_str());
    std::string magic;
    int width = 0, height = 0, top = 0;
    if (!converted || !(in >> magic >> width >> height >> top) || magic != "P6" || top != 255)
        return std::nullopt;
    in.get();  // the one white-space character before the pixels
    auto picture = picture::Raster::unset(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char rgb[3];
            if (!in.read(reinterpret_cast<char*>(rgb), 3))
                return std::nullopt;
            picture.set_pixel(x, y, 0xFF000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2]);
        }
    }
    return picture;
}

} // namespace testing_support
