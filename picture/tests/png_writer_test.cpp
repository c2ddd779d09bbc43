// The PNG writer's files, taken apart and decoded by readers that share
// nothing with it: zlib's inflate with the test support's chunk parser, and
// ImageMagick where it is installed.
#include "picture_files.h"
#include "png_bytes.h"

#include "picture/png_writer.h"

#include <gtest/gtest.h>

#include <zlib.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <thread>

namespace picture::testing {
namespace {

using testing_support::png_chunks;
using testing_support::PngChunk;

// The rows a PNG of the picture holds, made here from the pixels: filter
// byte 0, then red, green and blue.
Bytes expected_rows(const Raster& picture)
{
    Bytes rows;
    for (int y = 0; y < picture.height(); ++y) {
        rows.push_back(0);
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint32_t pixel = picture.pixel(x, y);
            rows.insert(rows.end(), {std::uint8_t(pixel >> 16), std::uint8_t(pixel >> 8), std::uint8_t(pixel)});
        }
    }
    return rows;
}

Raster opaque(Raster picture)
{
    for (std::size_t i = 0; i < picture.pixel_count(); ++i)
        picture.data()[i] |= 0xFF000000u;
    return picture;
}

struct Sized {
    std::string what;
    Raster picture;
};

std::vector<Sized> pictures()
{
    // A pixel's top byte is not the file's: pictures whose top bytes are
    // not 0xFF still write as opaque RGB.
    Raster see_through = testing_support::gradient(5, 3);
    for (std::size_t i = 0; i < see_through.pixel_count(); ++i)
        see_through.data()[i] &= 0x00FFFFFFu | std::uint32_t(i * 37) << 24;
    std::vector<Sized> made;
    made.push_back({"1 x 1", testing_support::picture_of({{0x123456}})});
    made.push_back({"2 x 3 gradient", testing_support::gradient(2, 3)});
    made.push_back({"odd 33 x 7", testing_support::dotted_pattern(33, 7, 3)});
    made.push_back({"odd 641 x 5", testing_support::dotted_pattern(641, 5, 4)});
    made.push_back({"one column 1 x 9", testing_support::gradient(1, 9)});
    made.push_back({"top bytes not 0xFF", std::move(see_through)});
    made.push_back({"a stereogram's 640 x 480", testing_support::dotted_pattern(640, 480, 5)});
    return made;
}

using PngWriterTest = PictureFilesTest;

TEST_F(PngWriterTest, FilesDecodeToThePixelsInOtherReaders)
{
    for (const auto& [what, picture] : pictures()) {
        const Bytes file = encode_png(picture);
        EXPECT_EQ(testing_support::decode_rgb_png(file), opaque(picture)) << what;
        if (testing_support::have_imagemagick()) {
            const std::string name = write_file("out.png", file);
            EXPECT_EQ(testing_support::read_with_imagemagick(name), opaque(picture)) << what;
        }
    }
}

TEST_F(PngWriterTest, HeaderOneImageChunkAndEndEachWithItsCrc)
{
    const Raster picture = testing_support::dotted_pattern(33, 7, 9);
    const std::vector<PngChunk> chunks = png_chunks(encode_png(picture));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    // Width, height, 8 bits, RGB, deflate, filters of the standard set, not interlaced.
    EXPECT_EQ(chunks[0].data, (Bytes{0, 0, 0, 33, 0, 0, 0, 7, 8, 2, 0, 0, 0}));
    EXPECT_TRUE(chunks[2].data.empty());
    for (const PngChunk& chunk : chunks)
        EXPECT_EQ(chunk.stored_crc, testing_support::png_chunk_crc(chunk)) << chunk.type;
    // The image data is one zlib stream: a header that names deflate and
    // checks by 31, and the Adler-32 of the rows behind it.
    const Bytes& stream = chunks[1].data;
    ASSERT_GT(stream.size(), 6u);
    EXPECT_EQ(stream[0] & 0x0F, 8);
    EXPECT_EQ((stream[0] * 256 + stream[1]) % 31, 0);
    const Bytes rows = expected_rows(picture);
    const auto adler = static_cast<std::uint32_t>(adler32(1, rows.data(), static_cast<uInt>(rows.size())));
    const std::size_t end = stream.size();
    EXPECT_EQ(std::uint32_t{stream[end - 4]} << 24 | std::uint32_t{stream[end - 3]} << 16
                  | std::uint32_t{stream[end - 2]} << 8 | stream[end - 1],
              adler);
}

TEST_F(PngWriterTest, RowsAreFilledStraightFromThePixels)
{
    for (const auto& [what, picture] : pictures()) {
        Bytes rows(png_scanlines_size(picture), 0xAA);
        fill_png_scanlines(picture, rows);
        EXPECT_EQ(rows, expected_rows(picture)) << what;
    }
}

TEST_F(PngWriterTest, AnEmptyPictureOrRowsOfAnotherSizeAreRefused)
{
    EXPECT_EQ(error_of([] { encode_png(Raster()); }), "Stream write error");
    EXPECT_EQ(error_of([] { png_scanlines_size(Raster()); }), "Stream write error");
    const Raster picture = testing_support::gradient(3, 2);
    Bytes short_rows(png_scanlines_size(picture) - 1);
    EXPECT_EQ(error_of([&] { fill_png_scanlines(picture, short_rows); }), "Stream write error");
}

// A thread keeps its buffers from one picture to the next: a smaller
// picture after a larger one, and a larger one after it, are each whole.
TEST_F(PngWriterTest, PicturesOfChangingSizesOnOneThreadAndOnSeveral)
{
    const std::vector<Sized> all = pictures();
    const auto write_all = [&] {
        for (int round = 0; round < 2; ++round) {
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                EXPECT_EQ(testing_support::decode_rgb_png(encode_png(it->picture)), opaque(it->picture)) << it->what;
        }
    };
    write_all();
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back(write_all);
    for (auto& thread : threads)
        thread.join();
}

#if defined(__x86_64__)
// Which parts of the processor's extended state hold something: XGETBV with
// ECX 1, where the processor has it.
std::optional<std::uint64_t> extended_state_in_use()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || (ecx & bit_OSXSAVE) == 0)
        return std::nullopt;
    if (!__get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) || (eax & (1u << 2)) == 0)
        return std::nullopt;
    std::uint32_t low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return std::uint64_t{high} << 32 | low;
}

// The deflate leaves the upper halves of the vector registers in use, which
// slows every later SSE instruction of the thread until they are cleared:
// the writer must return with them clear.
TEST_F(PngWriterTest, ReturnsWithTheUpperVectorRegistersClear)
{
    constexpr std::uint64_t upper_halves = 1u << 2 | 1u << 6;  // of ymm0-15 and of zmm0-15
    if (!extended_state_in_use())
        GTEST_SKIP() << "the processor does not say which state is in use";
    const Raster picture = testing_support::dotted_pattern(640, 480, 5);
    const Bytes file = encode_png(picture);
    const std::uint64_t in_use = *extended_state_in_use();
    EXPECT_EQ(in_use & upper_halves, 0u) << std::hex << in_use;
    EXPECT_FALSE(file.empty());
}
#endif

} // namespace
} // namespace picture::testing
