// Pictures for tests: made from rows of colours or from a seed, compared
// as rows, and written as BMP files.
#pragma once

#include "picture/raster.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

using PixelRows = std::vector<std::vector<std::uint32_t>>;

PixelRows pixel_rows(const picture::Raster& picture);
// A picture made from rows of 0xRRGGBB, made opaque.
picture::Raster picture_of(const PixelRows& rows);
// A picture whose every pixel differs, so a swapped row, column or channel shows.
picture::Raster gradient(int width, int height);
// A w x h picture of random colours, different for each seed.
picture::Raster dotted_pattern(int width, int height, unsigned seed);
// Writes the picture as a BMP file.
void write_picture(const std::string& path, const picture::Raster& picture);
// The picture file as ImageMagick, a reader of its own, decodes it; nothing
// when ImageMagick is not installed or cannot read the file.
std::optional<picture::Raster> read_with_imagemagick(const std::string& path);
bool have_imagemagick();

} // namespace testing_support
