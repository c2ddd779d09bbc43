#include "vcl/bmp_header.h"

#include "vcl/bmp_cursor.h"
#include "vcl/bmp_format.h"
#include "vcl/bmp_sizes.h"
#include "vcl/exceptions.h"
#include "vcl/graphics.h"

#include <bit>
#include <limits>

namespace vcl::bmp {
namespace {

// The bitmap header's fields as stored, before they are checked.
struct RawHeader {
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bits_per_pixel = 0;
    std::uint32_t compression = compression_rgb;
    std::uint32_t colours_used = 0;
    std::array<std::uint32_t, 3> header_masks{};  // headers of 52 bytes and more
};

[[noreturn]] void invalid()
{
    throw EInvalidGraphic();
}

bool is_known_header_size(std::uint32_t size)
{
    switch (size) {
    case core_header_size:
    case info_header_size:
    case info_rgb_masks_header_size:
    case info_rgba_masks_header_size:
    case os2_v2_header_size:
    case v4_header_size:
    case v5_header_size:
        return true;
    default:
        return false;
    }
}

// Returns the offset of the pixels.
std::size_t read_file_header(ByteCursor& cursor, std::span<const std::uint8_t> file)
{
    // The signature is judged on as much of it as the file holds, so that a
    // short file that is plainly no bitmap is reported as not valid rather
    // than as too short.
    if ((!file.empty() && file[0] != signature_first) || (file.size() > 1 && file[1] != signature_second))
        invalid();
    cursor.read_u16();  // the signature, checked above
    cursor.read_u32();  // the file size: writers disagree about it, and nothing needs it
    cursor.read_u32();  // two reserved words
    return cursor.read_u32();
}

void read_core_fields(ByteCursor& cursor, RawHeader& header)
{
    header.width = cursor.read_u16();
    header.height = cursor.read_u16();
    header.planes = cursor.read_u16();
    header.bits_per_pixel = cursor.read_u16();
}

void read_info_fields(ByteCursor& cursor, RawHeader& header)
{
    header.width = cursor.read_i32();
    header.height = cursor.read_i32();
    header.planes = cursor.read_u16();
    header.bits_per_pixel = cursor.read_u16();
    header.compression = cursor.read_u32();
    cursor.read_u32();  // image size: known from the other fields for plain rows, not needed for runs
    cursor.read_u32();  // horizontal and vertical resolution
    cursor.read_u32();
    header.colours_used = cursor.read_u32();
    cursor.read_u32();  // important colours
    if (header.size >= info_rgb_masks_header_size) {
        for (auto& mask : header.header_masks)
            mask = cursor.read_u32();
    }
}

RawHeader read_bitmap_header(ByteCursor& cursor)
{
    const std::size_t start = cursor.position();
    RawHeader header;
    header.size = cursor.read_u32();
    if (!is_known_header_size(header.size))
        invalid();
    if (!cursor.has(header.size - sizeof header.size))
        throw EReadError();
    if (header.size == core_header_size)
        read_core_fields(cursor, header);
    else
        read_info_fields(cursor, header);
    cursor.skip(start + header.size - cursor.position());  // the rest of the longer headers
    return header;
}

bool is_depth_of(std::uint16_t bits, std::initializer_list<std::uint16_t> depths)
{
    for (const auto depth : depths) {
        if (bits == depth)
            return true;
    }
    return false;
}

// The depths each compression goes with; the OS/2 headers know neither bit
// fields nor 16 and 32 bits, and the 1.x header knows no compression at all.
bool depth_fits_compression(const RawHeader& header)
{
    const bool os2 = header.size == core_header_size || header.size == os2_v2_header_size;
    const bool core = header.size == core_header_size;
    switch (header.compression) {
    case compression_rgb:
        return os2 ? is_depth_of(header.bits_per_pixel, {1, 4, 8, 24})
                   : is_depth_of(header.bits_per_pixel, {1, 4, 8, 16, 24, 32});
    case compression_rle8:
        return !core && header.bits_per_pixel == 8;
    case compression_rle4:
        return !core && header.bits_per_pixel == 4;
    case compression_bitfields:
        return !os2 && is_depth_of(header.bits_per_pixel, {16, 32});
    default:
        return false;
    }
}

void check_header(const RawHeader& header)
{
    if (header.planes != required_planes || !depth_fits_compression(header))
        invalid();
    if (header.width <= 0 || header.height == 0 || header.height == std::numeric_limits<std::int32_t>::min())
        invalid();
    // Runs are decoded from the bottom row up; a top-down picture has none.
    if (header.height < 0 && is_run_length(header.compression))
        invalid();
    const std::int64_t rows = header.height < 0 ? -header.height : header.height;
    if (!fits_pixel_limit(header.width, rows, max_bitmap_pixels))
        invalid();
}

std::array<std::uint32_t, 3> stored_masks(ByteCursor& cursor, const RawHeader& header)
{
    if (header.size != info_header_size)
        return header.header_masks;
    std::array<std::uint32_t, 3> masks{};
    for (auto& mask : masks)
        mask = cursor.read_u32();
    return masks;
}

std::array<std::uint32_t, 3> channel_masks(ByteCursor& cursor, const RawHeader& header)
{
    if (header.compression == compression_bitfields)
        return stored_masks(cursor, header);
    if (header.bits_per_pixel == 16)
        return {rgb555_red_mask, rgb555_green_mask, rgb555_blue_mask};
    return {rgb888_red_mask, rgb888_green_mask, rgb888_blue_mask};
}

ColourMasks read_colour_masks(ByteCursor& cursor, const RawHeader& header)
{
    if (header.bits_per_pixel != 16 && header.bits_per_pixel != 32)
        return {};
    const auto masks = channel_masks(cursor, header);
    for (const auto mask : masks) {
        if (mask == 0)
            invalid();
    }
    return {make_channel_mask(masks[0]), make_channel_mask(masks[1]), make_channel_mask(masks[2])};
}

// Entries stored in the file. Deeper pictures may carry a palette as a hint
// for displays with few colours; it plays no part in their pixels and the
// pixel offset steps over it.
std::size_t palette_size(const RawHeader& header)
{
    if (header.bits_per_pixel > max_indexed_bits)
        return 0;
    const std::uint32_t full = 1u << header.bits_per_pixel;
    if (header.colours_used == 0)
        return full;
    if (header.colours_used > full)
        invalid();
    return header.colours_used;
}

Palette read_palette(ByteCursor& cursor, const RawHeader& header)
{
    constexpr std::uint32_t opaque_black = 0xFF000000u;
    Palette palette;
    palette.fill(opaque_black);
    const std::size_t count = palette_size(header);
    const std::size_t entry_size = header.size == core_header_size ? core_palette_entry_size : palette_entry_size;
    const auto entries = cursor.read_bytes(count * entry_size);  // count <= 256: no overflow
    for (std::size_t i = 0; i < count; ++i) {
        const auto entry = entries.subspan(i * entry_size, 3);
        palette[i] = opaque_black | std::uint32_t{entry[2]} << 16 | std::uint32_t{entry[1]} << 8 | entry[0];
    }
    return palette;
}

void check_pixel_offset(std::size_t offset, std::size_t headers_end, std::size_t file_size)
{
    if (offset < headers_end)
        invalid();
    if (offset > file_size)
        throw EReadError();
}

} // namespace

bool is_run_length(std::uint32_t compression)
{
    return compression == compression_rle8 || compression == compression_rle4;
}

ChannelMask make_channel_mask(std::uint32_t mask)
{
    if (mask == 0)
        return {};
    const int shift = std::countr_zero(mask);
    return {mask, shift, mask >> shift};
}

BmpLayout read_bmp_layout(std::span<const std::uint8_t> file)
{
    ByteCursor cursor(file);
    BmpLayout layout;
    layout.pixel_offset = read_file_header(cursor, file);
    const RawHeader header = read_bitmap_header(cursor);
    check_header(header);
    layout.width = static_cast<int>(header.width);
    layout.height = static_cast<int>(header.height < 0 ? -header.height : header.height);
    layout.top_down = header.height < 0;
    layout.bits_per_pixel = header.bits_per_pixel;
    layout.compression = header.compression;
    layout.masks = read_colour_masks(cursor, header);
    layout.palette = read_palette(cursor, header);
    check_pixel_offset(layout.pixel_offset, cursor.position(), file.size());
    return layout;
}

} // namespace vcl::bmp
