/*
 * Checks the start of a depth map against the one BMP layout that the raw conversion expects, and
 * puts any difference into words. The length is tested first, then the signature, and only then
 * are the little-endian fields and the palette read, because the helpers index the span without
 * checking bounds. A header that matches in full gives no text.
 */
#include "tools/depth_header.h"

#include "picture/bmp_format.h"
#include "stereo/layout.h"

#include <cstddef>

namespace kovrel::convert {
namespace {

namespace bmp = picture::bmp;

constexpr std::size_t palette_offset = bmp::file_header_size + bmp::info_header_size;
constexpr int gray_levels = bmp::max_palette_entries;

// The top byte is widened to unsigned before its shift, since a value of 128 or more moved up 24
// bits would not fit an int. Bytes 36 04 00 00 in hex give 0x36 + 0x400 = 1078.
std::uint32_t u32_at(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

std::uint32_t u16_at(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return bytes[at] | std::uint32_t{bytes[at + 1]} << 8;
}

std::string compression_name(std::uint32_t compression)
{
    switch (compression) {
    case bmp::compression_rgb: return "uncompressed";
    case bmp::compression_rle8: return "run-length compressed (RLE8)";
    case bmp::compression_rle4: return "run-length compressed (RLE4)";
    case bmp::compression_bitfields: return "with bit fields";
    default: return "compression " + std::to_string(compression);
    }
}

// Entry i must hold i in its first three bytes; the fourth is ignored. Entries are four bytes
// apart, so entry 5 starts 20 bytes past palette_offset. The span must cover the whole palette.
bool gray_palette(std::span<const std::uint8_t> header)
{
    for (int i = 0; i < gray_levels; ++i) {
        const std::size_t at = palette_offset + 4 * std::size_t(i);
        if (header[at] != i || header[at + 1] != i || header[at + 2] != i)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> depth_header_problem(std::span<const std::uint8_t> header)
{
    if (header.size() < std::size_t{stereo::depth_header_size})
        return "its header is cut short at " + std::to_string(header.size()) + " bytes";
    if (header[0] != bmp::signature_first || header[1] != bmp::signature_second)
        return std::string("it has no BMP header");
    const std::uint32_t pixel_offset = u32_at(header, 10);
    const std::uint32_t header_size = u32_at(header, 14);
    // Width and height are signed in a BMP: a negative height means the top row is stored first,
    // so such a file fails the comparison below even when its size is right.
    const auto width = static_cast<std::int32_t>(u32_at(header, 18));
    const auto height = static_cast<std::int32_t>(u32_at(header, 22));
    const std::uint32_t planes = u16_at(header, 26);
    const std::uint32_t bits = u16_at(header, 28);
    const std::uint32_t compression = u32_at(header, 30);
    const std::uint32_t colours_used = u32_at(header, 46);
    // Zero colours used stands for the full palette at 8 bits.
    const bool gray = bits == 8 && (colours_used == 0 || colours_used == gray_levels) && gray_palette(header);
    const bool good = header_size == bmp::info_header_size && width == stereo::picture_width && height == stereo::picture_height
        && planes == bmp::required_planes && compression == bmp::compression_rgb && pixel_offset == stereo::depth_header_size && gray;
    if (good)
        return std::nullopt;

    // The height is widened before it is negated, as the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    std::string text = "its header describes " + std::to_string(width) + " x "
        + std::to_string(height < 0 ? -std::int64_t{height} : height) + (height < 0 ? " top row first" : "") + ", "
        + std::to_string(bits) + (bits == 1 ? " bit" : " bits") + " per pixel, " + compression_name(compression)
        + ", pixels at byte " + std::to_string(pixel_offset);
    if (header_size != bmp::info_header_size)
        text += ", a " + std::to_string(header_size) + "-byte info header";
    if (planes != bmp::required_planes)
        text += ", " + std::to_string(planes) + " planes";
    // A wrong colour count hides the palette's order: just one of the two is reported.
    if (bits == 8 && colours_used != 0 && colours_used != gray_levels)
        text += ", " + std::to_string(colours_used) + " palette colours";
    else if (bits == 8 && !gray_palette(header))
        text += ", a palette out of gray order";
    return text;
}

} // namespace kovrel::convert
