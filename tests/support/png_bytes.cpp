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

} // namespace

Bytes png_bytes(const PngFields& fields)
{
    return png_bytes(fields, {});
}

Bytes zlib_compressed(const Bytes& bytes, int level)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes compressed(size);
    if (compress2(compressed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), level) != Z_OK)
        throw std::runtime_error("zlib failed");
    compressed.resize(size);
    return compressed;
}

Bytes png_bytes(const PngFields& fields, const std::vector<PngChunk>& metadata)
{
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put_be32(header, fields.width);
    put_be32(header, fields.height);
    header.push_back(static_cast<std::uint8_t>(fields.bit_depth));
    header.push_back(static_cast<std::uint8_t>(fields.colour_type));
    header.insert(header.end(), {0, 0, 0});  // deflate, adaptive filters, not interlaced
    put_chunk(out, "IHDR", header);
    for (const auto& chunk : metadata)
        put_chunk(out, chunk.type.c_str(), chunk.data);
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
    for (std::size_t at = 0; row_bytes > 0 && at + row_bytes <= fields.rows.size(); at += row_bytes) {
        filtered.push_back(0);
        filtered.insert(filtered.end(), fields.rows.begin() + std::ptrdiff_t(at), fields.rows.begin() + std::ptrdiff_t(at + row_bytes));
    }
    put_chunk(out, "IDAT", zlib_compressed(filtered, Z_DEFAULT_COMPRESSION));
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
