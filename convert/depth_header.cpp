/*
 * Compares the first bytes of a depth map with the one BMP layout that the raw conversion reads,
 * and returns nothing on a match or a phrase for a warning on a mismatch. The checks go from
 * coarse to fine: length, another picture format, the signature, a header that parses, then its
 * fields and palette. Only a header that gets through the early checks is described field by
 * field.
 */
#include "convert/depth_header.h"

#include "picture/bmp_format.h"
#include "picture/bmp_reader.h"
#include "picture/errors.h"
#include "picture/png.h"
#include "stereo/layout.h"

#include <cstddef>

namespace kovrel::convert {
namespace {

namespace bmp = picture::bmp;

constexpr int gray_levels = bmp::max_palette_entries;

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

// Whether the palette after a header of this size holds gray i in entry i.
bool gray_palette(std::span<const std::uint8_t> header, std::uint32_t header_size)
{
    // With a 40-byte info header the palette starts at 14 + 40 = 54 and its 256 entries of 4 bytes
    // end at 1078, exactly the bytes a full header has. A 124-byte header would move the end to
    // 1162, so the answer is false before anything past the span is read.
    const std::size_t start = bmp::file_header_size + header_size;
    if (start + gray_levels * bmp::palette_entry_size > header.size())
        return false;
    for (int i = 0; i < gray_levels; ++i) {
        const std::size_t at = start + bmp::palette_entry_size * std::size_t(i);
        // The fourth byte of an entry is not compared.
        if (header[at] != i || header[at + 1] != i || header[at + 2] != i)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> depth_header_problem(std::span<const std::uint8_t> header)
{
    // Has to come first: the signature test below indexes the span without a check of its own.
    if (header.size() < std::size_t{stereo::depth_header_size})
        return "its header is cut short at " + std::to_string(header.size()) + " bytes";
    if (const auto format = picture::unread_picture_format(header))
        return "it is " + *format + " data";
    if (header[0] != bmp::signature_first || header[1] != bmp::signature_second)
        return std::string("it has no BMP header");
    picture::BmpHeader h;
    try {
        h = picture::parse_bmp_header(header);
    } catch (const picture::Exception& error) {
        return "it has " + error.reason();  // a header of a size no BMP has
    }
    // Zero colours used means the full 256 at 8 bits a pixel.
    const bool gray = h.bits_per_pixel == 8 && (h.colours_used == 0 || h.colours_used == gray_levels)
        && gray_palette(header, h.header_size);
    // A height of -480, rows stored top first, fails here and is described below as "480 top row
    // first".
    const bool good = h.header_size == bmp::info_header_size && h.width == stereo::picture_width
        && h.height == stereo::picture_height && h.planes == bmp::required_planes && h.compression == bmp::compression_rgb
        && h.pixel_offset == stereo::depth_header_size && gray;
    if (good)
        return std::nullopt;

    std::string text = "its header describes " + std::to_string(h.width) + " x "
        + std::to_string(h.height < 0 ? -h.height : h.height) + (h.height < 0 ? " top row first" : "") + ", "
        + std::to_string(h.bits_per_pixel) + (h.bits_per_pixel == 1 ? " bit" : " bits") + " per pixel, "
        + compression_name(h.compression) + ", pixels at byte " + std::to_string(h.pixel_offset);
    if (h.header_size != bmp::info_header_size)
        text += ", a " + std::to_string(h.header_size) + "-byte info header";
    if (h.planes != bmp::required_planes)
        text += ", " + std::to_string(h.planes) + " planes";
    // Palette order is mentioned only for a 40-byte header, since after a longer one gray_palette
    // also says false for want of bytes.
    if (h.bits_per_pixel == 8 && h.colours_used != 0 && h.colours_used != gray_levels)
        text += ", " + std::to_string(h.colours_used) + " palette colours";
    else if (h.bits_per_pixel == 8 && h.header_size == bmp::info_header_size && !gray_palette(header, h.header_size))
        text += ", a palette out of gray order";
    return text;
}

} // namespace kovrel::convert
