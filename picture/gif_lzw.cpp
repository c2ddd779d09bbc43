#include "picture/gif_lzw.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace picture {
namespace {

constexpr std::uint32_t last_code = 4095;  // cleared before it is made, as giflib does
constexpr std::size_t code_count = 4096;
constexpr int max_bits = 12;
// The hashed dictionary's slots, four a code.
constexpr int hash_bits = 14;
constexpr std::size_t hash_size = std::size_t{1} << hash_bits;
// Up to this many bits an index, the dictionary is dense: small enough to
// stay in the cache; above, it is hashed.
constexpr int widest_dense = 4;

// One run of codes from a fresh dictionary, as in giflib: greedy longest
// match, the code width growing once the codes made need another bit (the
// decoder grows it after reading the same code), a clear code once the
// dictionary is full.
//
// A dense dictionary holds the code that a prefix code followed by an
// index makes at prefix << minimum_bits | index, 0 where none is made yet
// (no code made is 0): one load a step and no probing. A hashed one is
// probed inline; an entry packs its key (prefix code and index, 20 bits)
// above its code (12 bits), and 0 is an empty slot. Either way a fresh
// dictionary clears only the entries its codes took, which each code
// remembers, and the dictionaries are all 0 between frames.
template <bool Dense>
struct Stream {
    using Entry = std::conditional_t<Dense, std::uint16_t, std::uint32_t>;
    Entry* table = nullptr;
    std::uint32_t* made_at = nullptr;  // code_count entries: the table entry each code made took
    std::uint32_t clear = 0;
    int minimum_bits = 0;
    int bits = 0;
    std::uint32_t next = 0;
    std::uint32_t prefix = 0;
    std::uint64_t pending = 0;  // bits not yet stored, the first lowest
    int pending_bits = 0;
    std::uint8_t* out = nullptr;

    void start()
    {
        bits = minimum_bits + 1;
        next = clear + 2;
    }

    void restart()
    {
        for (std::uint32_t code = clear + 2; code < next; ++code)
            table[made_at[code]] = 0;
        start();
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
        std::uint32_t at;
        if constexpr (Dense) {
            at = prefix << minimum_bits | index;
            const std::uint32_t code = table[at];
            if (code != 0) {
                prefix = code;
                return;
            }
        } else {
            const std::uint32_t key = prefix << 8 | index;
            at = (key * 0x9E3779B1u) >> (32 - hash_bits);
            std::uint32_t entry;
            while ((entry = table[at]) != 0 && entry >> 12 != key)
                at = (at + 1) & (hash_size - 1);
            if (entry != 0) {
                prefix = entry & 0xFFFu;
                return;
            }
        }
        put(prefix);
        if (next >= last_code) {
            put(clear);
            restart();
        } else {
            if constexpr (Dense)
                table[at] = static_cast<Entry>(next);
            else
                table[at] = (prefix << 8 | index) << 12 | next;
            made_at[next++] = at;
        }
        prefix = index;
    }
};

// Bits put one after the other into bytes, least significant first.
class BitSink {
public:
    // capacity: the most bytes that will be put, which are made at once.
    explicit BitSink(std::size_t capacity) : bytes_(capacity) {}

    void put(std::uint32_t value, int count)  // count up to 32
    {
        pending_ |= std::uint64_t{value} << pending_bits_;
        pending_bits_ += count;
        while (pending_bits_ >= 8) {
            bytes_[used_++] = static_cast<std::uint8_t>(pending_);
            pending_ >>= 8;
            pending_bits_ -= 8;
        }
    }

    // A stream's stored bytes, then its bits not yet stored.
    template <bool Dense>
    void put_stream(const std::uint8_t* begin, const Stream<Dense>& stream)
    {
        const auto count = static_cast<std::size_t>(stream.out - begin);  // whole words: streams store four bytes at a time
        if (pending_bits_ == 0) {
            std::copy_n(begin, count, bytes_.data() + used_);
            used_ += count;
        } else {
            // Each word shifted in above the bits pending, fewer than 8,
            // and four bytes stored at once.
            std::uint8_t* out = bytes_.data() + used_;
            for (std::size_t at = 0; at < count; at += 4) {
                pending_ |= (std::uint64_t{begin[at]} | std::uint64_t{begin[at + 1]} << 8
                             | std::uint64_t{begin[at + 2]} << 16 | std::uint64_t{begin[at + 3]} << 24)
                    << pending_bits_;
                for (int i = 0; i < 4; ++i)
                    out[at + std::size_t(i)] = static_cast<std::uint8_t>(pending_ >> (8 * i));
                pending_ >>= 32;
            }
            used_ += count;
        }
        put(static_cast<std::uint32_t>(stream.pending), stream.pending_bits);
    }

    std::vector<std::uint8_t> finish()
    {
        if (pending_bits_ > 0)
            bytes_[used_++] = static_cast<std::uint8_t>(pending_);
        bytes_.resize(used_);
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t used_ = 0;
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

// What the streams of one thread work in, kept from frame to frame so that
// its pages are touched once: the dictionaries (all 0 between frames) and
// the codes' bytes before they are joined.
struct Workspace {
    std::vector<std::uint16_t> dense;
    std::vector<std::uint32_t> hashed;
    std::vector<std::uint32_t> made_at;
    std::vector<std::uint8_t> buffer;
};

// The codes' bytes of frames up to about 2.5 million pixels are kept for the
// next frame; a larger frame's are given back at once, so that a thread
// does not hold them after the animation.
constexpr std::size_t largest_kept_buffer = std::size_t{4} << 20;

// Gives the codes' buffer back when it is too large to keep, however the
// frame ends.
class ReleaseLargeBuffer {
public:
    explicit ReleaseLargeBuffer(Workspace& work) : work_(work) {}
    ~ReleaseLargeBuffer()
    {
        if (work_.buffer.size() > largest_kept_buffer)
            std::vector<std::uint8_t>().swap(work_.buffer);
    }
    ReleaseLargeBuffer(const ReleaseLargeBuffer&) = delete;
    ReleaseLargeBuffer& operator=(const ReleaseLargeBuffer&) = delete;

private:
    Workspace& work_;
};

// Leaves every dictionary as it found it, all 0, however the frame ends.
template <bool Dense>
class ClearOnExit {
public:
    ClearOnExit(std::array<Stream<Dense>, part_count>& streams, std::size_t parts) : streams_(streams), parts_(parts)
    {
    }
    ~ClearOnExit()
    {
        for (std::size_t k = 0; k < parts_; ++k)
            streams_[k].restart();
    }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    std::array<Stream<Dense>, part_count>& streams_;
    std::size_t parts_;
};

template <bool Dense>
std::vector<std::uint8_t> compress(std::span<const std::uint8_t> indices, int minimum_bits, Workspace& work)
{
    const std::size_t parts = indices.size() >= shortest_parts ? part_count : 1;
    const std::size_t length = indices.size() / parts;  // of every part but the last, which takes the rest
    const std::size_t capacity = stream_capacity(length + parts);
    const std::size_t table_size = Dense ? code_count << minimum_bits : hash_size;
    auto& tables = [&]() -> auto& {
        if constexpr (Dense)
            return work.dense;
        else
            return work.hashed;
    }();
    if (tables.size() < parts * table_size)
        tables.resize(parts * table_size);  // the new entries 0 as well
    work.made_at.resize(parts * code_count);
    if (work.buffer.size() < parts * capacity)
        work.buffer.resize(parts * capacity);
    std::array<Stream<Dense>, part_count> streams;
    std::array<const std::uint8_t*, part_count> inputs{};
    std::array<std::uint8_t*, part_count> starts{};
    for (std::size_t k = 0; k < parts; ++k) {
        Stream<Dense>& stream = streams[k];
        stream.table = tables.data() + k * table_size;
        stream.made_at = work.made_at.data() + k * code_count;
        stream.clear = 1u << minimum_bits;
        stream.minimum_bits = minimum_bits;
        stream.start();
        stream.out = starts[k] = work.buffer.data() + k * capacity;
        inputs[k] = indices.data() + k * length;
        if (!indices.empty())
            stream.prefix = inputs[k][0];
    }
    const ClearOnExit<Dense> clear_on_exit(streams, parts);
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
    Stream<Dense>& last = streams[parts - 1];
    const std::uint8_t* rest = inputs[parts - 1];
    for (std::size_t i = parts == part_count ? length : 1; i < indices.size() - (parts - 1) * length; ++i)
        last.step(rest[i]);

    // Each part's last code, then the parts one after the other, each
    // followed by the code that ends it. A part adds to its stored bytes
    // fewer than 32 bits not yet stored and a code of 12 at most.
    std::size_t stored = 0;
    for (std::size_t k = 0; k < parts; ++k) {
        if (!indices.empty())
            streams[k].put(streams[k].prefix);
        stored += static_cast<std::size_t>(streams[k].out - starts[k]) + 8;
    }
    BitSink sink(stored + 1);
    for (std::size_t k = 0; k < parts; ++k) {
        Stream<Dense>& stream = streams[k];
        const bool final = k + 1 == parts;
        const std::uint32_t code = final ? stream.clear + 1 : stream.clear;  // end of information, or clear
        const int width = stream.bits;
        sink.put_stream(starts[k], stream);
        sink.put(code, width);
    }
    return sink.finish();
}

} // namespace

std::vector<std::uint8_t> gif_lzw(std::span<const std::uint8_t> indices, int minimum_bits)
{
    thread_local Workspace work;
    const ReleaseLargeBuffer release(work);
    if (minimum_bits <= widest_dense)
        return compress<true>(indices, minimum_bits, work);
    return compress<false>(indices, minimum_bits, work);
}

} // namespace picture
