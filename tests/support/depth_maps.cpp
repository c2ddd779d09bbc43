/*
 * Builds gray depth-map BMPs and level grids for tests, and takes such a file apart again.
 * Fixed-size files start from a depth(x, y) function: depth_rows lays its values out in stored
 * order, bottom row first, and depth_file puts the header in front of them; depth_levels undoes
 * both steps. Pictures of any size travel as GrayMap, whose levels run from the top, and are
 * turned over only when gray_bmp_of_depth collects the rows for stored_rows and bmp_bytes.
 */
#include "depth_maps.h"

#include "bmp_bytes.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace testing_support {
namespace {

void put_le(Bytes& out, std::uint32_t value, int bytes)
{
    // Shifting out the low byte first gives little-endian output whatever the machine's own byte
    // order.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

Bytes gray_bmp_header()
{
    using namespace stereo;
    Bytes out{'B', 'M'};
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

Bytes depth_file(const std::vector<stereo::DepthRow>& rows)
{
    Bytes out = gray_bmp_header();
    for (int i = 0; i < stereo::picture_height; ++i) {
        // The remainder repeats a short list until the picture is full: with two rows, stored rows
        // 0, 2 and 4 are all rows[0]. The list must hold at least one row, or this would divide by
        // zero.
        const auto& row = rows[std::size_t(i) % rows.size()];
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<stereo::DepthRow> depth_rows(const std::function<std::uint8_t(int x, int y)>& depth)
{
    std::vector<stereo::DepthRow> rows(stereo::picture_height);
    for (int y = stereo::picture_height - 1; y >= 0; --y) {  // bottom row first, as stored
        auto& row = rows[static_cast<std::size_t>(stereo::picture_height - 1 - y)];
        for (int x = 0; x < stereo::picture_width; ++x)
            row[static_cast<std::size_t>(x)] = depth(x, y);
    }
    return rows;
}

Bytes depth_map_file(const std::function<std::uint8_t(int x, int y)>& depth)
{
    return depth_file(depth_rows(depth));
}

std::vector<stereo::DepthRow> moving_dome_rows(int frame, int frames)
{
    constexpr double radius = 110;
    // The centre runs from 130 to 130 short of the right edge: at a width of 640, frame 2 of 5 has
    // it at 130 + 380 * 2 / 4 = 320. The max keeps a sequence of one frame from dividing by zero.
    const double cx = 130 + (stereo::picture_width - 260.0) * frame / std::max(frames - 1, 1);
    return depth_rows([cx](int x, int y) {
        const double dx = (x - cx) / radius;
        const double dy = (y - 240.0) / radius;
        const double height = 1 - dx * dx - dy * dy;
        // The root makes the dome round: 66 pixels beside the centre dx is 0.6, height 0.64 and
        // the level 255 * 0.8 = 204. Outside the circle height is negative and has to be caught
        // before the root.
        return height <= 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(std::lround(255 * std::sqrt(height)));
    });
}

Bytes sample_depth_map()
{
    // The fixed seed repeats the same noise on every run. Numbers are drawn in the order
    // depth_rows visits the disc's pixels, so another order there would change the sample.
    std::mt19937 random(7);
    return depth_map_file([&](int x, int y) {
        const int dx = x - 320;
        const int dy = y - 240;
        if (dx * dx + dy * dy < 120 * 120)
            return static_cast<std::uint8_t>(200 + random() % 56);
        return static_cast<std::uint8_t>((x + 2 * y) / 7 % 256);
    });
}

stereo::DepthRow filled_row(std::uint8_t sample)
{
    stereo::DepthRow row;
    row.fill(sample);
    return row;
}

std::vector<std::uint8_t> depth_levels(const Bytes& depth_file)
{
    using namespace stereo;
    std::vector<std::uint8_t> levels(std::size_t(picture_width) * picture_height);
    for (int y = 0; y < picture_height; ++y) {
        const auto stored = depth_file.begin() + depth_header_size + std::ptrdiff_t(picture_height - 1 - y) * picture_width;
        std::copy(stored, stored + picture_width, levels.begin() + std::ptrdiff_t(y) * picture_width);
    }
    return levels;
}

GrayMap gray_map(int width, int height, const std::function<std::uint8_t(int x, int y)>& level)
{
    GrayMap map{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            map.levels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = level(x, y);
    }
    return map;
}

GrayMap enlarged(const GrayMap& map, int fx, int fy)
{
    return gray_map(map.width * fx, map.height * fy, [&](int x, int y) { return map.at(x / fx, y / fy); });
}

namespace {

Bytes gray_bmp_of_depth(const GrayMap& map, std::uint16_t bits_per_pixel)
{
    BmpFields fields;
    fields.width = map.width;
    fields.height = map.height;
    fields.bits_per_pixel = bits_per_pixel;
    if (bits_per_pixel == 8) {
        for (std::uint32_t level = 0; level < 256; ++level)
            fields.palette.push_back(level * 0x010101u);
    }
    std::vector<std::vector<std::uint32_t>> rows;
    for (int y = map.height - 1; y >= 0; --y) {
        std::vector<std::uint32_t> row;
        // With 8 bits the value is a palette index, and entry n of the palette above is gray level
        // n, so the level serves as it is. With 24 bits level 0x80 becomes the colour 0x808080.
        for (int x = 0; x < map.width; ++x)
            row.push_back(bits_per_pixel == 8 ? map.at(x, y) : map.at(x, y) * 0x010101u);
        rows.push_back(std::move(row));
    }
    fields.pixels = stored_rows(rows, bits_per_pixel);
    return bmp_bytes(fields);
}

} // namespace

Bytes gray_bmp(const GrayMap& map)
{
    return gray_bmp_of_depth(map, 8);
}

Bytes gray_bmp24(const GrayMap& map)
{
    return gray_bmp_of_depth(map, 24);
}

} // namespace testing_support
