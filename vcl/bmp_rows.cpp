/*
 * Converts one stored row to opaque 32-bit pixels. decode_row picks a converter by depth, and the
 * length of the output span sets how many pixels are read, so padding at the end of the row is
 * ignored.
 */
#include "vcl/bmp_rows.h"

namespace vcl::bmp {
namespace {

constexpr std::uint32_t opaque = 0xFF000000u;
constexpr int bits_per_byte = 8;
constexpr std::uint32_t channel_top = 255;

std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return opaque | red << 16 | green << 8 | blue;
}

// 1, 4 and 8 bits: the leftmost pixel in the byte's highest bits.
void decode_indexed_row(std::span<const std::uint8_t> row, int bits, const Palette& palette,
                        std::span<std::uint32_t> out)
{
    const std::size_t per_byte = static_cast<std::size_t>(bits_per_byte / bits);
    const unsigned index_mask = (1u << bits) - 1;
    for (std::size_t x = 0; x < out.size(); ++x) {
        // With 4 bits, pixel 0 shifts by 8 - 4 * 1 = 4 and pixel 1 by 8 - 4 * 2 = 0.
        const unsigned shift = static_cast<unsigned>(bits_per_byte - bits * static_cast<int>(x % per_byte + 1));
        out[x] = palette[(row[x / per_byte] >> shift) & index_mask];
    }
}

void decode_bgr_row(std::span<const std::uint8_t> row, std::span<std::uint32_t> out)
{
    for (std::size_t x = 0; x < out.size(); ++x) {
        const auto pixel = row.subspan(x * 3, 3);
        out[x] = rgb(pixel[2], pixel[1], pixel[0]);
    }
}

std::uint32_t little_endian(std::span<const std::uint8_t> bytes)
{
    std::uint32_t value = 0;
    // Goes from the last byte to the first, so the first ends up lowest: bytes 0x34, 0x12 give
    // 0x1234. The index is compared before it is decremented, which lets an unsigned counter reach
    // 0 and stop.
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = value << bits_per_byte | bytes[i];
    return value;
}

// 16 and 32 bits: each channel where its mask says.
void decode_masked_row(std::span<const std::uint8_t> row, int bits, const ColourMasks& masks,
                       std::span<std::uint32_t> out)
{
    const std::size_t size = static_cast<std::size_t>(bits / bits_per_byte);
    for (std::size_t x = 0; x < out.size(); ++x) {
        const std::uint32_t pixel = little_endian(row.subspan(x * size, size));
        out[x] = rgb(scale_channel(pixel, masks.red), scale_channel(pixel, masks.green),
                     scale_channel(pixel, masks.blue));
    }
}

} // namespace

std::uint32_t scale_channel(std::uint32_t pixel, const ChannelMask& channel)
{
    // A default channel has no bits and would divide by zero below.
    if (channel.max == 0)
        return 0;
    // 64 bits: a 32-bit mask's largest value times 255 does not fit in 32.
    const std::uint64_t value = (pixel & channel.mask) >> channel.shift;
    // Adding half the maximum rounds to nearest: 16 in a 5-bit channel gives (16 * 255 + 15) / 31
    // = 132, where plain division would give 131.
    return static_cast<std::uint32_t>((value * channel_top + channel.max / 2) / channel.max);
}

void decode_row(std::span<const std::uint8_t> row, const BmpLayout& layout, std::span<std::uint32_t> out)
{
    switch (layout.bits_per_pixel) {
    case 1:
    case 4:
    case 8:
        decode_indexed_row(row, layout.bits_per_pixel, layout.palette, out);
        break;
    case 24:
        decode_bgr_row(row, out);
        break;
    // Only 16 and 32 bits get here from read_bmp_layout, which rejects other depths and fills in
    // the masks for these two.
    default:
        decode_masked_row(row, layout.bits_per_pixel, layout.masks, out);
        break;
    }
}

} // namespace vcl::bmp
