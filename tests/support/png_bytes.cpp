/*
 * Writes PNG files from plain fields and reads RGB ones back. Going out, the rows get their filter
 * bytes, are split into passes when interlaced, deflated as one stream and framed as chunks with a
 * CRC. Coming in, the file is cut into chunks, the CRCs are compared, the IDAT data is joined and
 * inflated, and each row is unfiltered with the help of the row above. The writer takes the header
 * fields as given, while the reader throws on whatever it does not accept.
 */
#include "png_bytes.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace testing_support {
namespace {

// High byte first, as PNG stores its integers: 0x0102 becomes 0, 0, 1, 2.
void put_be32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the CRC covers type and data, hence the joined copy.
// Exactly four characters of type are read, so it must have at least that many.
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
    // In the order the format stores them: first column and row, then the steps across and down.
    constexpr Pass passes[]{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const std::size_t pixel_bits = std::size_t(channels) * std::size_t(fields.bit_depth);
    // Bits count from the high end of each byte, so the leftmost pixel of a packed byte sits in
    // its top bits. The rows are read unchecked: an interlaced picture must bring all height rows.
    const auto bit = [&](std::size_t y, std::size_t b) { return fields.rows[y * row_bytes + b / 8] >> (7 - b % 8) & 1; };
    Bytes out;
    for (const Pass& pass : passes) {
        // Rounded up, for a last partial step still holds a pixel: width 5 gives the pass starting
        // at column 4 (5 - 4 + 7) / 8 = 1 column. The comparison keeps the unsigned subtraction
        // from wrapping when the picture ends before the pass begins.
        const std::uint32_t columns = fields.width > pass.x ? (fields.width - pass.x + pass.dx - 1) / pass.dx : 0;
        if (columns == 0)
            continue;
        for (std::uint32_t y = pass.y; y < fields.height; y += pass.dy) {
            // Each reduced row is padded to whole bytes, so 3 pixels of 4 bits take 2 bytes. It
            // must start as zeros because the bits are only ORed in.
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

// The caller must have made sure that four bytes are there from at on.
std::uint32_t be32(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8
        | bytes[at + 3];
}

// The predictor of the filters 1 to 4 for one byte from its left, upper and
// upper-left neighbours.
std::uint8_t predicted(int filter, std::uint8_t left, std::uint8_t up, std::uint8_t up_left)
{
    switch (filter) {
    case 1: return left;
    case 2: return up;
    // The sum is taken as int, so it does not wrap at 256 before it is halved.
    case 3: return static_cast<std::uint8_t>((left + up) / 2);
    case 4: {
        // The neighbour nearest to left + up - up_left wins, ties going to left, then up. For left
        // 10, up 20, up_left 12 the estimate is 18, the distances are 8, 2 and 6, and up is
        // chosen.
        const int p = left + up - up_left;
        const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - up_left);
        return pa <= pb && pa <= pc ? left : pb <= pc ? up : up_left;
    }
    default: throw std::runtime_error("unknown row filter " + std::to_string(filter));
    }
}

} // namespace

// Only the framing is checked here; stored CRCs are kept as found for the caller to compare with
// png_chunk_crc.
std::vector<PngChunk> png_chunks(const Bytes& file)
{
    const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < signature.size() || !std::equal(signature.begin(), signature.end(), file.begin()))
        throw std::runtime_error("no PNG signature");
    std::vector<PngChunk> chunks;
    std::size_t at = signature.size();
    while (at < file.size()) {
        // A chunk takes 12 bytes besides its data: length, type and CRC. This test must come
        // first, as the next one subtracts those 12 from what is left; comparing by subtraction
        // also means a huge length cannot overflow a sum.
        if (file.size() - at < 12)
            throw std::runtime_error("a chunk's frame runs past the end");
        const std::size_t length = be32(file, at);
        if (file.size() - at - 12 < length)
            throw std::runtime_error("a chunk's data runs past the end");
        PngChunk chunk;
        chunk.type.assign(file.begin() + std::ptrdiff_t(at + 4), file.begin() + std::ptrdiff_t(at + 8));
        chunk.data.assign(file.begin() + std::ptrdiff_t(at + 8), file.begin() + std::ptrdiff_t(at + 8 + length));
        chunk.stored_crc = be32(file, at + 8 + length);
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

std::uint32_t png_chunk_crc(const PngChunk& chunk)
{
    // The CRC runs over the type first and is carried on into the data. An empty vector may hand
    // out a null pointer, for which zlib would restart the value and lose the type's part, so
    // chunks such as IEND skip the second call.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.type.data()), static_cast<uInt>(chunk.type.size()));
    if (!chunk.data.empty())  // zlib gives 0 for no buffer at all
        crc = crc32(crc, chunk.data.data(), static_cast<uInt>(chunk.data.size()));
    return static_cast<std::uint32_t>(crc);
}

// Every chunk's CRC is checked, also of those otherwise ignored. The size limits come before any
// pixel memory is taken.
picture::Raster decode_rgb_png(const Bytes& file)
{
    const std::vector<PngChunk> chunks = png_chunks(file);
    if (chunks.empty() || chunks.front().type != "IHDR" || chunks.front().data.size() != 13)
        throw std::runtime_error("no header chunk first");
    Bytes stream;
    for (const PngChunk& chunk : chunks) {
        if (png_chunk_crc(chunk) != chunk.stored_crc)
            throw std::runtime_error(chunk.type + "'s CRC is wrong");
        // The IDAT chunks are pieces of a single zlib stream, which may be cut anywhere, so they
        // are joined before inflating.
        if (chunk.type == "IDAT")
            stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
    }
    const Bytes& header = chunks.front().data;
    const std::uint32_t width = be32(header, 0);
    const std::uint32_t height = be32(header, 4);
    if (header[8] != 8 || header[9] != 2 || header[10] != 0 || header[11] != 0 || header[12] != 0)
        throw std::runtime_error("not 8-bit RGB, deflated, not interlaced");
    // Multiplied in 64 bits so that the product cannot wrap. The limit of 2^26 pixels also keeps
    // both sides within int for the casts below.
    if (width == 0 || height == 0 || std::uint64_t{width} * height > (std::uint64_t{1} << 26))
        throw std::runtime_error("not a size the tests make");
    const std::size_t row_size = 1 + 3 * std::size_t{width};
    // One byte of room more than the rows: a stream that inflates to more
    // than them does not fit exactly.
    Bytes rows(row_size * height + 1);
    // Holds the room on the way in and the inflated length on the way out, so a stream too short
    // for the rows shows as a smaller size.
    uLongf size = static_cast<uLongf>(rows.size());
    if (uncompress(rows.data(), &size, stream.data(), static_cast<uLong>(stream.size())) != Z_OK
        || size != row_size * height)
        throw std::runtime_error("the image data does not inflate to the rows");
    auto picture = picture::Raster::unset(static_cast<int>(width), static_cast<int>(height));
    // The first row has no row above it; the filters then count it as zeros.
    Bytes previous(row_size, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = rows.data() + y * row_size;
        const int filter = row[0];
        // Unfilters in place, left to right, because the filters predict from bytes already
        // restored. Bytes 1 to 3 are the first pixel and have no left neighbour, which counts as
        // 0; from byte 4 on, the same channel lies 3 bytes back. The addition wraps at 256 by the
        // cast.
        for (std::size_t i = 1; filter != 0 && i < row_size; ++i) {
            const std::uint8_t left = i > 3 ? row[i - 3] : 0;
            const std::uint8_t up_left = i > 3 ? previous[i - 3] : 0;
            row[i] = static_cast<std::uint8_t>(row[i] + predicted(filter, left, previous[i], up_left));
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* rgb = row + 1 + 3 * std::size_t{x};
            picture.row(static_cast<int>(y))[x] =
                0xFF000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
        }
        // Kept after unfiltering, since the next row predicts from restored bytes.
        previous.assign(row, row + row_size);
    }
    return picture;
}

Bytes png_bytes(const PngFields& fields)
{
    return png_bytes(fields, {});
}

Bytes zlib_compressed(const Bytes& bytes, int level)
{
    // compressBound gives room for the worst case; compress2 then sets size to the length used,
    // and the vector is cut to it.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes compressed(size);
    if (compress2(compressed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), level) != Z_OK)
        throw std::runtime_error("zlib failed");
    compressed.resize(size);
    return compressed;
}

// Puts the chunks in the order header, metadata, palette, pixels, end. The metadata's stored_crc
// is not used: put_chunk works out a new one.
Bytes png_bytes(const PngFields& fields, const std::vector<PngChunk>& metadata)
{
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put_be32(header, fields.width);
    put_be32(header, fields.height);
    header.push_back(static_cast<std::uint8_t>(fields.bit_depth));
    header.push_back(static_cast<std::uint8_t>(fields.colour_type));
    header.insert(header.end(), {0, 0, std::uint8_t(fields.interlaced ? 1 : 0)});  // deflate, adaptive filters
    put_chunk(out, "IHDR", header);
    for (const auto& chunk : metadata)
        put_chunk(out, chunk.type.c_str(), chunk.data);
    // Written whenever colours are given, whatever the colour type. Bits above the low 24 of a
    // colour are dropped.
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
    // Rounded up to whole bytes: 5 gray pixels of 1 bit take 1 byte, 5 RGB pixels of 8 bits take
    // 15. The colour type indexes the table, so it must lie within 0 to 6.
    const std::size_t row_bytes =
        (std::size_t(fields.width) * std::size_t(channels[fields.colour_type]) * std::size_t(fields.bit_depth) + 7) / 8;
    Bytes filtered;
    if (fields.interlaced) {
        filtered = adam7_passes(fields, channels[fields.colour_type], row_bytes);
    } else {
        // Runs over the rows given, not over the height, and leaves out a partial last row. Width
        // 0 or a type with no channels makes row_bytes 0, and without the first test the loop
        // would never advance.
        for (std::size_t at = 0; row_bytes > 0 && at + row_bytes <= fields.rows.size(); at += row_bytes) {
            filtered.push_back(0);
            filtered.insert(filtered.end(), fields.rows.begin() + std::ptrdiff_t(at), fields.rows.begin() + std::ptrdiff_t(at + row_bytes));
        }
    }
    put_chunk(out, "IDAT", zlib_compressed(filtered, Z_DEFAULT_COMPRESSION));
    put_chunk(out, "IEND", {});
    return out;
}

// For depths 8 and 16 only, as each level fills a whole byte. At 16 the level is the high byte:
// 0x80 with low_byte 1 is stored as 0x8001.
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
