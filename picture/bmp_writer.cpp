/*
 * Lays a picture out as a bottom-up BMP without copying its pixels. The BmpPieces constructor
 * checks the data size first, fills the headers from it, then lists spans over its own header
 * array and the picture's rows, so the picture must outlive the object unchanged. encode_bmp joins
 * those spans into one buffer, and bmp_row_offset gives a row's place in the same layout.
 */
#include "picture/bmp_writer.h"

#include "picture/bmp_format.h"
#include "picture/errors.h"

#include <bit>
#include <limits>

namespace picture {
namespace {

static_assert(std::endian::native == std::endian::little,
              "rows are written as they lie in memory, which stores 0xFFRRGGBB as blue, green, red, 0xFF");
static_assert(bmp_headers_size == bmp::file_header_size + bmp::info_header_size);

constexpr std::int64_t bytes_per_pixel = bmp::written_bits_per_pixel / 8;
constexpr std::uint32_t headers_size = bmp_headers_size;

// The BMP size fields are 32 bits wide; a picture that overflows them cannot
// be written.
std::uint32_t pixel_data_size(const Raster& picture)
{
    const auto pixels = bmp::checked_multiply(picture.width(), picture.height());
    const auto bytes = pixels ? bmp::checked_multiply(*pixels, bytes_per_pixel) : std::nullopt;
    // The headers are taken off the limit because the file size field holds headers plus data: at
    // most 4294967295 - 54 = 4294967241 data bytes, or that sum would wrap.
    if (!bytes || *bytes > std::int64_t{std::numeric_limits<std::uint32_t>::max() - headers_size})
        throw EWriteError();
    return static_cast<std::uint32_t>(*bytes);
}

void fill_headers(std::span<std::uint8_t, bmp_headers_size> out, const Raster& picture, std::uint32_t data_size)
{
    const struct {
        std::uint32_t value;
        int size;
    } fields[] = {
        {bmp::signature, 2},
        {headers_size + data_size, 4},  // file size
        {0, 4},                         // reserved
        {headers_size, 4},              // pixel offset
        {bmp::info_header_size, 4},
        {static_cast<std::uint32_t>(picture.width()), 4},
        {static_cast<std::uint32_t>(picture.height()), 4},  // positive: bottom row first
        {bmp::required_planes, 2},
        {bmp::written_bits_per_pixel, 2},
        {bmp::compression_rgb, 4},
        {data_size, 4},
        {bmp::written_pixels_per_metre, 4},
        {bmp::written_pixels_per_metre, 4},
        {0, 4},  // colours used: no palette
        {0, 4},  // important colours: all
    };
    std::size_t at = 0;
    for (const auto& field : fields) {
        // Low byte first, so 54 in four bytes becomes 54, 0, 0, 0. The field sizes must add up to
        // the span's 54 bytes, as the index is not checked.
        for (int i = 0; i < field.size; ++i)
            out[at++] = static_cast<std::uint8_t>(field.value >> (8 * i));
    }
}

} // namespace

BmpPieces::BmpPieces(const Raster& picture)
{
    if (picture.empty())
        return;
    const std::uint32_t data_size = pixel_data_size(picture);
    fill_headers(headers_, picture, data_size);
    pieces_.reserve(static_cast<std::size_t>(picture.height()) + 1);
    // This span points into the object itself; a copied object's span would still point at the
    // original's headers.
    pieces_.emplace_back(headers_);
    const std::size_t row_size = static_cast<std::size_t>(picture.width()) * sizeof(std::uint32_t);
    for (int y = picture.height() - 1; y >= 0; --y)
        pieces_.emplace_back(reinterpret_cast<const std::uint8_t*>(picture.row(y)), row_size);
    size_ = bmp_headers_size + std::uint64_t{data_size};
}

std::uint64_t bmp_row_offset(int width, int height, int y)
{
    // For a 2 x 3 picture, row 2 starts at 54 and row 0 at 54 + 2 * 2 * 4 = 70. y must lie in [0,
    // height), since a negative difference would turn into a huge unsigned offset.
    return bmp_headers_size + std::uint64_t(height - 1 - y) * std::uint64_t(width) * std::uint64_t(bytes_per_pixel);
}

std::vector<std::uint8_t> encode_bmp(const Raster& picture)
{
    const BmpPieces file(picture);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(file.size()));
    for (const auto piece : file.pieces())
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}

} // namespace picture
