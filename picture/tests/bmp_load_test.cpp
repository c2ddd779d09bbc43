// Loading every kind of BMP the reader takes, from files built in the tests.
#include "picture_files.h"

#include "picture/bmp_format.h"
#include "picture/picture_size.h"
#include "picture/bmp_reader.h"
#include "picture/picture_file.h"

#include <gtest/gtest.h>

namespace picture::testing {
namespace {

using testing_support::put_u16;
using testing_support::put_u32;

// Values of the header's compression field. Tests that leave the field alone get the default of
// `BmpFields`.
constexpr std::uint32_t rle8 = 1, rle4 = 2, bitfields = 3;

// Lets the tests write expected colours as plain RGB: the loaded pixels carry a full alpha byte,
// so 0x112233 has to be compared as 0xFF112233.
PixelRows opaque(PixelRows rows)
{
    for (auto& row : rows) {
        for (auto& pixel : row)
            pixel |= 0xFF000000u;
    }
    return rows;
}

// The step repeats one byte in all three channels, so entry i is grey without a carry while i
// times that byte stays within 255: with 0x111111 entry 7 is 0x777777, with 0x010101 entry 128 is
// 0x808080.
std::vector<std::uint32_t> grey_palette(int entries, std::uint32_t step)
{
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back(static_cast<std::uint32_t>(i) * step);
    return palette;
}

class BmpLoadTest : public PictureFilesTest {
protected:
    // Loads the bytes through a file and gives the picture's rows, top first.
    PixelRows load(const Bytes& bytes)
    {
        return pixel_rows(load_bmp_file(write_file("picture.bmp", bytes)));
    }
};

TEST_F(BmpLoadTest, OneBitRowsCrossByteBoundaries)
{
    BmpFields f;
    f.width = 10;
    f.height = 2;
    f.bits_per_pixel = 1;
    f.palette = {0x112233, 0xAABBCC};
    // Ten pixels need two bytes: the first row packs to 0xB0 and 0xC0, its last two pixels in the
    // top bits of the second byte. It is stored first, so it is expected as the bottom row.
    f.pixels = stored_rows({{1, 0, 1, 1, 0, 0, 0, 0, 1, 1}, {0, 1, 0, 0, 1, 1, 1, 1, 0, 1}}, 1);
    const std::uint32_t a = 0x112233, b = 0xAABBCC;
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{a, b, a, a, b, b, b, b, a, b}, {b, a, b, b, a, a, a, a, b, b}}));
}

TEST_F(BmpLoadTest, FourBitsTakeTheHighNibbleFirst)
{
    BmpFields f;
    f.width = 3;
    f.bits_per_pixel = 4;
    f.palette = grey_palette(16, 0x111111);
    // Packs to 0x1F 0x70. Taking the low nibble first would give entries 15, 1 and 0 instead.
    f.pixels = stored_rows({{1, 15, 7}}, 4);
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0x111111, 0xFFFFFF, 0x777777}}));
}

TEST_F(BmpLoadTest, EightBitsWithAShortPaletteShowBlackPastIt)
{
    BmpFields f;
    f.width = 4;
    f.bits_per_pixel = 8;
    f.colours_used = 3;
    f.palette = {0x102030, 0x405060, 0x708090};
    // Index 200 lies beyond the three entries; it must give opaque black, neither an error nor a
    // read past the palette.
    f.pixels = stored_rows({{2, 0, 1, 200}}, 8);
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0x708090, 0x102030, 0x405060, 0x000000}}));
}

TEST_F(BmpLoadTest, SixteenBitsWithoutMasksAreFiveFiveFive)
{
    BmpFields f;
    f.width = 5;
    f.bits_per_pixel = 16;
    // Full red, green and blue; 16 of 31 on each channel; the top bit unused.
    f.pixels = stored_rows({{0x7C00, 0x03E0, 0x001F, 0x4210, 0x8000}}, 16);
    // 16 of 31 is 131.6 of 255, which rounds to 132, or 0x84. The last pixel has only the unused
    // bit set, so it is black.
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0xFF0000, 0x00FF00, 0x0000FF, 0x848484, 0x000000}}));
}

TEST_F(BmpLoadTest, SixteenBitFieldsScaleEachChannelToEightBits)
{
    BmpFields f;
    f.width = 3;
    f.bits_per_pixel = 16;
    f.compression = bitfields;
    f.masks = {0xF800, 0x07E0, 0x001F};  // 5-6-5
    // 32 of 63 green is 129.5 of 255, which rounds to 130; 1 of 31 red is 8.2.
    f.pixels = stored_rows({{0x0400, 0xFFFF, 0x0841}}, 16);
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0x008200, 0xFFFFFF, 0x080808}}));
}

TEST_F(BmpLoadTest, TwentyFourBitsPadEachRowAndStoreTheBottomRowFirst)
{
    BmpFields f;
    f.width = 1;
    f.height = 2;
    f.pixels = stored_rows({{0x0000FF}, {0xFF0000}}, 24);
    // One pixel takes 3 bytes and each row is filled up to a multiple of 4, so two rows take 8.
    EXPECT_EQ(f.pixels.size(), 8u);
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0xFF0000}, {0x0000FF}}));
}

// Stores the same bytes as the bottom-up test before it; only the sign of the height differs, and
// with it the order of the rows.
TEST_F(BmpLoadTest, NegativeHeightStoresTheTopRowFirst)
{
    BmpFields f;
    f.width = 1;
    f.height = -2;
    f.pixels = stored_rows({{0x0000FF}, {0xFF0000}}, 24);
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0x0000FF}, {0xFF0000}}));
}

TEST_F(BmpLoadTest, ThirtyTwoBitsWithoutMasksIgnoreTheFourthByte)
{
    BmpFields f;
    f.width = 2;
    f.bits_per_pixel = 32;
    f.pixels = stored_rows({{0xAB123456, 0x00FEDCBA}}, 32);
    // 0xAB must not turn up as alpha: both pixels come out opaque, whatever their top byte holds.
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0x123456, 0xFEDCBA}}));
}

TEST_F(BmpLoadTest, ThirtyTwoBitFieldsTakeAnyChannelOrderAndWidth)
{
    BmpFields f;
    f.width = 2;
    f.bits_per_pixel = 32;
    f.compression = bitfields;
    // The low byte belongs to no mask, so 0x44 in the first pixel has no effect.
    f.masks = {0xFF000000, 0x00FF0000, 0x0000FF00};
    f.pixels = stored_rows({{0x11223344, 0xFFFFFF00}}, 32);
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0x112233, 0xFFFFFF}}));

    f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};  // 10 bits a channel: 512 of 1023 is 127.6
    f.pixels = stored_rows({{0x3FF80000, 0x000003FF}}, 32);
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0xFF8000, 0x0000FF}}));
}

TEST_F(BmpLoadTest, CoreHeaderHasSixteenBitSizesAndThreeBytePaletteEntries)
{
    BmpFields f;
    f.header_size = 12;
    f.width = 3;
    f.height = 2;
    f.bits_per_pixel = 8;
    f.palette = grey_palette(256, 0x010101);
    f.pixels = stored_rows({{0, 128, 255}, {1, 2, 3}}, 8);
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0x010101, 0x020202, 0x030303}, {0x000000, 0x808080, 0xFFFFFF}}));

    f.bits_per_pixel = 24;
    // Pixels of 24 bits hold their colours themselves, so the palette of the 8-bit half is emptied
    // before the fields are used again.
    f.palette.clear();
    f.pixels = stored_rows({{0x010203, 0x040506, 0x070809}, {0x0A0B0C, 0x0D0E0F, 0x101112}}, 24);
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0x0A0B0C, 0x0D0E0F, 0x101112}, {0x010203, 0x040506, 0x070809}}));
}

TEST_F(BmpLoadTest, LongerHeadersCarryTheMasksInside)
{
    for (const std::uint32_t size : {52u, 56u, 108u, 124u}) {
        BmpFields f;
        f.header_size = size;
        f.width = 2;
        f.bits_per_pixel = 16;
        f.compression = bitfields;
        // The fourth mask is alpha. It is zero here, and the pixels still have to come out opaque.
        f.masks = {0xF800, 0x07E0, 0x001F, 0};
        f.pixels = stored_rows({{0xF800, 0x001F}}, 16);
        EXPECT_EQ(load(bmp_bytes(f)), opaque({{0xFF0000, 0x0000FF}})) << size;
    }
}

TEST_F(BmpLoadTest, MasksInsideTheHeaderAreIgnoredWithoutBitFields)
{
    BmpFields f;
    f.header_size = 124;
    f.width = 1;
    f.bits_per_pixel = 16;
    f.masks = {0xF800, 0x07E0, 0x001F, 0};
    // Read as 5-6-5 this would be 15 of 31 red and 32 of 63 green, giving 0x7B8200.
    f.pixels = stored_rows({{0x7C00}}, 16);  // red in 5-5-5, not in 5-6-5
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0xFF0000}}));
}

TEST_F(BmpLoadTest, Os2SecondHeaderReadsLikeTheInfoHeader)
{
    BmpFields f;
    f.header_size = 64;
    f.width = 2;
    f.bits_per_pixel = 8;
    f.colours_used = 2;
    f.palette = {0xC0FFEE, 0x123456};
    f.pixels = stored_rows({{1, 0}}, 8);
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0x123456, 0xC0FFEE}}));
}

TEST_F(BmpLoadTest, PixelOffsetSkipsWhatFollowsThePalette)
{
    BmpFields f;
    f.width = 1;
    // Built without pixels first, so that its size tells where the pixels would start.
    Bytes bytes = bmp_bytes(f);
    f.pixel_offset = static_cast<std::uint32_t>(bytes.size() + 6);
    // Six filler bytes, then blue, green, red and one byte of row padding. A reader that ignored
    // the offset would show 0xAAAAAA.
    f.pixels = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x33, 0x22, 0x11, 0x00};
    EXPECT_EQ(load(bmp_bytes(f)), opaque({{0x112233}}));
}

class RunLengthLoadTest : public BmpLoadTest {
protected:
    // Entry 0 is blue rather than black or grey, so a pixel no run has touched can be told from a
    // cleared one and from the other entries.
    static constexpr std::uint32_t p0 = 0x0000FF, p1 = 0x111111, p2 = 0x222222, p3 = 0x333333, p4 = 0x444444;

    // Takes the data as it is, without `stored_rows`, because runs are a stream of codes and not
    // padded rows. Any compression but `rle8` gets 4 bits a pixel.
    BmpFields runs(std::uint32_t compression, int width, int height, Bytes data)
    {
        BmpFields f;
        f.width = width;
        f.height = height;
        f.compression = compression;
        f.bits_per_pixel = compression == rle8 ? 8 : 4;
        f.colours_used = 5;
        f.palette = {p0, p1, p2, p3, p4};
        f.pixels = std::move(data);
        return f;
    }
};

// A count of zero introduces a code: 0 ends the line, 1 ends the bitmap, 2 is a delta, and 3 or
// more is the length of an absolute run. The four pixels of the long run that don't fit are
// dropped; they must not wrap into the next row.
TEST_F(RunLengthLoadTest, EightBitRunsAbsoluteRunsDeltaAndLineEnds)
{
    const Bytes data = {
        0x03, 0x01, 0x00, 0x00,                    // bottom row: three of 1, end of line
        0x00, 0x03, 0x02, 0x03, 0x04, 0x00,        // absolute 2 3 4, padded to 16 bits
        0x05, 0x01, 0x00, 0x00,                    // five of 1: only one fits, end of line
        0x00, 0x02, 0x02, 0x00, 0x01, 0x04,        // two to the right, one of 4
        0x00, 0x01,                                // end of bitmap
    };
    EXPECT_EQ(load(bmp_bytes(runs(rle8, 4, 3, data))),
              opaque({{p0, p0, p4, p0}, {p2, p3, p4, p1}, {p1, p1, p1, p0}}));
}

TEST_F(RunLengthLoadTest, DeltaMovesUpAndLeavesSkippedPixelsAtEntryZero)
{
    // One pixel of entry 1 leaves the position at column 1; the delta of one right and one up
    // moves it to column 2 of the top row, where one pixel of entry 2 follows.
    const Bytes data = {0x01, 0x01, 0x00, 0x02, 0x01, 0x01, 0x01, 0x02, 0x00, 0x01};
    EXPECT_EQ(load(bmp_bytes(runs(rle8, 3, 2, data))), opaque({{p0, p0, p2}, {p1, p0, p0}}));
}

// The end of line moves above the only row, and the reader has to stop there instead of looking
// for another code in data that has run out.
TEST_F(RunLengthLoadTest, PassingTheTopRowEndsTheRuns)
{
    const Bytes data = {0x01, 0x03, 0x00, 0x00};  // no end-of-bitmap mark after the last line
    EXPECT_EQ(load(bmp_bytes(runs(rle8, 1, 1, data))), opaque({{p3}}));
}

// Nibbles that fall off the row still count towards the length of the absolute run, and its
// padding has to be skipped too, or the next code would be read from the wrong byte.
TEST_F(RunLengthLoadTest, FourBitRunsAlternateNibblesAndAbsoluteRunsPadToSixteenBits)
{
    const Bytes data = {
        0x03, 0x12,                    // 1 2 1
        0x00, 0x03, 0x43, 0x20,        // absolute 4 3 (2 falls off the row), two bytes: no padding
        0x00, 0x00,                    // end of line
        0x00, 0x05, 0x34, 0x01, 0x20, 0x00,  // absolute 3 4 0 1 2, three bytes padded to four
        0x00, 0x01,
    };
    EXPECT_EQ(load(bmp_bytes(runs(rle4, 5, 2, data))), opaque({{p3, p4, p0, p1, p2}, {p1, p2, p1, p4, p3}}));
}

TEST_F(RunLengthLoadTest, PictureAtThePixelLimitLoads)
{
    // 4096 x 4096 is exactly the limit; the runs end at once, so every pixel
    // shows palette entry 0.
    const Raster bitmap = load_bmp_file(write_file("big.bmp", bmp_bytes(runs(rle8, 4096, 4096, {0x00, 0x01}))));
    // Stops the test if the limit changes, since the picture would then no longer lie exactly on
    // it.
    ASSERT_EQ(std::int64_t{bitmap.width()} * bitmap.height(), picture::max_pixels);
    EXPECT_EQ(bitmap.pixel(0, 0), 0xFF000000u | p0);
    EXPECT_EQ(bitmap.pixel(4095, 4095), 0xFF000000u | p0);
}

} // namespace
} // namespace picture::testing
