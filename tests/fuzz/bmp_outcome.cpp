#include "bmp_outcome.h"

#include "picture/picture_size.h"
#include "picture/bmp_reader.h"
#include "picture/bmp_writer.h"
#include "picture/errors.h"

#include <algorithm>

namespace kovrel::fuzz {
namespace {

// Larger pictures skip the round trip through the writer: it is the same
// code for every size, and it would slow the fuzzing down.
constexpr std::int64_t round_trip_pixel_limit = 1 << 16;
constexpr std::uint32_t alpha_mask = 0xFF000000u;

bool every_pixel_opaque(const picture::Raster& picture)
{
    return std::all_of(picture.data(), picture.data() + picture.pixel_count(),
                       [](std::uint32_t pixel) { return (pixel & alpha_mask) == alpha_mask; });
}

bool survives_round_trip(const picture::Raster& picture)
{
    return picture::decode_bmp(picture::encode_bmp(picture)) == picture;
}

std::string check_picture(const picture::Raster& picture, bool input_empty)
{
    if (picture.empty())
        return input_empty ? "empty" : "fault: null picture from a non-empty file";
    const std::int64_t pixels = std::int64_t{picture.width()} * picture.height();
    if (pixels > picture::max_pixels)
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
    picture::Raster picture;
    try {
        picture = picture::decode_bmp(bytes);
    } catch (const picture::Exception& error) {
        return error.what();
    }
    return check_picture(picture, bytes.empty());
}

bool is_fault(const std::string& outcome)
{
    return outcome.starts_with("fault:");
}

} // namespace kovrel::fuzz
