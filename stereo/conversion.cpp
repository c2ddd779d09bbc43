#include "stereo/conversion.h"

#include "rtl/file_io.h"

#include <algorithm>
#include <stdexcept>

namespace stereo {

std::string bmp_name;

namespace {

// Left of the strip, columns from here on may reach a source at or past the
// strip's end (x + 68 >= 360) and then wrap back by one tile width.
constexpr int first_wrapping_column = strip_end - base_separation;

int depth_level(std::uint8_t sample)
{
    return sample >> depth_level_shift;
}

Raster full_picture(ConversionTarget& target)
{
    const Raster picture = target.output_picture();
    if (picture.pixels == nullptr || picture.width < picture_width || picture.height < picture_height)
        throw std::logic_error("the output picture must be at least 640 x 480 pixels");
    return picture;
}

} // namespace

void zobrazpole(ConversionTarget& target)
{
    const Tile tile = target.pattern_tile();
    const Raster picture = full_picture(target);
    for (int slot = 0; slot < tile_slots; ++slot) {
        for (int ty = 0; ty < tile_height; ++ty) {
            const std::uint32_t* from = tile.data() + ty * tile_width;
            std::copy(from, from + tile_width, picture.row(slot * tile_height + ty) + strip_start);
        }
    }
}

void proved_radek(const Raster& picture, int y, const DepthRow& depth)
{
    std::uint32_t* const px = picture.row(y);
    const std::uint8_t* const d = depth.data();

    // Left pass, right to left: each pixel copies one 53 to 68 columns to its
    // right, sampling the depth 60 columns to the right of itself. Every
    // source is already final when it is read.
    for (int x = strip_start; x >= first_wrapping_column; --x) {
        int src = x + base_separation - depth_level(d[x + tile_width]);
        if (src >= strip_end)
            src -= tile_width;
        px[x] = px[src];
    }
    for (int x = first_wrapping_column - 1; x >= 0; --x)
        px[x] = px[x + base_separation - depth_level(d[x + tile_width])];

    // Right pass, left to right, from the strip's last column: each pixel
    // copies one 53 to 68 columns to its left, sampling the depth at itself.
    for (int x = strip_end - 1; x < picture_width; ++x)
        px[x] = px[x - base_separation + depth_level(d[x])];
}

int progress_after_row(int i)
{
    // i * 100 / 480 to the nearest whole number, halves to even, in exact
    // integer arithmetic: 12 gives 2.5 -> 2, 36 gives 7.5 -> 8.
    const int numerator = i * 100;
    const int quotient = numerator / picture_height;
    const int twice_remainder = 2 * (numerator % picture_height);
    if (twice_remainder > picture_height || (twice_remainder == picture_height && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

void convert(ConversionTarget& target, const std::string& path)
{
    if (path.empty())
        return;
    zobrazpole(target);
    target.set_output_visible(false);

    rtl::BinaryFile file;  // closes itself if a step below throws
    file.open_for_reading(path);
    file.seek(depth_header_size);
    const Raster picture = full_picture(target);
    DepthRow row;
    // Stored rows run bottom-up: stored row i is output row 479 - i.
    for (int i = 0; i < picture_height; ++i) {
        file.read_exact(row.data(), row.size());
        proved_radek(picture, picture_height - 1 - i, row);
        target.set_progress(progress_after_row(i));
    }
    file.close();

    target.set_output_visible(true);
    target.set_progress(0);
}

} // namespace stereo
