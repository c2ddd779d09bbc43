/*
 * Builds BMP files in memory from the fields a test gives. stored_rows packs pixel values into
 * padded rows, and bmp_bytes puts the file header, the picture header, masks, palette and pixels
 * together in that order. Fields are written as given and not checked against each other, so
 * contradictory headers can be made too.
 */
#include "bmp_bytes.h"

namespace testing_support {
namespace {

constexpr std::uint32_t file_header_size = 14;
constexpr std::uint32_t core_header_size = 12;
constexpr std::uint32_t info_header_size = 40;

// The short header holds 16-bit sizes, so only the low half of each is kept: a width of 65537 is
// stored as 1.
void put_core_header(Bytes& out, const BmpFields& f)
{
    put_u32(out, f.header_size);
    put_u16(out, static_cast<std::uint32_t>(f.width));
    put_u16(out, static_cast<std::uint32_t>(f.height));
    put_u16(out, f.planes);
    put_u16(out, f.bits_per_pixel);
}

void put_info_header(Bytes& out, const BmpFields& f)
{
    const std::size_t start = out.size();
    put_u32(out, f.header_size);
    put_u32(out, static_cast<std::uint32_t>(f.width));
    // A negative height keeps its two's complement bits, so -2 is stored as FE FF FF FF.
    put_u32(out, static_cast<std::uint32_t>(f.height));
    put_u16(out, f.planes);
    put_u16(out, f.bits_per_pixel);
    put_u32(out, f.compression);
    put_u32(out, static_cast<std::uint32_t>(f.pixels.size()));
    put_u32(out, 2835);
    put_u32(out, 2835);
    put_u32(out, f.colours_used);
    put_u32(out, 0);
    // In a longer header the masks are part of it and count towards its size; after a 40-byte one
    // bmp_bytes adds them separately.
    if (f.header_size > info_header_size) {
        for (const auto mask : f.masks)
            put_u32(out, mask);
    }
    // Counted from where this header began. It also cuts: a header_size of 20 leaves only the
    // first 20 bytes.
    out.resize(start + f.header_size, 0);  // the rest of a longer header left zero
}

// Colours are stored blue first: 0x112233 becomes 33 22 11, with a zero after it except under the
// short header.
void put_palette(Bytes& out, const BmpFields& f)
{
    for (const auto colour : f.palette) {
        out.push_back(static_cast<std::uint8_t>(colour));
        out.push_back(static_cast<std::uint8_t>(colour >> 8));
        out.push_back(static_cast<std::uint8_t>(colour >> 16));
        if (f.header_size != core_header_size)
            out.push_back(0);
    }
}

// Below 8 bits the leftmost pixel takes the highest bits: at 4 bits, x 0 is shifted by 4 and x 1
// by 0. Values are merged with OR, so x must run up from 0 and each value must fit its bits.
void put_pixel(Bytes& row, std::uint32_t value, int bits, std::size_t x)
{
    if (bits < 8) {
        const std::size_t per_byte = static_cast<std::size_t>(8 / bits);
        if (x % per_byte == 0)
            row.push_back(0);
        const int shift = 8 - bits * static_cast<int>(x % per_byte + 1);
        row.back() = static_cast<std::uint8_t>(row.back() | value << shift);
        return;
    }
    for (int byte = 0; byte < bits / 8; ++byte)
        row.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
}

} // namespace

void put_u16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(Bytes& out, std::uint32_t value)
{
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

Bytes bmp_bytes(const BmpFields& f)
{
    Bytes headers;
    if (f.header_size == core_header_size)
        put_core_header(headers, f);
    else
        put_info_header(headers, f);
    if (f.header_size == info_header_size) {
        for (const auto mask : f.masks)
            put_u32(headers, mask);
    }
    put_palette(headers, f);

    // The headers are built first because this sum needs their length: 14 + 40 gives 54 without
    // masks or palette.
    const std::uint32_t end_of_headers = file_header_size + static_cast<std::uint32_t>(headers.size());
    // A given offset changes only the number recorded; the pixels still follow the headers
    // directly.
    const std::uint32_t offset = f.pixel_offset.value_or(end_of_headers);
    Bytes out{'B', 'M'};
    put_u32(out, end_of_headers + static_cast<std::uint32_t>(f.pixels.size()));
    put_u32(out, 0);
    put_u32(out, offset);
    out.insert(out.end(), headers.begin(), headers.end());
    out.insert(out.end(), f.pixels.begin(), f.pixels.end());
    return out;
}

Bytes stored_rows(const std::vector<std::vector<std::uint32_t>>& rows, int bits_per_pixel)
{
    Bytes out;
    for (const auto& values : rows) {
        Bytes row;
        for (std::size_t x = 0; x < values.size(); ++x)
            put_pixel(row, values[x], bits_per_pixel, x);
        // Rounds the row up to a multiple of four bytes: 5 becomes 8, 4 stays 4. Rows keep the
        // order they are given in.
        row.resize((row.size() + 3) / 4 * 4, 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace testing_support
