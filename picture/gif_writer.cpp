#include "picture/gif_writer.h"

#include "picture/changed_rectangle.h"

#include "picture/gif_lzw.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace picture {
namespace {

constexpr int max_side = 65535;  // a GIF stores its sizes in 16 bits
constexpr int colour_resolution = 8;
constexpr std::size_t max_sub_block = 255;  // bytes of image data in one sub-block
constexpr std::uint8_t extension_introducer = 0x21;
constexpr std::uint8_t image_separator = 0x2C;
constexpr std::uint8_t trailer = 0x3B;
constexpr std::uint8_t graphic_control_label = 0xF9;
constexpr std::uint8_t application_label = 0xFF;
constexpr std::uint8_t global_palette_flag = 0x80;
constexpr std::uint8_t keep_in_place = 1 << 2;  // disposal 1: the frame stays under the next
constexpr std::uint8_t transparent_flag = 1;

// Looks a colour's palette index up: open addressing in a table sixteen times
// the largest palette, so probes stay short.
class PaletteIndex {
public:
    explicit PaletteIndex(std::span<const std::uint32_t> palette)
    {
        slots_.fill(empty);
        for (std::size_t i = 0; i < palette.size(); ++i) {
            std::size_t slot = first_slot(palette[i]);
            while (slots_[slot] != empty && keys_[slot] != palette[i])
                slot = (slot + 1) & mask;
            if (slots_[slot] == empty) {
                keys_[slot] = palette[i];
                slots_[slot] = static_cast<std::int16_t>(i);
            }
        }
    }

    // The colour's index, or -1 when the palette lacks it.
    int find(std::uint32_t colour) const
    {
        for (std::size_t slot = first_slot(colour);; slot = (slot + 1) & mask) {
            if (slots_[slot] == empty || keys_[slot] == colour)
                return slots_[slot];
        }
    }

private:
    static constexpr std::size_t size = 16 * 256;
    static constexpr std::size_t mask = size - 1;
    static constexpr std::int16_t empty = -1;
    static std::size_t first_slot(std::uint32_t colour) { return (colour * 0x9E3779B1u) >> 20; }

    std::array<std::uint32_t, size> keys_{};
    std::array<std::int16_t, size> slots_{};
};

// A palette's colours each in a slot of their own, found by one multiply
// and shift: a frame is indexed without a branch a pixel, and whether
// every colour was in the palette is told once at the end. The smallest
// table (for the cache) and a multiplier that spreads the palette without
// two colours in one slot are searched for; a palette that no tried
// multiplier spreads has none. A slot no colour takes holds a colour that
// belongs elsewhere, so that no pixel matches it.
class DirectPaletteIndex {
public:
    static std::optional<DirectPaletteIndex> make(std::span<const std::uint32_t> palette)
    {
        for (int bits = smallest_bits; bits <= largest_bits; ++bits) {
            const std::size_t size = std::size_t{1} << bits;
            std::vector<std::uint8_t> taken(size);
            std::uint32_t multiplier = 0x9E3779B1u;
            for (int attempt = 0; attempt < attempts; ++attempt, multiplier = next_multiplier(multiplier)) {
                std::fill(taken.begin(), taken.end(), std::uint8_t{0});
                bool spread = true;
                for (const std::uint32_t colour : palette) {
                    std::uint8_t& slot = taken[slot_of(colour, multiplier, bits)];
                    spread = spread && slot == 0;
                    slot = 1;
                }
                if (spread)
                    return DirectPaletteIndex(palette, multiplier, bits);
            }
        }
        return std::nullopt;
    }

    // The pixels' indices into out; false when some pixel's colour is not
    // in the palette (out is then not all indices).
    bool index(const std::uint32_t* in, std::size_t count, std::uint8_t* out) const
    {
        const std::uint32_t* keys = keys_.data();
        const std::uint8_t* indices = indices_.data();
        const std::uint32_t multiplier = multiplier_;
        const int shift = 32 - bits_;
        std::uint32_t strays = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t colour = in[i];
            const std::uint32_t slot = (colour * multiplier) >> shift;
            strays |= keys[slot] ^ colour;
            out[i] = indices[slot];
        }
        return strays == 0;
    }

private:
    static constexpr int smallest_bits = 10;
    static constexpr int largest_bits = 16;
    static constexpr int attempts = 64;

    DirectPaletteIndex(std::span<const std::uint32_t> palette, std::uint32_t multiplier, int bits)
        : keys_(std::size_t{1} << bits), indices_(std::size_t{1} << bits), multiplier_(multiplier), bits_(bits)
    {
        std::fill(keys_.begin(), keys_.end(), palette[0]);
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const std::size_t slot = slot_of(palette[i], multiplier, bits);
            keys_[slot] = palette[i];
            indices_[slot] = static_cast<std::uint8_t>(i);
        }
    }

    static std::size_t slot_of(std::uint32_t colour, std::uint32_t multiplier, int bits)
    {
        return (colour * multiplier) >> (32 - bits);
    }

    // Odd multipliers, one after the other from a fixed start, so that the
    // same palette always gets the same table.
    static std::uint32_t next_multiplier(std::uint32_t multiplier) { return (multiplier * 1664525u + 1013904223u) | 1u; }

    std::vector<std::uint32_t> keys_;
    std::vector<std::uint8_t> indices_;
    std::uint32_t multiplier_;
    int bits_;
};

// Where two indexed frames differ; one pixel at the top left when nowhere,
// since a frame must store at least one.
Rectangle changed_indices(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after, int width,
                          int height)
{
    return changed_rectangle(before.data(), after.data(), width, height).value_or(Rectangle{0, 0, 1, 1});
}

void put_u16(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The header, with the palette and the loop count, is written when the
// writer is made, and each frame's block as it is appended; the blocks are
// made apart (each depends only on its own indices and the frame before's),
// so several can be encoded at once.
class GifWriter : public AnimationWriter {
public:
    GifWriter(FileSink& out, int width, int height, std::span<const std::uint32_t> palette, AnimationTiming timing,
              GifSettings settings);

    PreparedFrame prepare(std::size_t frame, Raster picture) const override;
    EncodedFrame encode(std::size_t frame, const PreparedFrame* before, const PreparedFrame& current) const override;
    void append(EncodedFrame frame) override;
    void finish() override;
    int frame_count() const override { return frames_; }

private:
    void mark_unchanged(const std::uint8_t* row, const std::uint8_t* before, int width, std::uint8_t* line) const;

    FileSink& out_;
    int width_;
    int height_;
    int delay_ = 0;
    int transparent_ = -1;  // the index of an unchanged pixel, if there is one
    int shortest_run_ = 1;  // of unchanged pixels made transparent
    int minimum_code_bits_ = 2;
    GifSettings settings_;
    PaletteIndex index_;
    std::optional<DirectPaletteIndex> direct_;
    bool failed_ = false;  // the sink refused bytes: the file is not whole
    bool finished_ = false;
    int frames_ = 0;
};

// The palette, once the settings are known to be in range.
std::span<const std::uint32_t> checked(int width, int height, std::span<const std::uint32_t> palette,
                                       const AnimationTiming& timing)
{
    check_timing(timing);
    if (width < 1 || height < 1 || width > max_side || height > max_side)
        throw EAnimationError("a GIF is 1 to " + std::to_string(max_side) + " pixels a side, not "
                              + std::to_string(width) + " x " + std::to_string(height));
    if (palette.empty() || palette.size() > 256)
        throw EAnimationError("a GIF palette holds 1 to 256 colours, not " + std::to_string(palette.size()));
    return palette;
}

GifWriter::GifWriter(FileSink& out, int width, int height, std::span<const std::uint32_t> palette,
                     AnimationTiming timing, GifSettings settings)
    : out_(out),
      width_(width),
      height_(height),
      settings_(settings),
      index_(checked(width, height, palette, timing)),
      direct_(DirectPaletteIndex::make(palette))
{
    delay_ = frame_centiseconds(timing.fps);

    // With room to spare, one more index stands for a pixel left as the
    // frame before had it.
    if (settings.transparent_unchanged && palette.size() < 256)
        transparent_ = static_cast<int>(palette.size());
    for (std::size_t chance = palette.size(); palette.size() > 1 && chance < 250; chance *= palette.size())
        ++shortest_run_;
    // The stored palette has a power of two colours, two at least (the rest
    // black); LZW codes start a bit wider than the palette's indices, which
    // take two bits at least.
    const int used = static_cast<int>(palette.size()) + (transparent_ >= 0 ? 1 : 0);
    int size = 2;
    int bits = 1;
    while (size < used) {
        size *= 2;
        ++bits;
    }
    minimum_code_bits_ = std::max(2, bits);

    // The header and the logical screen: the size, a global palette of
    // 2^bits colours at 8 bits of resolution, background 0, square pixels.
    std::vector<std::uint8_t> header = {'G', 'I', 'F', '8', '9', 'a'};
    header.reserve(13 + 3 * std::size_t(size) + 19);
    put_u16(header, width);
    put_u16(header, height);
    header.push_back(static_cast<std::uint8_t>(global_palette_flag | ((colour_resolution - 1) << 4) | (bits - 1)));
    header.push_back(0);
    header.push_back(0);
    for (int i = 0; i < size; ++i) {
        const std::uint32_t colour = std::size_t(i) < palette.size() ? palette[std::size_t(i)] : 0;
        header.insert(header.end(), {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                                     static_cast<std::uint8_t>(colour)});
    }
    // The NETSCAPE2.0 application extension: sub-block 1 holds the loop
    // count, little-endian.
    static constexpr char application[] = "NETSCAPE2.0";
    header.insert(header.end(), {extension_introducer, application_label, sizeof application - 1});
    header.insert(header.end(), application, application + sizeof application - 1);
    header.insert(header.end(), {3, 1});
    put_u16(header, timing.loop_count);
    header.push_back(0);  // the extension's end
    out_.append(header);
}
PreparedFrame GifWriter::prepare(std::size_t frame, Raster picture) const
{
    if (picture.width() != width_ || picture.height() != height_)
        throw EAnimationError("frame " + std::to_string(frame + 1) + " is " + std::to_string(picture.width())
                              + " x " + std::to_string(picture.height()) + ", the animation "
                              + std::to_string(width_) + " x " + std::to_string(height_));
    PreparedFrame prepared;
    prepared.indices.resize(picture.pixel_count());
    std::uint8_t* out = prepared.indices.data();
    const std::uint32_t* in = picture.data();
    const std::size_t count = picture.pixel_count();
    if (direct_ && direct_->index(in, count, out))
        return prepared;
    // The colour that is not in the palette found, or the frame indexed
    // without the direct table.
    std::uint32_t last_colour = in[0];
    int last_index = index_.find(last_colour);
    for (std::size_t i = 0; i < count; ++i) {
        if (in[i] != last_colour) {
            last_colour = in[i];
            last_index = index_.find(last_colour);
        }
        if (last_index < 0) {
            const int x = static_cast<int>(i % std::size_t(width_));
            const int y = static_cast<int>(i / std::size_t(width_));
            char colour[16];
            std::snprintf(colour, sizeof colour, "#%06X", last_colour & 0xFFFFFFu);
            throw EAnimationError("frame " + std::to_string(frame + 1) + " has the colour " + colour + " at ("
                                  + std::to_string(x) + ", " + std::to_string(y) + "), which the palette lacks");
        }
        out[i] = static_cast<std::uint8_t>(last_index);
    }
    return prepared;  // the indices are all that is needed from here on
}

// The row into line, its runs of pixels as they were made transparent. In
// a pattern of few colours a short run is mostly chance, and breaking the
// pattern's repeats for it costs LZW more than it saves: only runs that
// chance makes less than once in 250 count (8 pixels for 2 colours, 1 for
// 250 colours or more).
void GifWriter::mark_unchanged(const std::uint8_t* row, const std::uint8_t* before, int width,
                               std::uint8_t* line) const
{
    const int shortest_run = shortest_run_;
    const auto transparent = static_cast<std::uint8_t>(transparent_);
    if (shortest_run == 1) {
        // Every unchanged pixel: a choice the compiler makes on many at once.
        for (int x = 0; x < width; ++x)
            line[x] = row[x] == before[x] ? transparent : row[x];
        return;
    }
    // Without a branch a pixel either: forwards, how long the run of
    // unchanged pixels is so far (up to shortest_run), kept in line; then
    // backwards, the longest of that within the pixel's whole run, carried
    // from the run's end.
    int so_far = 0;
    for (int x = 0; x < width; ++x) {
        so_far = row[x] == before[x] ? std::min(so_far + 1, shortest_run) : 0;
        line[x] = static_cast<std::uint8_t>(so_far);
    }
    int reached = 0;
    for (int x = width - 1; x >= 0; --x) {
        reached = row[x] == before[x] ? std::max(reached, int{line[x]}) : 0;
        line[x] = reached >= shortest_run ? transparent : row[x];
    }
}

// The frame's graphic control extension, image descriptor and image data.
EncodedFrame GifWriter::encode(std::size_t, const PreparedFrame* before, const PreparedFrame& current) const
{
    const bool changes_only = before != nullptr && settings_.changed_rectangles;
    const Rectangle rect = changes_only ? changed_indices(before->indices, current.indices, width_, height_)
                                        : Rectangle{0, 0, width_, height_};
    // Inside the rectangle, pixels that stay as they were may be stored as
    // transparent: long runs of one index, which LZW packs tightly.
    const bool transparent = changes_only && transparent_ >= 0;
    // Each frame stays in place, so the next one's rectangle lands on it;
    // no transparent index is stored as 255.
    const std::uint8_t extension[4] = {static_cast<std::uint8_t>(keep_in_place | (transparent ? transparent_flag : 0)),
                                       static_cast<std::uint8_t>(delay_ & 0xFF), static_cast<std::uint8_t>(delay_ >> 8),
                                       static_cast<std::uint8_t>(transparent ? transparent_ : 0xFF)};

    // The rectangle's indices as stored, one row after the other: the
    // frame's own when they lie so already.
    std::span<const std::uint8_t> stored;
    std::vector<std::uint8_t> rows;
    const std::size_t first = std::size_t(rect.top) * std::size_t(width_) + std::size_t(rect.left);
    if (!transparent && rect.width == width_) {
        stored = {current.indices.data() + first, std::size_t(rect.width) * std::size_t(rect.height)};
    } else {
        rows.resize(std::size_t(rect.width) * std::size_t(rect.height));
        for (int y = 0; y < rect.height; ++y) {
            const std::size_t start = first + std::size_t(y) * std::size_t(width_);
            std::uint8_t* line = rows.data() + std::size_t(y) * std::size_t(rect.width);
            if (transparent)
                mark_unchanged(current.indices.data() + start, before->indices.data() + start, rect.width, line);
            else
                std::copy_n(current.indices.data() + start, rect.width, line);
        }
        stored = rows;
    }
    const std::vector<std::uint8_t> data = gif_lzw(stored, minimum_code_bits_);

    EncodedFrame encoded;
    std::vector<std::uint8_t>& out = encoded.bytes;
    out.reserve(data.size() + data.size() / 255 + 32);
    out.insert(out.end(), {extension_introducer, graphic_control_label, sizeof extension});
    out.insert(out.end(), extension, extension + sizeof extension);
    out.push_back(0);  // the extension's end
    out.push_back(image_separator);
    put_u16(out, rect.left);
    put_u16(out, rect.top);
    put_u16(out, rect.width);
    put_u16(out, rect.height);
    out.push_back(0);  // no palette of its own, not interlaced
    out.push_back(static_cast<std::uint8_t>(minimum_code_bits_));
    for (std::size_t at = 0; at < data.size(); at += max_sub_block) {
        const std::size_t length = std::min(max_sub_block, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + length));
    }
    out.push_back(0);  // the image data's end
    return encoded;
}

void GifWriter::append(EncodedFrame frame)
{
    if (failed_ || finished_ || refused())
        throw EAnimationError("the GIF takes no more frames");
    try {
        out_.append(frame.bytes);
    } catch (...) {
        failed_ = true;
        throw;
    }
    ++frames_;
}

void GifWriter::finish()
{
    if (failed_ || finished_ || refused())
        throw EAnimationError("the GIF cannot be finished after an error or twice");
    if (frames_ == 0)
        throw EAnimationError("an animation needs one frame at least");
    finished_ = true;
    const std::uint8_t end[] = {trailer};
    out_.append(end);
}

} // namespace

ReducedColours gif_colours(std::span<const std::uint32_t> tile)
{
    std::vector<std::uint32_t> colours(tile.begin(), tile.end());
    std::sort(colours.begin(), colours.end());
    const auto distinct = static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
    return reduce_colours(tile, distinct <= gif_palette_size ? gif_palette_size : gif_palette_size - 1);
}

std::unique_ptr<AnimationWriter> make_gif_writer(FileSink& out, int width, int height,
                                                 std::span<const std::uint32_t> palette, AnimationTiming timing,
                                                 GifSettings settings)
{
    return std::make_unique<GifWriter>(out, width, height, palette, timing, settings);
}

} // namespace picture
