// read_bmp, top to bottom: a buffered byte reader, the headers, the palette
// and masks, then the plain rows or the runs.
#include "picture/bmp_reader.h"

#include "picture/bmp_format.h"
#include "picture/formats.h"
#include "picture/picture_size.h"
#include "picture/errors.h"
#include "picture/input.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace picture {
namespace {

using namespace bmp;

[[noreturn]] void invalid(std::string reason)
{
    throw EInvalidGraphic(std::move(reason));
}

std::string number(std::int64_t value)
{
    return std::to_string(value);
}

// ---------------------------------------------------------------------------
// Reading. Every read checks that the bytes are there and throws EReadError
// when the input ends first. Nothing is read past the limit, which the
// headers set once they are known, so the buffer never runs ahead of what
// the picture needs.

class ByteReader {
public:
    explicit ByteReader(Input& input) : input_(input), buffer_(buffer_size) {}

    std::uint64_t position() const { return position_; }
    // What is being read, for the reason when the input ends first: "its
    // in its headers", or row 212 of 480 (reading_row).
    void reading(std::string part)
    {
        part_ = std::move(part);
        rows_ = 0;
    }
    // Stored row `row` (from 1) of `rows`: set for each, so it costs no text.
    void reading_row(std::int64_t row, std::int64_t rows)
    {
        row_ = row;
        rows_ = rows;
    }
    [[noreturn]] void ended() const
    {
        if (rows_ > 0)
            throw EReadError("the file ends in row " + std::to_string(row_) + " of " + std::to_string(rows_));
        throw EReadError("the file ends " + part_);
    }
    void limit_to(std::uint64_t end) { limit_ = std::max(end, input_position()); }
    // The bytes left up to the limit, when the input knows.
    std::optional<std::uint64_t> remaining() const
    {
        const auto left = input_.remaining();
        if (!left)
            return std::nullopt;
        return std::min(*left + buffered(), limit_ - position_);
    }

    // Up to size bytes; fewer only at the end.
    std::size_t read_some(std::uint8_t* out, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size && (buffered() > 0 || refill())) {
            const std::size_t count = std::min(size - done, buffered());
            std::memcpy(out + done, buffer_.data() + begin_, count);
            begin_ += count;
            position_ += count;
            done += count;
        }
        return done;
    }
    void read(std::uint8_t* out, std::size_t size)
    {
        if (read_some(out, size) != size)
            ended();
    }
    std::uint8_t read_u8()
    {
        if (buffered() == 0 && !refill())
            ended();
        ++position_;
        return buffer_[begin_++];
    }
    std::uint16_t read_u16()
    {
        std::uint8_t bytes[2];
        read(bytes, sizeof bytes);
        return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    }
    std::uint32_t read_u32()
    {
        std::uint8_t b[4];
        read(b, sizeof b);
        return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
    }
    std::int32_t read_i32() { return static_cast<std::int32_t>(read_u32()); }
    void skip(std::uint64_t count)
    {
        const std::size_t from_buffer = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffered()));
        begin_ += from_buffer;
        position_ += from_buffer;
        count -= from_buffer;
        if (count == 0)
            return;
        if (count > limit_ - input_position() || !input_.skip(count))
            ended();
        position_ += count;
    }

private:
    static constexpr std::size_t buffer_size = 64 * 1024;

    std::size_t buffered() const { return end_ - begin_; }
    std::uint64_t input_position() const { return position_ + buffered(); }

    bool refill()
    {
        const std::uint64_t allowed = limit_ - input_position();
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(allowed, buffer_.size()));
        if (want == 0)
            return false;
        begin_ = 0;
        end_ = input_.read(buffer_.data(), want);
        return end_ > 0;
    }

    Input& input_;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::uint64_t position_ = 0;  // of the next byte handed out
    std::uint64_t limit_ = std::numeric_limits<std::uint64_t>::max();
    std::string part_ = "in its headers";
    std::int64_t row_ = 0;
    std::int64_t rows_ = 0;
};

// ---------------------------------------------------------------------------
// Headers.

// Where a colour channel sits in a 16- or 32-bit pixel.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;            // of the lowest set bit
    std::uint32_t max = 0;    // mask >> shift: the channel's largest value
};

struct ColourMasks {
    ChannelMask red, green, blue;
};

// Palette entries as opaque 0xFFRRGGBB. Indices past the file's palette
// show black.
using Palette = std::array<std::uint32_t, max_palette_entries>;

struct BmpLayout {
    int width = 0;
    int height = 0;          // always positive
    bool top_down = false;   // first stored row is the top one
    int bits_per_pixel = 0;
    std::uint32_t compression = 0;
    ColourMasks masks;       // 16 and 32 bits per pixel
    Palette palette{};       // 1, 4 and 8 bits per pixel
    std::uint64_t pixel_offset = 0;
};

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

// Whether the pixels are stored as runs (RLE8, RLE4) rather than plain rows.
bool is_run_length(std::uint32_t compression)
{
    return compression == compression_rle8 || compression == compression_rle4;
}

// Returns false for an input without a single byte; otherwise the offset
// of the pixels.
bool read_file_header(ByteReader& reader, std::uint64_t& pixel_offset)
{
    // The signature is judged on as much of it as the file holds, so that a
    // short file that is plainly no bitmap is reported as not valid rather
    // than as too short.
    std::uint8_t signature_bytes[2] = {};
    const std::size_t got = reader.read_some(signature_bytes, sizeof signature_bytes);
    if (got == 0)
        return false;
    if (signature_bytes[0] != signature_first || (got > 1 && signature_bytes[1] != signature_second))
        invalid("not a " + read_format_names("or") + " picture");
    if (got < sizeof signature_bytes)
        reader.ended();
    reader.read_u32();  // the file size: writers disagree about it, and nothing needs it
    reader.read_u32();  // two reserved words
    pixel_offset = reader.read_u32();
    return true;
}

void read_core_fields(ByteReader& reader, RawHeader& header)
{
    header.width = reader.read_u16();
    header.height = reader.read_u16();
    header.planes = reader.read_u16();
    header.bits_per_pixel = reader.read_u16();
}

void read_info_fields(ByteReader& reader, RawHeader& header)
{
    header.width = reader.read_i32();
    header.height = reader.read_i32();
    header.planes = reader.read_u16();
    header.bits_per_pixel = reader.read_u16();
    header.compression = reader.read_u32();
    reader.read_u32();  // image size: known from the other fields for plain rows, not needed for runs
    reader.read_u32();  // horizontal and vertical resolution
    reader.read_u32();
    header.colours_used = reader.read_u32();
    reader.read_u32();  // important colours
    if (header.size >= info_rgb_masks_header_size) {
        for (auto& mask : header.header_masks)
            mask = reader.read_u32();
    }
}

RawHeader read_bitmap_header(ByteReader& reader)
{
    const std::uint64_t start = reader.position();
    RawHeader header;
    header.size = reader.read_u32();
    if (!is_known_header_size(header.size))
        invalid("a bitmap header of " + number(header.size) + " bytes");
    if (header.size == core_header_size)
        read_core_fields(reader, header);
    else
        read_info_fields(reader, header);
    reader.skip(start + header.size - reader.position());  // the rest of the longer headers
    return header;
}

bool is_depth_of(std::uint16_t bits, std::initializer_list<std::uint16_t> depths)
{
    return std::find(depths.begin(), depths.end(), bits) != depths.end();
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

// Why the depth does not go with the compression, in the words of the
// header's own fields.
std::string depth_mismatch(const RawHeader& header)
{
    const int b = header.bits_per_pixel;
    const bool vowel = b == 8 || b == 11 || b == 18 || (b >= 80 && b < 90);  // "an 8-bit", "a 4-bit"
    const std::string depth = std::string(vowel ? "an " : "a ") + number(b) + "-bit";
    const std::string bits = number(header.bits_per_pixel) + (header.bits_per_pixel == 1 ? " bit" : " bits");
    const bool os2 = header.size == core_header_size || header.size == os2_v2_header_size;
    switch (header.compression) {
    case compression_rgb:
        return bits + " per pixel" + (os2 && is_depth_of(header.bits_per_pixel, {16, 32}) ? " in an OS/2 header" : "");
    case compression_rle8:
        return header.size == core_header_size ? "8-bit runs in an OS/2 1.x header" : "8-bit runs in " + depth + " picture";
    case compression_rle4:
        return header.size == core_header_size ? "4-bit runs in an OS/2 1.x header" : "4-bit runs in " + depth + " picture";
    case compression_bitfields:
        return os2 ? std::string("Huffman compression in an OS/2 header") : "bit fields with " + bits + " per pixel";
    case compression_jpeg:
        return "JPEG compression";
    case compression_png:
        return "PNG compression";
    default:
        return "compression " + number(header.compression);
    }
}

void check_header(const RawHeader& header)
{
    if (header.planes != required_planes)
        invalid(number(header.planes) + " planes");
    if (!depth_fits_compression(header))
        invalid(depth_mismatch(header));
    if (header.width <= 0)
        invalid("a width of " + number(header.width));
    if (header.height == 0 || header.height == std::numeric_limits<std::int32_t>::min())
        invalid("a height of " + number(header.height));
    // Runs are decoded from the bottom row up; a top-down picture has none.
    if (header.height < 0 && is_run_length(header.compression))
        invalid("runs in a picture stored top row first");
    const std::int64_t rows = header.height < 0 ? -header.height : header.height;
    if (!picture::fits_pixel_limit(header.width, rows))
        invalid(too_many_pixels(header.width, rows));
}

ChannelMask make_channel_mask(std::uint32_t mask)
{
    if (mask == 0)
        return {};
    const int shift = std::countr_zero(mask);
    return {mask, shift, mask >> shift};
}

std::array<std::uint32_t, 3> channel_masks(ByteReader& reader, const RawHeader& header)
{
    if (header.compression == compression_bitfields) {
        if (header.size != info_header_size)
            return header.header_masks;
        std::array<std::uint32_t, 3> masks{};  // right after a 40-byte header
        for (auto& mask : masks)
            mask = reader.read_u32();
        return masks;
    }
    if (header.bits_per_pixel == 16)
        return {rgb555_red_mask, rgb555_green_mask, rgb555_blue_mask};
    return {rgb888_red_mask, rgb888_green_mask, rgb888_blue_mask};
}

ColourMasks read_colour_masks(ByteReader& reader, const RawHeader& header)
{
    if (header.bits_per_pixel != 16 && header.bits_per_pixel != 32)
        return {};
    const auto masks = channel_masks(reader, header);
    for (const auto mask : masks) {
        if (mask == 0)
            invalid("a colour mask of 0");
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
        invalid(number(header.colours_used) + " palette colours for " + number(header.bits_per_pixel)
                + (header.bits_per_pixel == 1 ? " bit" : " bits") + " per pixel");
    return header.colours_used;
}

Palette read_palette(ByteReader& reader, const RawHeader& header)
{
    constexpr std::uint32_t opaque_black = 0xFF000000u;
    Palette palette;
    palette.fill(opaque_black);
    const std::size_t count = palette_size(header);
    const std::size_t entry_size = header.size == core_header_size ? core_palette_entry_size : palette_entry_size;
    std::array<std::uint8_t, max_palette_entries * palette_entry_size> entries;
    reader.read(entries.data(), count * entry_size);  // count <= 256: it fits
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = entries.data() + i * entry_size;
        palette[i] = opaque_black | std::uint32_t{entry[2]} << 16 | std::uint32_t{entry[1]} << 8 | entry[0];
    }
    return palette;
}

// Reads everything in front of the pixels; false for an empty input.
bool read_layout(ByteReader& reader, BmpLayout& layout)
{
    if (!read_file_header(reader, layout.pixel_offset))
        return false;
    const RawHeader header = read_bitmap_header(reader);
    check_header(header);
    layout.width = static_cast<int>(header.width);
    layout.height = static_cast<int>(header.height < 0 ? -header.height : header.height);
    layout.top_down = header.height < 0;
    layout.bits_per_pixel = header.bits_per_pixel;
    layout.compression = header.compression;
    layout.masks = read_colour_masks(reader, header);
    layout.palette = read_palette(reader, header);
    if (layout.pixel_offset < reader.position())
        invalid("pixels at byte " + number(static_cast<std::int64_t>(layout.pixel_offset)) + ", inside the headers");
    return true;
}

// The pixels' bytes that a picture of this layout can use. Plain rows need
// exactly their padded size. Runs need at most four bytes a pixel (a delta
// that steps over a single one) and four a row, plus the end mark; more
// could only repeat what is drawn, so the reader never looks further.
std::int64_t pixel_bytes(const BmpLayout& layout)
{
    if (is_run_length(layout.compression)) {
        constexpr std::int64_t most_per_step = 4;
        const std::int64_t pixels = std::int64_t{layout.width} * layout.height;  // within max_pixels
        return most_per_step * (pixels + layout.height) + 2;
    }
    const auto stride = padded_row_size(layout.width, layout.bits_per_pixel);
    const auto size = stride ? checked_multiply(*stride, layout.height) : std::nullopt;
    if (!size)
        throw EReadError("rows too large for a file");
    return *size;
}

// Steps to the pixels and limits the reading to them. A file known to be
// too short for its plain rows is refused before the picture is allocated.
void go_to_pixels(ByteReader& reader, const BmpLayout& layout)
{
    const std::uint64_t gap = layout.pixel_offset - reader.position();
    const auto needed = static_cast<std::uint64_t>(pixel_bytes(layout));
    reader.limit_to(layout.pixel_offset + needed);
    const auto left = reader.remaining();
    reader.reading("before its pixels");
    if (left && gap > *left)
        reader.ended();
    if (left && !is_run_length(layout.compression) && needed > *left - gap) {
        // Where the rows run out, counted as they are stored.
        const auto stride = static_cast<std::uint64_t>(*padded_row_size(layout.width, layout.bits_per_pixel));
        reader.reading_row(static_cast<std::int64_t>((*left - gap) / stride) + 1, layout.height);
        reader.ended();
    }
    reader.skip(gap);
}

// ---------------------------------------------------------------------------
// Plain rows.

constexpr std::uint32_t opaque = 0xFF000000u;
constexpr int bits_per_byte = 8;
constexpr std::uint32_t channel_top = 255;

std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return opaque | red << 16 | green << 8 | blue;
}

// The channel's value scaled to 0 to 255, rounded to nearest.
std::uint32_t scale_channel(std::uint32_t pixel, const ChannelMask& channel)
{
    if (channel.max == 0)
        return 0;
    // 64 bits: a 32-bit mask's largest value times 255 does not fit in 32.
    const std::uint64_t value = (pixel & channel.mask) >> channel.shift;
    return static_cast<std::uint32_t>((value * channel_top + channel.max / 2) / channel.max);
}

// 1, 4 and 8 bits: the leftmost pixel in the byte's highest bits.
void decode_indexed(const std::uint8_t* row, int bits, const Palette& palette, std::span<std::uint32_t> out)
{
    const std::size_t per_byte = static_cast<std::size_t>(bits_per_byte / bits);
    const unsigned index_mask = (1u << bits) - 1;
    for (std::size_t x = 0; x < out.size(); ++x) {
        const unsigned shift = static_cast<unsigned>(bits_per_byte - bits * static_cast<int>(x % per_byte + 1));
        out[x] = palette[(row[x / per_byte] >> shift) & index_mask];
    }
}

void decode_bgr(const std::uint8_t* row, std::span<std::uint32_t> out)
{
    for (std::size_t x = 0; x < out.size(); ++x) {
        const std::uint8_t* pixel = row + x * 3;
        out[x] = rgb(pixel[2], pixel[1], pixel[0]);
    }
}

// 16 and 32 bits: each channel where its mask says.
void decode_masked(const std::uint8_t* row, int bits, const ColourMasks& masks, std::span<std::uint32_t> out)
{
    const std::size_t size = static_cast<std::size_t>(bits / bits_per_byte);
    for (std::size_t x = 0; x < out.size(); ++x) {
        std::uint32_t pixel = 0;
        for (std::size_t i = size; i-- > 0;)
            pixel = pixel << bits_per_byte | row[x * size + i];
        out[x] = rgb(scale_channel(pixel, masks.red), scale_channel(pixel, masks.green),
                     scale_channel(pixel, masks.blue));
    }
}

// Decodes stored pixels into out; the first of them starts a byte.
void decode_pixels(const std::uint8_t* stored, const BmpLayout& layout, std::span<std::uint32_t> out)
{
    switch (layout.bits_per_pixel) {
    case 1:
    case 4:
    case 8:
        decode_indexed(stored, layout.bits_per_pixel, layout.palette, out);
        break;
    case 24:
        decode_bgr(stored, out);
        break;
    default:
        decode_masked(stored, layout.bits_per_pixel, layout.masks, out);
        break;
    }
}

std::size_t stored_bytes(std::size_t pixels, int bits_per_pixel)
{
    return (pixels * static_cast<std::size_t>(bits_per_pixel) + bits_per_byte - 1) / bits_per_byte;
}

// Row by row, each in pieces of a few thousand pixels (a whole number of
// bytes at any depth), so that a single very wide row needs no buffer of
// its size.
Raster read_rows(ByteReader& reader, const BmpLayout& layout)
{
    constexpr std::size_t piece_pixels = 4096;
    Raster picture = Raster::unset(layout.width, layout.height);
    const auto width = static_cast<std::size_t>(layout.width);
    const std::size_t padding =
        static_cast<std::size_t>(*padded_row_size(layout.width, layout.bits_per_pixel)) - stored_bytes(width, layout.bits_per_pixel);
    std::vector<std::uint8_t> piece(stored_bytes(piece_pixels, layout.bits_per_pixel));
    for (int i = 0; i < layout.height; ++i) {
        reader.reading_row(i + 1, layout.height);
        std::uint32_t* row = picture.row(layout.top_down ? i : layout.height - 1 - i);
        for (std::size_t x = 0; x < width; x += piece_pixels) {
            const std::size_t count = std::min(piece_pixels, width - x);
            reader.read(piece.data(), stored_bytes(count, layout.bits_per_pixel));
            decode_pixels(piece.data(), layout, {row + x, count});
        }
        reader.skip(padding);
    }
    return picture;
}

// ---------------------------------------------------------------------------
// Runs (8 bits a pixel, or 4), drawn bottom row first into a picture that
// shows palette entry 0 everywhere, so pixels the runs skip keep that colour.

class RunLengthDecoder {
public:
    RunLengthDecoder(ByteReader& reader, const BmpLayout& layout, Raster& picture)
        : reader_(reader),
          palette_(layout.palette),
          picture_(picture),
          four_bits_(layout.compression == compression_rle4)
    {
        select_row();
    }

    // Reads runs until the end-of-bitmap mark or until the position has
    // passed the top row; an input that ends first throws EReadError. Each
    // run costs at most 255 pixel steps for its two bytes, so the time stays
    // linear in the bytes read.
    void decode()
    {
        while (row_ < picture_.height()) {
            const std::uint8_t count = reader_.read_u8();
            const std::uint8_t code = reader_.read_u8();
            if (count != rle_escape)
                repeat(count, code);
            else if (code == rle_end_of_line)
                next_row();
            else if (code == rle_end_of_bitmap)
                return;
            else if (code == rle_delta)
                move_by_delta();
            else
                copy_absolute(code);
        }
    }

private:
    static constexpr unsigned nibble_bits = 4;
    static constexpr unsigned nibble_mask = 0x0F;

    // With 4 bits the run alternates the value's two nibbles, high one first.
    void repeat(int count, std::uint8_t value)
    {
        for (int i = 0; i < count; ++i) {
            if (four_bits_)
                put(i % 2 == 0 ? value >> nibble_bits : value & nibble_mask);
            else
                put(value);
        }
    }

    void copy_absolute(int count)
    {
        const std::size_t size = four_bits_ ? static_cast<std::size_t>(count + 1) / 2 : static_cast<std::size_t>(count);
        std::array<std::uint8_t, 256> bytes;
        reader_.read(bytes.data(), size);
        for (int i = 0; i < count; ++i) {
            if (four_bits_) {
                const std::uint8_t byte = bytes[static_cast<std::size_t>(i / 2)];
                put(i % 2 == 0 ? byte >> nibble_bits : byte & nibble_mask);
            } else {
                put(bytes[static_cast<std::size_t>(i)]);
            }
        }
        if (size % rle_absolute_alignment != 0)
            reader_.skip(1);
    }

    void move_by_delta()
    {
        const int right = reader_.read_u8();
        const int up = reader_.read_u8();
        x_ = std::min(x_ + right, picture_.width());
        row_ += up;  // stays small: decoding stops once it passes the top row
        select_row();
    }

    void next_row()
    {
        x_ = 0;
        ++row_;
        select_row();
    }

    void put(unsigned index)
    {
        if (x_ >= picture_.width() || line_ == nullptr)
            return;
        line_[x_++] = palette_[index];
    }

    void select_row() { line_ = row_ < picture_.height() ? picture_.row(picture_.height() - 1 - row_) : nullptr; }

    ByteReader& reader_;
    const Palette& palette_;
    Raster& picture_;
    bool four_bits_;
    int x_ = 0;     // never beyond the width: later pixels of the row fall off
    int row_ = 0;   // stored row, 0 = bottom
    std::uint32_t* line_ = nullptr;
};

Raster read_runs(ByteReader& reader, const BmpLayout& layout)
{
    Raster picture = Raster::unset(layout.width, layout.height);
    picture.fill(layout.palette[0]);
    reader.reading("in its runs, before their end mark");
    RunLengthDecoder(reader, layout, picture).decode();
    return picture;
}

} // namespace

Raster read_bmp(Input& input)
{
    ByteReader reader(input);
    // Until the headers say where the pixels are, no more than the headers
    // can take is read.
    reader.limit_to(max_headers_size);
    BmpLayout layout;
    if (!read_layout(reader, layout))
        return {};
    go_to_pixels(reader, layout);
    if (is_run_length(layout.compression))
        return read_runs(reader, layout);
    return read_rows(reader, layout);
}

Raster decode_bmp(std::span<const std::uint8_t> bytes)
{
    MemoryInput input(bytes);
    return read_bmp(input);
}

BmpHeader parse_bmp_header(std::span<const std::uint8_t> bytes)
{
    MemoryInput input(bytes);
    ByteReader reader(input);
    BmpHeader parsed;
    if (!read_file_header(reader, parsed.pixel_offset))
        reader.ended();
    const RawHeader header = read_bitmap_header(reader);
    parsed.header_size = header.size;
    parsed.width = header.width;
    parsed.height = header.height;
    parsed.planes = header.planes;
    parsed.bits_per_pixel = header.bits_per_pixel;
    parsed.compression = header.compression;
    parsed.colours_used = header.colours_used;
    return parsed;
}

} // namespace picture
