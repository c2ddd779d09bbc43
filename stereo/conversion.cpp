#include "stereo/conversion.h"

#include "rtl/file_io.h"

#include <algorithm>
#include <cstring>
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

// Away from the strip's wrap, rows are drawn in blocks of eight columns. A
// block's sources lie 53 or more columns away on the side already drawn, so
// no block reads what it writes, and a block whose eight samples share one
// depth level is one copy from one place: the common case in depth maps,
// which are mostly smooth.
constexpr int block = 8;

// The bits of a sample that make its depth level, in each byte of a word.
constexpr std::uint64_t level_bits = 0x0101010101010101u * ((0xFFu << depth_level_shift) & 0xFFu);

bool same_level(const std::uint8_t* samples)  // samples[0] to samples[7]
{
    std::uint64_t word;
    std::memcpy(&word, samples, sizeof word);
    const std::uint64_t first = samples[0] * std::uint64_t{0x0101010101010101u};
    return ((word ^ first) & level_bits) == 0;
}

// Left pass below the wrap: px[x] = px[x + 68 - level(d[x + 60])], right to
// left from column `end - 1` down to 0.
void left_pass(std::uint32_t* px, const std::uint8_t* d, int end)
{
    const auto source = [&](int x) { return x + base_separation - depth_level(d[x + tile_width]); };
    int x = end;
    for (; x >= block; x -= block) {
        const int first = x - block;
        if (same_level(d + first + tile_width)) {
            std::memcpy(px + first, px + source(first), block * sizeof *px);
        } else {
#pragma GCC unroll 8
            for (int k = block - 1; k >= 0; --k)
                px[first + k] = px[source(first + k)];
        }
    }
    for (--x; x >= 0; --x)
        px[x] = px[source(x)];
}

// Right pass: px[x] = px[x - 68 + level(d[x])], left to right from column
// `begin` to the picture's edge.
void right_pass(std::uint32_t* px, const std::uint8_t* d, int begin)
{
    const auto source = [&](int x) { return x - base_separation + depth_level(d[x]); };
    int x = begin;
    for (; x + block <= picture_width; x += block) {
        if (same_level(d + x)) {
            std::memcpy(px + x, px + source(x), block * sizeof *px);
        } else {
#pragma GCC unroll 8
            for (int k = 0; k < block; ++k)
                px[x + k] = px[source(x + k)];
        }
    }
    for (; x < picture_width; ++x)
        px[x] = px[source(x)];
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
    // source is already final when it is read. Next to the strip a source at
    // or past its end wraps back by one tile width.
    for (int x = strip_start; x >= first_wrapping_column; --x) {
        int src = x + base_separation - depth_level(d[x + tile_width]);
        if (src >= strip_end)
            src -= tile_width;
        px[x] = px[src];
    }
    left_pass(px, d, first_wrapping_column);

    // Right pass, left to right, from the strip's last column: each pixel
    // copies one 53 to 68 columns to its left, sampling the depth at itself.
    right_pass(px, d, strip_end - 1);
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

namespace {

// A depth-map file, read raw from its fixed offset with the header unread.
class FileDepthRows : public DepthRows {
public:
    explicit FileDepthRows(const std::string& path) : path_(path) {}
    void open() override
    {
        file_.open_for_reading(path_);
        file_.seek(depth_header_size);
    }
    void read(DepthRow& row) override { file_.read_exact(row.data(), row.size()); }
    void close() override { file_.close(); }

private:
    const std::string& path_;
    rtl::BinaryFile file_;  // closes itself if a step throws
};

} // namespace

void MemoryDepthRows::read(DepthRow& row)
{
    if (next_ >= rows_.size())
        throw std::out_of_range("fewer depth rows than the picture has");
    row = rows_[next_++];
}

void convert(ConversionTarget& target, const std::string& path)
{
    if (path.empty())
        return;
    FileDepthRows rows(path);
    convert(target, rows);
}

void convert(ConversionTarget& target, DepthRows& rows)
{
    zobrazpole(target);
    target.set_output_visible(false);

    rows.open();
    const Raster picture = full_picture(target);
    DepthRow scratch;
    // Stored rows run bottom-up: stored row i is output row 479 - i.
    for (int i = 0; i < picture_height; ++i) {
        const DepthRow& row = rows.next(scratch);
        proved_radek(picture, picture_height - 1 - i, row);
        target.set_progress(progress_after_row(i));
    }
    rows.close();

    target.set_output_visible(true);
    target.set_progress(0);
}

} // namespace stereo
