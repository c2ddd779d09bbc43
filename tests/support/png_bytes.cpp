#include "png_bytes.h"

#include <zlib.h>

#include <stdexcept>

namespace testing_support {
namespace {

void put_be32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_chunk(Bytes& out, const char* type, const Bytes& data)
{
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put_be32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// The rows split into Adam7's seven reduced pictures, each row of each
// behind a filter byte of 0; a pass with no pixel has no row at all. Pixels
// are moved bit by bit, so that every depth is split alike.
Bytes adam7_passes(const PngFields& fields, int channels, std::size_t row_bytes)
{
    struct Pass {
        std::uint32_t x, y, dx, dy;
    };
    constexpr Pass passes[]{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const std::size_t pixel_bits = std::size_t(channels) * std::size_t(fields.bit_depth);
    const auto bit = [&](std::size_t y, std::size_t b) { return fields.rows[y * row_bytes + b / 8] >> (7 - b % 8) & 1; };
    Bytes out;
    for (const Pass& pass : passes) {
        const std::uint32_t columns = fields.width > pass.x ? (fields.width - pass.x + pass.dx - 1) / pass.dx : 0;
        if (columns == 0)
            continue;
        for (std::uint32_t y = pass.y; y < fields.height; y += pass.dy) {
            Bytes row((columns * pixel_bits + 7) / 8, 0);
            for (std::uint32_t i = 0; i < columns; ++i) {
                const std::size_t x = pass.x + std::size_t(i) * pass.dx;
                for (std::size_t b = 0; b < pixel_bits; ++b) {
                    const std::size_t to = i * pixel_bits + b;
                    row[to / 8] = std::uint8_t(row[to / 8] | bit(y, x * pixel_bits + b) << (7 - to % 8));
                }
            }
            out.push_back(0);
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

} // namespace

Bytes png_bytes(const PngFields& fields)
{
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put_be32(header, fields.width);
    put_be32(header, fields.height);
    header.push_back(static_cast<std::uint8_t>(fields.bit_depth));
    header.push_back(static_cast<std::uint8_t>(fields.colour_type));
    header.insert(header.end(), {0, 0, std::uint8_t(fields.interlaced ? 1 : 0)});  // deflate, adaptive filters
    put_chunk(out, "IHDR", header);
    if (!fields.palette.empty()) {
        Bytes palette;
        for (const std::uint32_t colour : fields.palette)
            palette.insert(palette.end(), {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                                           static_cast<std::uint8_t>(colour)});
        put_chunk(out, "PLTE", palette);
    }
    // Each row behind a filter byte of 0; a header that lies about its size
    // simply gets the rows given.
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const std::size_t row_bytes =
        (std::size_t(fields.width) * std::size_t(channels[fields.colour_type]) * std::size_t(fields.bit_depth) + 7) / 8;
    Bytes filtered;
    if (fields.interlaced) {
        filtered = adam7_passes(fields, channels[fields.colour_type], row_bytes);
    } else {
        for (std::size_t at = 0; row_bytes > 0 && at + row_bytes <= fields.rows.size(); at += row_bytes) {
            filtered.push_back(0);
            filtered.insert(filtered.end(), fields.rows.begin() + std::ptrdiff_t(at), fields.rows.begin() + std::ptrdiff_t(at + row_bytes));
        }
    }
    uLongf size = compressBound(static_cast<uLong>(filtered.size()));
    Bytes compressed(size);
    if (compress(compressed.data(), &size, filtered.data(), static_cast<uLong>(filtered.size())) != Z_OK)
        throw std::runtime_error("zlib failed");
    compressed.resize(size);
    put_chunk(out, "IDAT", compressed);
    put_chunk(out, "IEND", {});
    return out;
}

Bytes gray_png(const std::vector<std::uint8_t>& levels, std::uint32_t width, std::uint32_t height, int bit_depth,
               std::uint8_t low_byte)
{
    PngFields fields{width, height, bit_depth, 0, {}, {}};
    for (const std::uint8_t level : levels) {
        fields.rows.push_back(level);
        if (bit_depth == 16)
            fields.rows.push_back(low_byte);
    }
    return png_bytes(fields);
}

} // namespace testing_support
