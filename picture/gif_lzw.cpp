#include "picture/gif_lzw.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

namespace picture {
namespace {

constexpr int table_bits = 14;  // four slots a code
constexpr std::size_t table_size = std::size_t{1} << table_bits;
constexpr std::uint32_t last_code = 4095;  // cleared before it is made, as giflib does
constexpr int max_bits = 12;

// One run of codes from a fresh dictionary, as in giflib: greedy longest
// match, the code width growing once the codes made need another bit (the
// decoder grows it after reading the same code), a clear code once the
// dictionary is full. The dictionary is a hash table small enough to stay
// in the cache, probed inline; an entry packs its key (prefix code and
// index, 20 bits) above its code (12 bits), and 0 is an empty slot, as no
// code made is 0.
struct Stream {
    std::uint32_t* table = nullptr;
    std::uint32_t clear = 0;
    int minimum_bits = 0;
    int bits = 0;
    std::uint32_t next = 0;
    std::uint32_t prefix = 0;
    std::uint64_t pending = 0;  // bits not yet stored, the first lowest
    int pending_bits = 0;
    std::uint8_t* out = nullptr;

    void restart()
    {
        std::fill_n(table, table_size, 0u);
        bits = minimum_bits + 1;
        next = clear + 2;
    }

    [[gnu::always_inline]] void put(std::uint32_t code)
    {
        pending |= std::uint64_t{code} << pending_bits;
        pending_bits += bits;
        if (pending_bits >= 32) {
            for (int i = 0; i < 4; ++i)
                out[i] = static_cast<std::uint8_t>(pending >> (8 * i));
            out += 4;
            pending >>= 32;
            pending_bits -= 32;
        }
        if (next >= (1u << bits) && bits < max_bits)
            ++bits;
    }

    [[gnu::always_inline]] void step(std::uint32_t index)
    {
        const std::uint32_t key = prefix << 8 | index;
        std::size_t slot = (key * 0x9E3779B1u) >> (32 - table_bits);
        std::uint32_t entry;
        while ((entry = table[slot]) != 0 && entry >> 12 != key)
            slot = (slot + 1) & (table_size - 1);
        if (entry != 0) {
            prefix = entry & 0xFFFu;
            return;
        }
        put(prefix);
        if (next >= last_code) {
            put(clear);
            restart();
        } else {
            table[slot] = key << 12 | next++;
        }
        prefix = index;
    }
};

// Bits put one after the other into bytes, least significant first.
class BitSink {
public:
    explicit BitSink(std::size_t capacity) { bytes_.reserve(capacity); }

    void put(std::uint32_t value, int count)  // count up to 32
    {
        pending_ |= std::uint64_t{value} << pending_bits_;
        pending_bits_ += count;
        while (pending_bits_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(pending_));
            pending_ >>= 8;
            pending_bits_ -= 8;
        }
    }

    // A stream's stored bytes, then its bits not yet stored.
    void put_stream(const std::uint8_t* begin, const Stream& stream)
    {
        const std::uint8_t* at = begin;
        if (pending_bits_ == 0) {
            bytes_.insert(bytes_.end(), begin, static_cast<const std::uint8_t*>(stream.out));
            at = stream.out;
        }
        for (; at < stream.out; at += 4)  // whole words: streams store four bytes at a time
            put(std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16
                    | std::uint32_t{at[3]} << 24,
                32);
        put(static_cast<std::uint32_t>(stream.pending), stream.pending_bits);
    }

    std::vector<std::uint8_t> finish()
    {
        if (pending_bits_ > 0)
            bytes_.push_back(static_cast<std::uint8_t>(pending_));
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t pending_ = 0;
    int pending_bits_ = 0;
};

// Above this many indices, they are cut into four parts, each compressed
// from a fresh dictionary and the four in step, so that the processor
// works on four chains of lookups at once instead of waiting on one; a
// clear code between two parts starts the next one's dictionary afresh,
// which the decoder follows as any other clear code. A part starts a
// dictionary only a few more times a frame than a full dictionary does.
constexpr std::size_t shortest_parts = std::size_t{1} << 16;
constexpr std::size_t part_count = 4;

// The most bytes a stream of n indices stores: a code, 12 bits at most, for
// each index, and a clear code for every 4000 or so.
std::size_t stream_capacity(std::size_t n)
{
    return (n + n / 1024 + 8) * 3 / 2 + 8;
}

} // namespace

std::vector<std::uint8_t> gif_lzw(std::span<const std::uint8_t> indices, int minimum_bits)
{
    const std::size_t parts = indices.size() >= shortest_parts ? part_count : 1;
    const std::size_t length = indices.size() / parts;  // of every part but the last, which takes the rest
    const auto tables = std::make_unique<std::uint32_t[]>(parts * table_size);
    std::vector<std::uint8_t> buffer(parts * stream_capacity(length + parts));
    std::array<Stream, part_count> streams;
    std::array<const std::uint8_t*, part_count> inputs{};
    std::array<std::uint8_t*, part_count> starts{};
    for (std::size_t k = 0; k < parts; ++k) {
        Stream& stream = streams[k];
        stream.table = tables.get() + k * table_size;
        stream.clear = 1u << minimum_bits;
        stream.minimum_bits = minimum_bits;
        stream.restart();
        stream.out = starts[k] = buffer.data() + k * stream_capacity(length + parts);
        inputs[k] = indices.data() + k * length;
        if (!indices.empty())
            stream.prefix = inputs[k][0];
    }
    // The first clear code opens the image data; the others are put between
    // the parts, at the width the part before ends with.
    streams[0].put(streams[0].clear);

    if (parts == part_count) {
        for (std::size_t i = 1; i < length; ++i) {
            streams[0].step(inputs[0][i]);
            streams[1].step(inputs[1][i]);
            streams[2].step(inputs[2][i]);
            streams[3].step(inputs[3][i]);
        }
    }
    Stream& last = streams[parts - 1];
    const std::uint8_t* rest = inputs[parts - 1];
    for (std::size_t i = parts == part_count ? length : 1; i < indices.size() - (parts - 1) * length; ++i)
        last.step(rest[i]);

    BitSink sink(indices.size() * 3 / 2 + 16);
    for (std::size_t k = 0; k < parts; ++k) {
        Stream& stream = streams[k];
        if (!indices.empty())
            stream.put(stream.prefix);
        const bool final = k + 1 == parts;
        const std::uint32_t code = final ? stream.clear + 1 : stream.clear;  // end of information, or clear
        const int width = stream.bits;
        sink.put_stream(starts[k], stream);
        sink.put(code, width);
    }
    return sink.finish();
}

} // namespace picture
