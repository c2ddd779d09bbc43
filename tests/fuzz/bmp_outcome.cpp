#include "bmp_outcome.h"

#include "vcl/exceptions.h"
#include "vcl/graphics.h"

#include <QImage>

#include <algorithm>

namespace kovrel::fuzz {
namespace {

// Larger pictures skip the round trip through the writer: it is the same
// code for every size, and it would slow the fuzzing down.
constexpr std::int64_t round_trip_pixel_limit = 1 << 16;
constexpr std::uint32_t alpha_mask = 0xFF000000u;

bool every_pixel_opaque(const QImage& picture)
{
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        if (!std::all_of(line, line + width, [](std::uint32_t pixel) { return (pixel & alpha_mask) == alpha_mask; }))
            return false;
    }
    return true;
}

bool survives_round_trip(const QImage& picture)
{
    const QByteArray written = vcl::encode_bmp(picture);
    const QImage read = vcl::decode_bmp(
        {reinterpret_cast<const std::uint8_t*>(written.constData()), static_cast<std::size_t>(written.size())});
    return read == picture;
}

std::string check_picture(const QImage& picture, bool input_empty)
{
    if (picture.isNull())
        return input_empty ? "empty" : "fault: null picture from a non-empty file";
    if (picture.format() != QImage::Format_RGB32)
        return "fault: not a 32-bit picture";
    const std::int64_t pixels = std::int64_t{picture.width()} * picture.height();
    if (pixels > vcl::max_bitmap_pixels)
        return "fault: over the pixel limit";
    // Memory the reader never wrote shows up here too: the fuzz targets have
    // fresh allocations filled with a byte that is not 0xFF.
    if (!every_pixel_opaque(picture))
        return "fault: a pixel left unset or transparent";
    if (pixels <= round_trip_pixel_limit && !survives_round_trip(picture))
        return "fault: changed by writing and reading again";
    return std::to_string(picture.width()) + " x " + std::to_string(picture.height());
}

} // namespace

std::string bmp_outcome(std::span<const std::uint8_t> bytes)
{
    QImage picture;
    try {
        picture = vcl::decode_bmp(bytes);
    } catch (const vcl::Exception& error) {
        return error.what();
    }
    return check_picture(picture, bytes.empty());
}

bool is_fault(const std::string& outcome)
{
    return outcome.starts_with("fault:");
}

} // namespace kovrel::fuzz
