// Photographs decoded at a reduced scale for what their use wants of them,
// and JPEG and WebP pictures shown as their EXIF Orientation says.
#include "depth_maps.h"
#include "encoded_pictures.h"
#include "picture_files.h"

#include "picture/depth_map.h"
#include "picture/input.h"
#include "picture/orientation.h"
#include "picture/picture_file.h"
#include "picture/picture_size.h"
#include "picture/whole_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace picture::testing {
namespace {

using testing_support::gradient;
using testing_support::gray_jpeg;
using testing_support::gray_map;
using testing_support::GrayMap;
using testing_support::jpeg_of;
using testing_support::lossless_webp;
using testing_support::webp_with_exif_orientation;
using testing_support::with_exif_orientation;

WantedSize wanting(PictureSize size)
{
    return [size](PictureSize) { return size; };
}

// The rows read on from the input, which must outlast them.
std::unique_ptr<LumaRows> rows_of(MemoryInput& input, const WantedSize& wanted = {})
{
    std::vector<std::string> notes;
    return open_depth_rows(input, notes, wanted);
}

Raster pattern_of(const Bytes& bytes, const WantedSize& wanted = {})
{
    MemoryInput input(bytes);
    std::vector<std::string> notes;
    return read_picture(input, notes, wanted);
}

// A map that changes slowly everywhere, as a photograph's depth mostly does.
GrayMap smooth_map(int width, int height)
{
    return gray_map(width, height, [&](int x, int y) {
        return std::uint8_t(std::lround(127.5 + 60 * std::sin(x * 0.011) + 60 * std::cos(y * 0.017)));
    });
}

int largest_difference(const stereo::DepthLevels& a, const stereo::DepthLevels& b)
{
    int most = 0;
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        most = std::max(most, std::abs(int(a.samples[i]) - int(b.samples[i])));
    return most;
}

// The reduction is the largest of 1, 2, 4 and 8 whose size, each side
// rounded up, is still at least the wanted one: the photographs of today's
// cameras for a 1920 x 1080 picture among them.
TEST(ReducedDecode, TheReductionIsTheLargestThatStillGivesTheWantedSize)
{
    const struct {
        PictureSize stored, wanted;
        int reduction;
        PictureSize decoded;
    } cases[]{
        {{4608, 3456}, {1440, 1080}, 2, {2304, 1728}},  // 16 MP to 1920 x 1080, its aspect kept
        {{6000, 4000}, {1620, 1080}, 2, {3000, 2000}},  // 24 MP
        {{8000, 6000}, {1440, 1080}, 4, {2000, 1500}},  // 48 MP
        {{16384, 16384}, {1080, 1080}, 8, {2048, 2048}},  // the most pixels there may be
        {{1920, 1080}, {1920, 1080}, 1, {1920, 1080}},   // a map of the output's size
        {{640, 480}, {1920, 1440}, 1, {640, 480}},       // enlarged: as it is
        {{100, 60}, {50, 30}, 2, {50, 30}},              // exactly half
        {{100, 60}, {51, 30}, 1, {100, 60}},             // a column more than half gives
        {{101, 61}, {13, 8}, 8, {13, 8}},                // sides rounded up
        {{101, 61}, {14, 8}, 4, {26, 16}},
        {{4000, 100}, {1920, 48}, 2, {2000, 50}},        // stretched: the scarcer side decides
        {{4000, 100}, {1920, 60}, 1, {4000, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored.width) + " x " + std::to_string(c.stored.height) + " for "
                     + std::to_string(c.wanted.width) + " x " + std::to_string(c.wanted.height));
        EXPECT_EQ(reduction_for(c.stored, c.wanted), c.reduction);
        const PictureSize decoded = reduced_size(c.stored, c.reduction);
        EXPECT_EQ(decoded.width, c.decoded.width);
        EXPECT_EQ(decoded.height, c.decoded.height);
    }
    // The small ones through the readers: the rows and the pattern have the
    // decoded size, in JPEG and in WebP.
    for (const auto& c : cases) {
        if (std::int64_t{c.stored.width} * c.stored.height > 100 * 100)
            continue;
        SCOPED_TRACE(std::to_string(c.stored.width) + " x " + std::to_string(c.stored.height) + " for "
                     + std::to_string(c.wanted.width) + " x " + std::to_string(c.wanted.height));
        const Raster picture = gradient(c.stored.width, c.stored.height);
        for (const Bytes& file : {jpeg_of(picture), lossless_webp(picture)}) {
            MemoryInput input(file);
            const auto rows = rows_of(input, wanting(c.wanted));
            EXPECT_EQ(rows->width(), c.decoded.width);
            EXPECT_EQ(rows->height(), c.decoded.height);
            const Raster pattern = pattern_of(file, wanting(c.wanted));
            EXPECT_EQ(pattern.width(), c.decoded.width);
            EXPECT_EQ(pattern.height(), c.decoded.height);
        }
    }
}

// Fitted from a reduced decode, a map's levels are those of the whole
// decode fitted, within rounding; at its own size, and without a wanted
// size, the picture is decoded whole as before.
TEST(ReducedDecode, AFittedMapOfAReducedDecodeDiffersFromAWholeDecodeOnlyInRounding)
{
    const GrayMap map = smooth_map(1280, 960);
    const Bytes files[]{gray_jpeg(map, 95), lossless_webp(testing_support::gray_picture(map))};
    const struct {
        int width, height;
    } outputs[]{{640, 480}, {320, 240}, {400, 300}, {1280, 960}};
    for (const Bytes& file : files) {
        for (const auto& output : outputs) {
            SCOPED_TRACE(std::to_string(output.width) + " x " + std::to_string(output.height));
            const DepthFit how{stereo::OutputSize{output.width, output.height}};
            MemoryInput whole_input(file);
            const auto whole = rows_of(whole_input);
            const stereo::DepthLevels expected = fit_depth_map(*whole, how);
            MemoryInput reduced_input(file);
            const stereo::DepthLevels fitted = read_depth_map(reduced_input, how);
            EXPECT_LE(largest_difference(fitted, expected), 1);
            if (output.width == map.width) {
                EXPECT_EQ(fitted.samples, expected.samples);
            }
        }
    }
}

// Where the stored picture's top-left pixel is shown, for each orientation.
struct Shown {
    int value;
    bool swapped;
    bool right, bottom;  // the stored top-left pixel's corner as shown
};
constexpr Shown orientations[]{
    {1, false, false, false}, {2, false, true, false}, {3, false, true, true}, {4, false, false, true},
    {5, true, false, false},  {6, true, true, false},  {7, true, true, true},  {8, true, false, true},
    {0, false, false, false}, {9, false, false, false},  // out of range: as stored
};

// A stored picture of 24 x 16 whose top-left 8 x 8 block alone is dark:
// flat blocks, which a JPEG keeps exactly.
Raster marked_picture()
{
    Raster picture = Raster::unset(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            picture.set_pixel(x, y, x < 8 && y < 8 ? 0xFF202020u : 0xFFE0E0E0u);
    return picture;
}

// Each orientation, in a JPEG's EXIF of either byte order and a WebP's EXIF
// chunk, read as a pattern and as a map: the picture as shown, its sides
// swapped for 5 to 8, the stored top-left block where the value puts it.
TEST(ExifOrientation, JpegAndWebpPicturesAreShownAsTheirOrientationSays)
{
    const Raster stored = marked_picture();
    const Bytes plain_jpeg = jpeg_of(stored);
    const Bytes plain_webp = lossless_webp(stored);
    const Raster plain = pattern_of(plain_jpeg);
    ASSERT_EQ(plain, pattern_of(plain_webp));
    for (const Shown& o : orientations) {
        const Bytes files[]{with_exif_orientation(plain_jpeg, o.value, false), with_exif_orientation(plain_jpeg, o.value, true),
                            webp_with_exif_orientation(plain_webp, stored.width(), stored.height(), o.value)};
        for (const Bytes& file : files) {
            SCOPED_TRACE("orientation " + std::to_string(o.value) + (file[0] == 'R' ? " WebP" : " JPEG"));
            const Raster shown = pattern_of(file);
            ASSERT_EQ(shown.width(), o.swapped ? 16 : 24);
            ASSERT_EQ(shown.height(), o.swapped ? 24 : 16);
            EXPECT_EQ(shown, oriented(plain, orientation_of(std::uint32_t(o.value))));
            const int x = o.right ? shown.width() - 1 : 0;
            const int y = o.bottom ? shown.height() - 1 : 0;
            EXPECT_EQ(shown.pixel(x, y), 0xFF202020u);
            EXPECT_EQ(shown.pixel(shown.width() - 1 - x, shown.height() - 1 - y), 0xFFE0E0E0u);
            MemoryInput input(file);
            const auto rows = rows_of(input);
            ASSERT_EQ(rows->width(), shown.width());
            ASSERT_EQ(rows->height(), shown.height());
            RasterLumaRows expected(shown);
            EXPECT_EQ(all_levels(*rows), all_levels(expected));
        }
    }
}

// A reduced decode is turned too, and the wanted size is asked of the
// picture as shown: a 64 x 32 JPEG shown 32 x 64, wanted at 8 x 16, is
// decoded at a quarter.
TEST(ExifOrientation, AReducedDecodeIsWantedAndTurnedAsShown)
{
    const GrayMap map = smooth_map(64, 32);
    for (const int value : {5, 6, 7, 8}) {
        SCOPED_TRACE(value);
        const Bytes file = with_exif_orientation(gray_jpeg(map), value);
        PictureSize asked{};
        MemoryInput input(file);
        const auto rows = rows_of(input, [&](PictureSize shown) {
            asked = shown;
            return PictureSize{8, 16};
        });
        EXPECT_EQ(asked.width, 32);
        EXPECT_EQ(asked.height, 64);
        EXPECT_EQ(rows->width(), 8);
        EXPECT_EQ(rows->height(), 16);
        EXPECT_EQ(pattern_of(file, wanting({8, 16})).width(), 8);
    }
}

// Up to 2^28 pixels are read for a reduced decode, as long as what is
// decoded is within the pixels a picture may have; without a wanted size
// the cap is as for every picture.
TEST(ReducedDecode, TheirPicturesMayHaveMorePixelsAsLongAsWhatIsDecodedFits)
{
    const GrayMap map = gray_map(8192, 4096, [](int x, int) { return std::uint8_t(x < 4096 ? 40 : 200); });
    const Bytes file = gray_jpeg(map, 50);
    EXPECT_EQ(detailed_error_of([&] { pattern_of(file); }),
              "JPEG image is too large (8192 x 4096 pixels, more than the 16777216 allowed).");
    EXPECT_EQ(detailed_error_of([&] { pattern_of(file, wanting({8192, 4096})); }),
              "JPEG image is too large (8192 x 4096 pixels, more than the 16777216 allowed).");
    const Raster half = pattern_of(file, wanting({4096, 2048}));
    EXPECT_EQ(half.width(), 4096);
    EXPECT_EQ(half.pixel(0, 0) & 0xFFu, 40u);
    EXPECT_EQ(half.pixel(4095, 2047) & 0xFFu, 200u);
    static_assert(max_reduced_pixels == std::int64_t{1} << 28);
}

// The JPEG with its frame header saying another size.
Bytes with_frame_size(Bytes jpeg, int width, int height)
{
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2)) {
            jpeg[at + 5] = std::uint8_t(height >> 8);
            jpeg[at + 6] = std::uint8_t(height);
            jpeg[at + 7] = std::uint8_t(width >> 8);
            jpeg[at + 8] = std::uint8_t(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// A picture that the decoder holds whole whatever the scale, a progressive
// JPEG or a lossless WebP, has the pixels of any picture read: its headers
// claiming 8192 x 4096 are refused as too large even for a reduced decode,
// where a baseline JPEG's is taken and its data found cut short.
TEST(ReducedDecode, PicturesTheDecoderHoldsWholeHaveThePixelsOfEveryPicture)
{
    const Raster small = gradient(64, 32);
    const std::string too_large = "JPEG image is too large (8192 x 4096 pixels, more than the 16777216 allowed).";
    const Bytes progressive = with_frame_size(jpeg_of(small, testing_support::JpegKind::progressive), 8192, 4096);
    const Bytes baseline = with_frame_size(jpeg_of(small), 8192, 4096);
    for (const WantedSize& wanted : {WantedSize(), wanting({1024, 512})}) {
        EXPECT_EQ(detailed_error_of([&] { pattern_of(progressive, wanted); }), too_large);
        MemoryInput input(progressive);
        EXPECT_EQ(detailed_error_of([&] { rows_of(input, wanted); }), too_large);
    }
    EXPECT_EQ(detailed_error_of([&] { pattern_of(baseline); }), too_large);
    EXPECT_NE(detailed_error_of([&] { pattern_of(baseline, wanting({1024, 512})); }).find("JPEG image is not valid"),
              std::string::npos);
    // A lossless WebP's header: its signature byte, then 14 bits each of
    // width and height less one, an alpha bit and a version of 0.
    const std::uint32_t sizes = 8191u | 4095u << 14;
    const std::uint8_t header[]{'R', 'I', 'F', 'F', 30, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 18, 0, 0, 0, 0x2F,
                                std::uint8_t(sizes), std::uint8_t(sizes >> 8), std::uint8_t(sizes >> 16), std::uint8_t(sizes >> 24)};
    Bytes lossless(38, 0);  // the chunk's data cut short after its header
    std::copy(std::begin(header), std::end(header), lossless.begin());
    EXPECT_EQ(detailed_error_of([&] { pattern_of(lossless, wanting({1024, 512})); }),
              "WebP image is too large (8192 x 4096 pixels, more than the 16777216 allowed).");
}

} // namespace
} // namespace picture::testing
