// PNG pictures: what the writer's files decode to in another reader, what
// the reader makes of every colour type, and the files it refuses.
#include "picture_files.h"
#include "png_bytes.h"

#include "picture/bmp_format.h"
#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/input.h"
#include "picture/picture_file.h"
#include "picture/picture_size.h"
#include "picture/png.h"

#include <gtest/gtest.h>

#include <functional>

namespace picture::testing {
namespace {

using testing_support::gradient;
using testing_support::png_bytes;
using testing_support::PngFields;

Raster decoded(const Bytes& bytes)
{
    MemoryInput input(bytes);
    return read_png(input);
}

// The levels of a map read as --fit reads it, at its own size.
std::vector<std::uint8_t> gray_levels(const Bytes& bytes, int width, int height)
{
    MemoryInput input(bytes);
    return read_depth_map(input, {stereo::OutputSize{width, height}}).samples;
}

using PngFilesTest = PictureFilesTest;

TEST_F(PngFilesTest, WrittenPicturesDecodeToTheirPixelsHereAndInAnotherReader)
{
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1, 1}, std::pair{33, 7}}) {
        const Raster picture = testing_support::dotted_pattern(width, height, 7);
        const std::string file = path("out.png");
        save_png_file(file, picture);
        const Bytes bytes = read_file(file);
        ASSERT_TRUE(has_png_signature(bytes));
        EXPECT_EQ(decoded(bytes), picture) << width << "x" << height;
        EXPECT_EQ(load_picture_file(file), picture);
        if (testing_support::have_imagemagick()) {
            EXPECT_EQ(testing_support::read_with_imagemagick(file), picture) << width << "x" << height;
        }
    }
    for (const auto& name : folder_entries())
        EXPECT_EQ(name.find(".kovrel-"), std::string::npos) << name;
}

TEST_F(PngFilesTest, EveryColourTypeReadsAsOpaquePixels)
{
    struct Case {
        std::string what;
        PngFields fields;
        std::vector<std::uint32_t> expected;  // 0xRRGGBB, row by row
    };
    const Case cases[]{
        {"gray 8", {2, 1, 8, 0, {0x00, 0x80}, {}}, {0x000000, 0x808080}},
        {"gray 16, high byte kept", {2, 1, 16, 0, {0x12, 0xFF, 0xAB, 0x01}, {}}, {0x121212, 0xABABAB}},
        {"gray 1", {3, 1, 1, 0, {0b10100000}, {}}, {0xFFFFFF, 0x000000, 0xFFFFFF}},
        {"gray and alpha", {1, 1, 8, 4, {0x40, 0x00}, {}}, {0x404040}},
        {"RGB 8", {2, 1, 8, 2, {1, 2, 3, 250, 251, 252}, {}}, {0x010203, 0xFAFBFC}},
        {"RGB 16", {1, 1, 16, 2, {0x11, 0x99, 0x22, 0x99, 0x33, 0x99}, {}}, {0x112233}},
        {"RGB and alpha, alpha dropped", {2, 1, 8, 6, {10, 20, 30, 0, 40, 50, 60, 128}, {}}, {0x0A141E, 0x28323C}},
        {"palette 4", {2, 2, 4, 3, {0x01, 0x20}, {0x112233, 0x445566, 0x778899}}, {0x112233, 0x445566, 0x778899, 0x112233}},
    };
    for (const auto& c : cases) {
        const Raster picture = decoded(png_bytes(c.fields));
        ASSERT_EQ(picture.pixel_count(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(picture.data()[i], 0xFF000000u | c.expected[i]) << c.what << " pixel " << i;
    }
}

// 8-bit gray levels are the samples; 16-bit ones are rounded to the
// nearest 8-bit level (257 v is v), not cut to their high byte.
TEST_F(PngFilesTest, GraySamplesOfEightAndSixteenBits)
{
    const std::vector<std::uint8_t> levels{0, 1, 127, 128, 254, 255};
    EXPECT_EQ(gray_levels(testing_support::gray_png(levels, 3, 2, 8), 3, 2), levels);
    EXPECT_EQ(gray_levels(testing_support::gray_png(levels, 3, 2, 16, 0x7F), 3, 2), levels);
    const std::vector<std::uint8_t> one_up{1, 2, 127, 128, 254, 255};  // 256 v + 240 is nearer 257 (v + 1) for small v
    EXPECT_EQ(gray_levels(testing_support::gray_png(levels, 3, 2, 16, 0xF0), 3, 2), one_up);
}

// A few hundred bytes that claim a huge picture are refused from the header,
// before anything of that size exists (under AddressSanitizer an allocation
// of 40 GB would fail the test).
TEST_F(PngFilesTest, HeadersClaimingMoreThanThePixelLimitAreRefused)
{
    const Bytes huge = png_bytes({100000, 100000, 8, 2, Bytes(300, 0), {}});
    EXPECT_LT(huge.size(), 1000u);
    const std::string message = "PNG image is too large (" + too_many_pixels(100000, 100000) + ").";
    EXPECT_EQ(message, "PNG image is too large (100000 x 100000 pixels, more than the 16777216 allowed).");
    EXPECT_EQ(detailed_error_of([&] { decoded(huge); }), message);
    EXPECT_EQ(detailed_error_of([&] { gray_levels(huge, 640, 480); }), message);
    // Just within the limit the header passes, and the missing rows fail.
    const Bytes at_limit = png_bytes({4096, 4096, 8, 0, {}, {}});
    EXPECT_NE(error_of([&] { decoded(at_limit); }).find("not valid"), std::string::npos);
}

TEST_F(PngFilesTest, DamagedAndShortFiles)
{
    const Bytes good = png_bytes({2, 2, 8, 2, Bytes(12, 7), {}});
    Bytes bad_checksum = good;
    bad_checksum[20] ^= 0xFF;  // the height's first byte: no height a PNG may have
    const Bytes short_file(good.begin(), good.begin() + 40);
    EXPECT_EQ(detailed_error_of([&] { decoded(bad_checksum); }), "PNG image is not valid (its header is wrong).");
    EXPECT_EQ(error_of([&] { decoded(short_file); }), "Stream read error");
    EXPECT_EQ(error_of([&] { decoded(Bytes(good.begin(), good.begin() + 8)); }), "Stream read error");
}

// Text and colour profiles are metadata the program does not use: none of
// them, however long or however many, keeps the picture from being read.
TEST_F(PngFilesTest, LongAndManyTextsAndProfilesAreSkipped)
{
    using testing_support::PngChunk;
    using testing_support::zlib_compressed;
    const PngFields fields{3, 2, 8, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {}};
    const Raster expected = decoded(png_bytes(fields));
    const auto text = [](std::string keyword, std::size_t size) {
        Bytes data(keyword.begin(), keyword.end());
        data.push_back(0);
        data.resize(data.size() + size, 'a');
        return data;
    };
    const auto compressed = [](std::string keyword, std::size_t header_zeros, const Bytes& inflated, int level) {
        Bytes data(keyword.begin(), keyword.end());
        data.resize(data.size() + header_zeros, 0);  // the keyword's end and the method, and iTXt's fields
        const Bytes deflated = zlib_compressed(inflated, level);
        data.insert(data.end(), deflated.begin(), deflated.end());
        return data;
    };
    // Bytes that do not compress, so that a stored profile is as long as it says.
    Bytes noise(std::size_t{5} << 20);
    std::uint32_t state = 1;
    for (auto& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    std::vector<PngChunk> many_texts;
    for (int i = 0; i < 1200; ++i)
        many_texts.push_back({"tEXt", text("Comment", 3)});
    // The keyword's end, "compressed", the method, an empty language tag and
    // translated keyword.
    Bytes itxt = compressed("Description", 5, Bytes(std::size_t{3} << 20, 'b'), 9);
    itxt[12] = 1;
    struct Case {
        std::string what;
        std::vector<PngChunk> metadata;
    };
    const Case cases[]{
        {"a zTXt inflating to 3 MiB", {{"zTXt", compressed("Comment", 2, Bytes(std::size_t{3} << 20, 'a'), 9)}}},
        {"an iTXt inflating to 3 MiB", {{"iTXt", itxt}}},
        {"an iCCP of 5 MiB", {{"iCCP", compressed("profile", 2, noise, 0)}}},
        {"a tEXt of 17 MiB", {{"tEXt", text("Comment", std::size_t{17} << 20)}}},
        {"1,200 tEXt chunks", many_texts},
    };
    for (const auto& c : cases) {
        const Bytes file = png_bytes(fields, c.metadata);
        ASSERT_GT(file.size(), png_bytes(fields).size()) << c.what;
        try {
            EXPECT_EQ(decoded(file), expected) << c.what;
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.what << ": " << detailed_error_message(error);
        }
    }
}

// A text in front of the header is no PNG, skipped or not.
TEST_F(PngFilesTest, ATextBeforeTheHeaderIsRefused)
{
    Bytes file = png_bytes({1, 1, 8, 0, {0}, {}});
    const Bytes text = png_bytes({1, 1, 8, 0, {0}, {}}, {{"tEXt", {'a', 0, 'b'}}});
    // Move the text chunk (after the 8-byte signature and the 25-byte header) in front of the header.
    const Bytes chunk(text.begin() + 33, text.begin() + 33 + 15);
    file.insert(file.begin() + 8, chunk.begin(), chunk.end());
    EXPECT_NE(detailed_error_of([&] { decoded(file); }).find("PNG image is not valid ("), std::string::npos);
}

// Metadata that libspng keeps (suggested palettes, say) still has limits;
// the error says which and that the picture is not at fault.
TEST_F(PngFilesTest, MetadataOverALimitIsNamed)
{
    const PngFields fields{1, 1, 8, 0, {0}, {}};
    std::vector<testing_support::PngChunk> palettes;
    for (int i = 0; i < 1001; ++i) {
        const std::string name = "p" + std::to_string(i);
        Bytes data(name.begin(), name.end());
        data.insert(data.end(), {0, 8, 1, 2, 3, 4, 0, 1});  // depth 8, one entry
        palettes.push_back({"sPLT", data});
    }
    const Bytes file = png_bytes(fields, palettes);
    EXPECT_EQ(decoded(png_bytes(fields, {palettes.begin(), palettes.begin() + 1})).pixel_count(), 1u);
    MemoryInput input(file);
    try {
        read_png(input);
        ADD_FAILURE() << "read";
    } catch (const EUnsuitablePicture& error) {
        EXPECT_STREQ(error.what(), "PNG metadata is over a limit");
        EXPECT_EQ(error.reason(), "more than 1000 chunks; the picture's data is not at fault");
    }
}

TEST_F(PngFilesTest, FilesAreReadByTheirFirstBytesWhateverTheirName)
{
    const Raster picture = gradient(5, 4);
    save_png_file(path("png-named.bmp"), picture);
    testing_support::write_picture(path("bmp-named.png"), picture);
    EXPECT_EQ(load_picture_file(path("png-named.bmp")), picture);
    EXPECT_EQ(load_picture_file(path("bmp-named.png")), picture);
    EXPECT_EQ(error_of([&] { load_picture_file(path("png-named.bmp/")); }), "Cannot open file " + path("png-named.bmp/"));
    // Fewer bytes than a signature are no PNG: the BMP reader has its say.
    write_file("tiny", {0x89, 'P'});
    EXPECT_EQ(error_of([&] { load_picture_file(path("tiny")); }), "Bitmap image is not valid");
    write_file("empty", {});
    EXPECT_TRUE(load_picture_file(path("empty")).empty());
}

// Pictures of formats the program does not read are named by their first
// bytes; the window's text stays that of any file that is no bitmap.
TEST_F(PngFilesTest, OtherPictureFormatsAreNamed)
{
    const struct {
        Bytes start;
        std::string reason;
    } cases[]{
        {{0xFF, 0x4F, 0xFF, 0x51, 0, 0x2F}, "JPEG 2000 data; BMP, PNG, JPEG, WebP, TIFF and GIF pictures are read"},
        {{0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'}, "HEIF data; BMP, PNG, JPEG, WebP, TIFF and GIF pictures are read"},
        {{0, 0, 0, 28, 'f', 't', 'y', 'p', 'a', 'v', 'i', 'f'}, "AVIF data; BMP, PNG, JPEG, WebP, TIFF and GIF pictures are read"},
        {{'R', 'I', 'F', 'F', 20, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a BMP, PNG, JPEG, WebP, TIFF or GIF picture"},
        {{0xFF, 0xD8}, "not a BMP, PNG, JPEG, WebP, TIFF or GIF picture"},
    };
    for (const auto& c : cases) {
        const std::string file = write_file("picture", c.start);
        try {
            load_picture_file(file);
            ADD_FAILURE() << c.reason << ": loaded";
        } catch (const EInvalidGraphic& error) {
            EXPECT_STREQ(error.what(), "Bitmap image is not valid");
            EXPECT_EQ(error.reason(), c.reason);
        }
    }
}

TEST(PrefixedInput, GivesTheTakenBytesBackBeforeTheRest)
{
    const Bytes rest{4, 5, 6, 7};
    const Bytes taken{1, 2, 3};
    MemoryInput after(rest);
    PrefixedInput input(taken, after);
    EXPECT_EQ(input.remaining(), 7u);
    std::uint8_t out[5]{};
    EXPECT_EQ(input.read(out, 2), 2u);
    EXPECT_TRUE(input.skip(2));
    EXPECT_EQ(input.read(out + 2, 3), 3u);
    EXPECT_EQ(Bytes(out, out + 5), (Bytes{1, 2, 5, 6, 7}));
    EXPECT_FALSE(input.skip(1));
}

} // namespace
} // namespace picture::testing
