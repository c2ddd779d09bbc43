// decode_bmp: the headers first, then either the plain rows or the runs.
#include "vcl/bmp_format.h"
#include "vcl/bmp_header.h"
#include "vcl/bmp_rle.h"
#include "vcl/bmp_rows.h"
#include "vcl/bmp_sizes.h"
#include "vcl/exceptions.h"
#include "vcl/graphics.h"

#include <new>

namespace vcl {
namespace {

// The layout has passed the pixel limit, so this is at most
// max_bitmap_pixels * 4 bytes.
QImage allocate_picture(const bmp::BmpLayout& layout)
{
    QImage picture(layout.width, layout.height, QImage::Format_RGB32);
    if (picture.isNull())
        throw std::bad_alloc();
    return picture;
}

std::span<std::uint32_t> picture_row(QImage& picture, int y)
{
    return {reinterpret_cast<std::uint32_t*>(picture.scanLine(y)), static_cast<std::size_t>(picture.width())};
}

QImage decode_rows(std::span<const std::uint8_t> file, const bmp::BmpLayout& layout)
{
    const auto stride = bmp::padded_row_size(layout.width, layout.bits_per_pixel);
    const auto size = stride ? bmp::checked_multiply(*stride, layout.height) : std::nullopt;
    // Checked before allocating, so a short file cannot make a large picture.
    if (!size || static_cast<std::uint64_t>(*size) > file.size() - layout.pixel_offset)
        throw EReadError();
    QImage picture = allocate_picture(layout);
    const auto row_size = static_cast<std::size_t>(*stride);
    for (int i = 0; i < layout.height; ++i) {
        const auto row = file.subspan(layout.pixel_offset + static_cast<std::size_t>(i) * row_size, row_size);
        decode_row(row, layout, picture_row(picture, layout.top_down ? i : layout.height - 1 - i));
    }
    return picture;
}

QImage decode_runs(std::span<const std::uint8_t> file, const bmp::BmpLayout& layout)
{
    QImage picture = allocate_picture(layout);
    picture.fill(layout.palette[0]);
    bmp::RunLengthDecoder(file, layout, picture).decode();
    return picture;
}

} // namespace

QImage decode_bmp(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return {};
    const bmp::BmpLayout layout = bmp::read_bmp_layout(bytes);
    if (bmp::is_run_length(layout.compression))
        return decode_runs(bytes, layout);
    return decode_rows(bytes, layout);
}

} // namespace vcl
