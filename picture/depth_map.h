// A depth map read as a picture, in any size and colour, and fitted to an
// output: its level is its luma, kept at 16-bit precision through the
// scaling and rounded to 8 bits only at the end.
#pragma once

#include "picture/raster.h"
#include "picture/whole_picture.h"
#include "stereo/output_size.h"
#include "stereo/sized_conversion.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace picture {

class Input;

// A pixel's level before it is rounded: its BT.709 luma
// 0.2126 R + 0.7152 G + 0.0722 B on 16-bit samples (0 to 65535), times
// 10000, so that it is a whole number. Gray g is 10000 g; an 8-bit sample
// v counts as the 16-bit 257 v.
inline constexpr std::uint32_t luma_scale = 10000;
inline constexpr std::uint32_t luma_red = 2126;
inline constexpr std::uint32_t luma_green = 7152;
inline constexpr std::uint32_t luma_blue = 722;
inline constexpr std::uint32_t max_luma = 65535u * luma_scale;

inline std::uint32_t luma(std::uint32_t red16, std::uint32_t green16, std::uint32_t blue16)
{
    return luma_red * red16 + luma_green * green16 + luma_blue * blue16;
}

// An 8-bit sample v at 16 bits: 257 v, so that 255 is 65535.
inline constexpr std::uint32_t sample16_of(std::uint32_t sample8)
{
    return sample8 * 257u;
}

// The level of 8-bit red, green and blue, and of an 8-bit gray.
inline std::uint32_t luma8(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return luma(sample16_of(red), sample16_of(green), sample16_of(blue));
}
inline std::uint32_t gray_luma8(std::uint32_t gray)
{
    return luma_scale * sample16_of(gray);
}
// The level of a pixel 0xAARRGGBB, its alpha left out.
inline std::uint32_t pixel_luma(std::uint32_t pixel)
{
    return luma8(pixel >> 16 & 0xFFu, pixel >> 8 & 0xFFu, pixel & 0xFFu);
}

// A depth map's levels, one row at a time from the top.
class LumaRows {
public:
    virtual ~LumaRows() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The next row: width() levels. Throws the reader's errors.
    virtual void read(std::span<std::uint32_t> row) = 0;

    // The same row by row in parts, so that a very wide map need not be
    // held at four bytes a pixel: next_row moves to the next row, and
    // lumas gives out.size() of its levels from column first on. By
    // default the row is read whole and held.
    virtual void next_row();
    virtual void lumas(std::size_t first, std::span<std::uint32_t> out);

    // How many bits of precision the map's samples hold: 8 unless its
    // reader says more (a 16-bit PNG or TIFF).
    virtual int bits() const { return 8; }

private:
    std::vector<std::uint32_t> held_;
};

// A picture's rows, gray from its red, green and blue.
class RasterLumaRows : public LumaRows {
public:
    explicit RasterLumaRows(const Raster& picture) : picture_(picture) {}
    int width() const override { return picture_.width(); }
    int height() const override { return picture_.height(); }
    void read(std::span<std::uint32_t> row) override;
    void next_row() override { ++next_; }
    void lumas(std::size_t first, std::span<std::uint32_t> out) override;

private:
    const Raster& picture_;
    int next_ = 0;
};

// A PNG's rows: gray, gray with alpha, RGB, RGBA or palette, of any bit
// depth, interlaced or not, 16-bit samples kept whole and alpha dropped.
// The header is read at once and checked against picture::max_pixels before
// anything its size is allocated; the picture is then decoded a row at a
// time. An interlaced one holds the levels of its even rows (the first
// six passes), 2 bytes a pixel of the picture, and its odd rows (the last
// pass) come a row at a time. Throws EUnsuitablePicture when the header claims
// too many pixels or the data does not decode, EReadError when the input
// ends early or cannot be read.
std::unique_ptr<LumaRows> png_luma_rows(Input& input);

enum class Fit {
    keep_aspect,  // the whole map, its aspect kept, centred with level-0 margins
    stretch,      // the whole map stretched over the whole output
};

struct DepthFit {
    stereo::OutputSize size;
    Fit fit = Fit::keep_aspect;
    bool invert = false;  // 255 - level, for maps where near is dark; margins stay 0
};

// The map scaled to the output size: each axis down by averaging the area
// an output pixel covers (a box filter: exact for whole factors, so that a
// map enlarged 2x or 3x by repeating pixels gives its original back), up
// by bilinear interpolation between pixel centres. Reads every row once,
// in order. The work is in proportion to the map's pixels plus the
// output's, whatever their shapes: the axis that saves the most is scaled
// first. Beside the result it holds two rows of the output's width, or,
// when the rows are summed first, two of the map's (a width then smaller
// than the output's area allows); a map of the output's own size is
// rounded row by row, with nothing scaled.
stereo::DepthLevels fit_depth_map(LumaRows& rows, const DepthFit& how);
// The same into levels of the output's size, all 0 to begin with, telling
// `fitted` as the rows are done, from the top: rows 0 to n - 1 are final
// once it is told n, so that they can be used while the map is still being
// read. Told the output's height last. Throws std::invalid_argument for
// levels of another size.
using RowsFitted = std::function<void(int rows)>;
void fit_depth_map(LumaRows& rows, const DepthFit& how, stereo::DepthLevels& out, const RowsFitted& fitted);
// The same, and into levels_16 the fitted levels at 16 bits, one for each
// output pixel, rows from the top: v where the 8-bit level drawn is
// round(v / 257), exactly; turned over as 65535 - v for invert, and 0 in
// the margins.
stereo::DepthLevels fit_depth_map(LumaRows& rows, const DepthFit& how, std::vector<std::uint16_t>& levels_16);

// Where a map of map_width x map_height lies in the output once fitted: its
// scaled size and its top-left corner. The rest of the output is margin,
// at level 0 whether the map is inverted or not.
struct Placement {
    int width, height, left, top;
};
Placement placement(int map_width, int map_height, const DepthFit& how);

// The rows of a picture in any format that is read, as its first bytes say,
// for fit_depth_map, reading on from the input, which must outlast them;
// the reader's notes go into notes. Throws as read_depth_map does.
std::unique_ptr<LumaRows> open_depth_rows(Input& input, std::vector<std::string>& notes);
// The same for a map wanted at no more than `wanted` gives of its size as
// shown (its fitted size in the output): a format that decodes at a
// reduced scale (JPEG, WebP) decodes at the least that still gives that,
// and may then have up to max_reduced_pixels.
std::unique_ptr<LumaRows> open_depth_rows(Input& input, std::vector<std::string>& notes, const WantedSize& wanted);

// Reads a picture in any format that is read (formats.h), as its first
// bytes say, and fits it. Throws what the format's reader throws, and as
// read_picture does for a format that is only recognised; the reader's notes
// go into notes.
// A map of a format that decodes at a reduced scale is decoded at the
// least that still gives its fitted size.
stereo::DepthLevels read_depth_map(Input& input, const DepthFit& how, std::vector<std::string>& notes);
stereo::DepthLevels read_depth_map(Input& input, const DepthFit& how);  // the notes dropped
// The same from a file by name; EFOpenError when it cannot be opened.
stereo::DepthLevels load_depth_map_file(const std::string& file_name, const DepthFit& how);

} // namespace picture
