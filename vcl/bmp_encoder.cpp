// encode_bmp: the header fields in file order, then the rows bottom up.
#include "vcl/bmp_format.h"
#include "vcl/bmp_sizes.h"
#include "vcl/exceptions.h"
#include "vcl/graphics.h"

#include <QRgb>

#include <limits>

namespace vcl {
namespace {

constexpr std::int64_t bytes_per_pixel = bmp::written_bits_per_pixel / 8;
constexpr std::uint32_t headers_size = bmp::file_header_size + bmp::info_header_size;

void append_u16(QByteArray& out, std::uint32_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8 & 0xFF));
}

void append_u32(QByteArray& out, std::uint32_t value)
{
    append_u16(out, value & 0xFFFF);
    append_u16(out, value >> 16);
}

// The BMP size fields are 32 bits wide; a picture that overflows them cannot
// be written.
std::uint32_t pixel_data_size(const QImage& image)
{
    const auto pixels = bmp::checked_multiply(image.width(), image.height());
    const auto bytes = pixels ? bmp::checked_multiply(*pixels, bytes_per_pixel) : std::nullopt;
    if (!bytes || *bytes > std::numeric_limits<std::uint32_t>::max() - headers_size)
        throw EWriteError();
    return static_cast<std::uint32_t>(*bytes);
}

void append_headers(QByteArray& out, const QImage& image, std::uint32_t data_size)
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
        {static_cast<std::uint32_t>(image.width()), 4},
        {static_cast<std::uint32_t>(image.height()), 4},  // positive: bottom row first
        {bmp::required_planes, 2},
        {bmp::written_bits_per_pixel, 2},
        {bmp::compression_rgb, 4},
        {data_size, 4},
        {bmp::written_pixels_per_metre, 4},
        {bmp::written_pixels_per_metre, 4},
        {0, 4},  // colours used: no palette
        {0, 4},  // important colours: all
    };
    for (const auto& field : fields) {
        if (field.size == 2)
            append_u16(out, field.value);
        else
            append_u32(out, field.value);
    }
}

void append_rows(QByteArray& out, const QImage& image)
{
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const char pixel[] = {static_cast<char>(qBlue(line[x])), static_cast<char>(qGreen(line[x])),
                                  static_cast<char>(qRed(line[x])), static_cast<char>(bmp::written_unused_byte)};
            out.append(pixel, sizeof pixel);
        }
    }
}

} // namespace

// A null image gives no bytes at all: saved, it makes a zero-length file,
// which loads back as an empty bitmap.
QByteArray encode_bmp(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t data_size = pixel_data_size(rgb);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(headers_size + data_size));
    append_headers(out, rgb, data_size);
    append_rows(out, rgb);
    return out;
}

} // namespace vcl
