// MD5 as RFC 1321 gives it: 64-byte blocks, four rounds of sixteen steps.
#include "md5.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace testing_support {
namespace {

// The left rotation of each step, a row to a round; each row repeats its four amounts.
constexpr std::array<int, 64> shifts = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(2^32 * |sin(i + 1)|)
std::array<std::uint32_t, 64> sine_table()
{
    std::array<std::uint32_t, 64> table{};
    for (int i = 0; i < 64; ++i)
        table[std::size_t(i)] = static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
    return table;
}

std::uint32_t rotate_left(std::uint32_t x, int n)
{
    // n must be 1 to 31, since shifting a 32-bit word by 32 is undefined; the table holds 4 to 23.
    return (x << n) | (x >> (32 - n));
}

} // namespace

std::string md5_hex(std::span<const std::uint8_t> bytes)
{
    // Built once, at the first call, and shared by later ones.
    static const std::array<std::uint32_t, 64> k = sine_table();
    std::uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    // The message, a 1 bit, zeros to 56 bytes past a block, the bit length.
    std::vector<std::uint8_t> message(bytes.begin(), bytes.end());
    message.push_back(0x80);
    // Stopping at 56 leaves eight bytes for the length. A message of 3 bytes fills one block: 3 +
    // 1 + 52 + 8 = 64. One of 56 bytes is already past the mark after its 0x80 and runs on to a
    // second block.
    while (message.size() % 64 != 56)
        message.push_back(0);
    const std::uint64_t bits = std::uint64_t(bytes.size()) * 8;
    // Lowest byte first: 3 bytes are 24 bits, written as 0x18 and seven zeros.
    for (int i = 0; i < 8; ++i)
        message.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::uint32_t m[16];
        for (int i = 0; i < 16; ++i) {
            const std::uint8_t* p = message.data() + block + 4 * std::size_t(i);
            // Put together byte by byte, so the words are little-endian whatever the machine's own
            // order.
            m[i] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
        }
        // The steps work on copies, because the block's result is added to the state it started
        // from.
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f = 0;
            int g = 0;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                // Each round visits all sixteen words in an order of its own: this one starts with
                // words 1, 6 and 11, the next with 5, 8 and 11.
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            // The sums must wrap at 2^32, which unsigned arithmetic guarantees.
            const std::uint32_t next = b + rotate_left(a + f + k[std::size_t(i)] + m[g], shifts[std::size_t(i)]);
            a = d;
            d = c;
            c = b;
            b = next;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
    }
    std::string hex;
    for (const std::uint32_t word : state) {
        // The digest prints each word's lowest byte first: 0x67452301 would read 01234567.
        for (int i = 0; i < 4; ++i) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>((word >> (8 * i)) & 0xFF));
            hex += digits;
        }
    }
    return hex;
}

} // namespace testing_support
