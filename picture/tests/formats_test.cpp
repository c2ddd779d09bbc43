// Pictures of every format in the table: JPEG and WebP files as TurboJPEG and
// libwebp write them, read as patterns and as depth maps, and the formats
// that are only recognised named from the table.
#include "depth_maps.h"
#include "encoded_pictures.h"
#include "picture_files.h"

#include "picture/depth_map.h"
#include "picture/formats.h"
#include "picture/input.h"
#include "picture/picture_file.h"
#include "picture/reader_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace picture::testing {
namespace {

using testing_support::animated_webp;
using testing_support::gradient;
using testing_support::gray_jpeg;
using testing_support::gray_map;
using testing_support::gray_picture;
using testing_support::GrayMap;
using testing_support::jpeg_of;
using testing_support::JpegKind;

struct Read {
    Raster picture;
    std::vector<std::string> notes;
};

Read read_bytes_as_pattern(const Bytes& bytes)
{
    MemoryInput input(bytes);
    Read read;
    read.picture = read_picture(input, read.notes);
    return read;
}

// The largest difference of any channel of any pixel.
int largest_difference(const Raster& a, const Raster& b)
{
    int most = 0;
    for (std::size_t i = 0; i < a.pixel_count(); ++i) {
        for (const int shift : {0, 8, 16, 24})
            most = std::max(most, std::abs(int(a.data()[i] >> shift & 0xFF) - int(b.data()[i] >> shift & 0xFF)));
    }
    return most;
}

// Colours that change slowly everywhere, as a photograph's mostly do.
Raster smooth_colours(int width, int height)
{
    Raster picture = Raster::unset(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.set_pixel(x, y, 0xFF000000u | std::uint32_t(x * 255 / width) << 16 | std::uint32_t(y * 255 / height) << 8
                                        | std::uint32_t((x + y) * 255 / (width + height)));
    return picture;
}

GrayMap smooth_map(int width, int height)
{
    return gray_map(width, height, [](int x, int y) { return std::uint8_t((x + 2 * y) / 3 % 256); });
}

// The reason of the picture error the action ends with, its text before it.
std::string error_and_reason(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return std::string(error.what()) + (error.reason().empty() ? "" : " / " + error.reason());
    }
    return "(no error)";
}

// An input that counts what was read of it.
class CountingInput : public Input {
public:
    explicit CountingInput(const Bytes& bytes) : memory_(bytes) {}
    std::size_t read(std::uint8_t* out, std::size_t size) override
    {
        const std::size_t got = memory_.read(out, size);
        count_ += got;
        return got;
    }
    std::size_t count() const { return count_; }

private:
    MemoryInput memory_;
    std::size_t count_ = 0;
};

TEST(JpegPictures, ColourAndGrayJpegsReadAsTheirPixels)
{
    const Raster original = smooth_colours(97, 61);  // sides that fill no whole block
    for (const JpegKind kind : {JpegKind::colour, JpegKind::colour_420, JpegKind::progressive}) {
        SCOPED_TRACE(int(kind));
        const Read read = read_bytes_as_pattern(jpeg_of(original, kind));
        ASSERT_EQ(read.picture.width(), 97);
        ASSERT_EQ(read.picture.height(), 61);
        // Alpha opaque, colours within what quality 100 loses.
        EXPECT_LE(largest_difference(read.picture, original), kind == JpegKind::colour_420 ? 24 : 6);
        EXPECT_TRUE(std::all_of(read.picture.data(), read.picture.data() + read.picture.pixel_count(),
                                [](std::uint32_t p) { return p >> 24 == 0xFF; }));
        EXPECT_TRUE(read.notes.empty());
    }
    const GrayMap map = smooth_map(50, 30);
    const Read gray = read_bytes_as_pattern(gray_jpeg(map));
    EXPECT_LE(largest_difference(gray.picture, gray_picture(map)), 2);
    for (std::size_t i = 0; i < gray.picture.pixel_count(); ++i) {
        const std::uint32_t p = gray.picture.data()[i];
        ASSERT_TRUE((p & 0xFF) == (p >> 8 & 0xFF) && (p & 0xFF) == (p >> 16 & 0xFF)) << i;
    }
}

TEST(JpegPictures, DepthMapsKeepTheirLevels)
{
    const GrayMap map = gray_map(320, 240, [](int x, int y) { return std::uint8_t((x + y) * 255 / 560); });
    const Bytes file = gray_jpeg(map);
    MemoryInput input(file);
    const stereo::DepthLevels levels = read_depth_map(input, {{320, 240}, Fit::keep_aspect, false});
    ASSERT_EQ(levels.samples.size(), map.levels.size());
    // Each level within a step or two of the map's.
    int most = 0;
    for (std::size_t i = 0; i < map.levels.size(); ++i)
        most = std::max(most, std::abs(int(levels.samples[i]) - int(map.levels[i])));
    EXPECT_LE(most, 2);

    // A colour JPEG's level is its BT.709 luma: pure red is 0.2126 of white.
    Raster red = Raster::unset(16, 16);
    red.fill(0xFFFF0000u);
    const Bytes red_file = jpeg_of(red);
    MemoryInput red_input(red_file);
    const stereo::DepthLevels red_levels = read_depth_map(red_input, {{16, 16}, Fit::keep_aspect, false});
    EXPECT_NEAR(red_levels.samples[8 * 16 + 8], 54, 2);  // 0.2126 * 255
}

TEST(JpegPictures, CmykDamagedAndOversizedJpegsAreRefused)
{
    const Raster original = gradient(40, 40);
    const Bytes whole = jpeg_of(original);
    Bytes cut = whole;
    cut.resize(whole.size() * 2 / 3);
    Bytes damaged = whole;
    for (std::size_t i = whole.size() / 2; i < whole.size() / 2 + 40; ++i)
        damaged[i] = 0xFF;  // markers in the middle of the entropy-coded data
    Bytes header_only = whole;
    header_only.resize(100);  // within the tables, before the frame header
    const struct {
        const char* name;
        Bytes bytes;
        std::string said;
    } cases[]{
        {"CMYK", jpeg_of(original, JpegKind::cmyk), "JPEG image in YCCK colours is not read: a JPEG must be gray or colour (RGB or YCbCr)"},
        {"cut short", cut, "JPEG image is not valid / its data is cut short or damaged"},
        {"damaged", damaged, "JPEG image is not valid / "},
        {"no frame", header_only, "JPEG image is not valid / no frame header"},
        {"start only", {0xFF, 0xD8, 0xFF}, "JPEG image is not valid / "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_and_reason([&] { read_bytes_as_pattern(c.bytes); }).rfind(c.said, 0), 0u)
            << error_and_reason([&] { read_bytes_as_pattern(c.bytes); });
        EXPECT_EQ(error_and_reason([&] {
                      MemoryInput input(c.bytes);
                      read_depth_map(input, {{64, 64}, Fit::keep_aspect, false});
                  }).rfind(c.said, 0),
                  0u);
    }

    // A header of 8192 x 8192 is refused from its first bytes: the rest of
    // the file, which a picture that size would need, is never read.
    Bytes huge = jpeg_of(gradient(16, 16));
    const std::uint8_t start_of_frame[]{0xFF, 0xC0};
    const auto frame = std::search(huge.begin(), huge.end(), std::begin(start_of_frame), std::end(start_of_frame));
    ASSERT_NE(frame, huge.end());
    const std::size_t at = std::size_t(frame - huge.begin()) + 5;  // marker, length, precision: then height, width
    for (const std::size_t side : {at, at + 2}) {
        huge[side] = 0x20;
        huge[side + 1] = 0x00;
    }
    huge.resize(huge.size() + (std::size_t{64} << 20), 0);
    CountingInput input(huge);
    std::vector<std::string> notes;
    EXPECT_EQ(detailed_error_of([&] { read_picture(input, notes); }), "JPEG image is too large (8192 x 8192 pixels, more than the 16777216 allowed).");
    EXPECT_LT(input.count(), std::size_t{1} << 20);
}

TEST(WebpPictures, LossyLosslessAndAlphaReadAsOpaquePixels)
{
    const Raster exact = gradient(71, 43);
    const Read lossless = read_bytes_as_pattern(testing_support::lossless_webp(exact));
    EXPECT_EQ(lossless.picture, exact);
    const Raster original = smooth_colours(71, 43);
    const Read lossy = read_bytes_as_pattern(testing_support::lossy_webp(original, 95));
    ASSERT_EQ(lossy.picture.width(), 71);
    EXPECT_LE(largest_difference(lossy.picture, original), 40);
    EXPECT_TRUE(std::all_of(lossy.picture.data(), lossy.picture.data() + lossy.picture.pixel_count(),
                            [](std::uint32_t p) { return p >> 24 == 0xFF; }));

    // Alpha dropped: a transparent pixel shows the colour stored under it.
    const std::vector<std::uint32_t> argb{0x00123456u, 0x80FF0000u, 0xFF00FF00u, 0x000000FFu};
    const Read alpha = read_bytes_as_pattern(testing_support::webp_with_alpha(2, 2, argb));
    const std::vector<std::uint32_t> opaque(alpha.picture.data(), alpha.picture.data() + 4);
    EXPECT_EQ(opaque, (std::vector<std::uint32_t>{0xFF123456u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}));

    // A lossless header's alpha flag is a hint: pixels with alpha under a
    // header without it are made opaque all the same.
    Bytes unflagged = testing_support::webp_with_alpha(2, 2, argb);
    ASSERT_EQ(std::string(unflagged.begin() + 12, unflagged.begin() + 16), "VP8L");  // no VP8X chunk before it
    unflagged[24] &= 0xEF;  // bit 28 of the 32 after the signature byte: alpha is used
    EXPECT_EQ(read_bytes_as_pattern(unflagged).picture, alpha.picture);
    // Nor does a lossy picture's alpha chunk need the extended header's flag.
    Raster translucent = smooth_colours(16, 16);
    for (std::size_t i = 0; i < translucent.pixel_count(); i += 3)
        translucent.data()[i] &= 0x40FFFFFFu;
    Bytes lossy_alpha = testing_support::lossy_webp(translucent, 90);
    ASSERT_EQ(std::string(lossy_alpha.begin() + 12, lossy_alpha.begin() + 16), "VP8X");
    ASSERT_NE(lossy_alpha[20] & 0x10, 0);  // the alpha flag
    lossy_alpha[20] &= 0xEF;
    const Raster read_lossy = read_bytes_as_pattern(lossy_alpha).picture;
    ASSERT_EQ(read_lossy.width(), 16);
    EXPECT_TRUE(std::all_of(read_lossy.data(), read_lossy.data() + read_lossy.pixel_count(),
                            [](std::uint32_t p) { return p >> 24 == 0xFF; }));

    // As a depth map, levels are the pixels' lumas.
    const GrayMap map = smooth_map(64, 48);
    const Bytes file = testing_support::lossless_webp(gray_picture(map));
    MemoryInput input(file);
    const stereo::DepthLevels levels = read_depth_map(input, {{64, 48}, Fit::keep_aspect, false});
    EXPECT_EQ(levels.samples, map.levels);
}

TEST(WebpPictures, AnAnimationGivesItsFirstFrameAndSaysSo)
{
    std::vector<Raster> frames;
    for (const std::uint32_t colour : {0xFF102030u, 0xFF405060u, 0xFF708090u}) {
        Raster frame = gradient(40, 30);
        for (int x = 0; x < 10; ++x)
            frame.set_pixel(x, 5, colour);
        frames.push_back(std::move(frame));
    }
    const Bytes animation = animated_webp(frames);
    const Read read = read_bytes_as_pattern(animation);
    EXPECT_EQ(read.picture, frames[0]);
    EXPECT_EQ(read.notes, std::vector<std::string>{"an animated WebP of 3 frames: the first is read"});

    MemoryInput input(animation);
    std::vector<std::string> notes;
    const stereo::DepthLevels levels = read_depth_map(input, {{40, 30}, Fit::keep_aspect, false}, notes);
    EXPECT_EQ(notes, read.notes);
    const Bytes first_file = testing_support::lossless_webp(frames[0]);
    MemoryInput first(first_file);
    EXPECT_EQ(levels.samples, read_depth_map(first, {{40, 30}, Fit::keep_aspect, false}).samples);

    // One frame: no note.
    EXPECT_TRUE(read_bytes_as_pattern(animated_webp({frames[1]})).notes.empty());
}

// A first frame smaller than the canvas lies where the file places it, on
// black, as pixels and as levels.
TEST(WebpPictures, AFirstFrameSmallerThanItsCanvasLiesWhereItIsPlaced)
{
    Raster frame = gradient(4, 2);
    const Bytes animation = testing_support::webp_frames_on_a_canvas(10, 6, {{4, 2, frame}, {0, 0, gradient(2, 2)}});
    Raster expected = Raster::unset(10, 6);
    expected.fill(0xFF000000u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            expected.set_pixel(4 + x, 2 + y, frame.pixel(x, y));
    const Read read = read_bytes_as_pattern(animation);
    EXPECT_EQ(read.picture, expected);
    EXPECT_EQ(read.notes, std::vector<std::string>{"an animated WebP of 2 frames: the first is read"});
    MemoryInput input(animation);
    std::vector<std::string> notes;
    const std::unique_ptr<LumaRows> rows = open_depth_rows(input, notes);
    RasterLumaRows from_pixels(expected);
    EXPECT_EQ(all_levels(*rows), all_levels(from_pixels));
}

TEST(WebpPictures, DamagedAndOversizedWebpsAreRefused)
{
    const Bytes whole = testing_support::lossy_webp(gradient(64, 64));
    Bytes cut = whole;
    cut.resize(whole.size() / 2);
    Bytes damaged = whole;
    damaged[23] ^= 0xFF;  // the key frame's start code, after the chunk's header and the frame tag
    Bytes header_cut = whole;
    header_cut.resize(20);
    // A VP8L header of 16384 x 16384: width - 1 and height - 1 in 14 bits each.
    Bytes huge = testing_support::lossless_webp(gradient(8, 8));
    const std::uint32_t sides = 16383u | 16383u << 14;
    for (int i = 0; i < 4; ++i)
        huge[21 + std::size_t(i)] = std::uint8_t((huge[21 + std::size_t(i)] & (i == 3 ? 0xF0 : 0)) | (sides >> (8 * i) & (i == 3 ? 0x0F : 0xFF)));
    const struct {
        const char* name;
        Bytes bytes;
        std::string said;
    } cases[]{
        {"cut short", cut, "WebP image is not valid / "},
        {"damaged", damaged, "WebP image is not valid / "},
        {"header cut", header_cut, "WebP image is not valid / the file ends in its WebP data"},
        {"16384 x 16384", huge, "WebP image is too large / 16384 x 16384 pixels, more than the 16777216 allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = error_and_reason([&] { read_bytes_as_pattern(c.bytes); });
        EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
    }
}

// The formats that are only recognised are named, with the list of those
// read, both from the table.
TEST(FormatTable, RecognisedFormatsAreNamedWithWhatIsRead)
{
    EXPECT_EQ(read_format_names(), "BMP, PNG, JPEG, WebP, TIFF and GIF");
    const struct {
        Bytes start;
        const char* name;
    } cases[]{
        {{0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'}, "JPEG 2000"},
        {{0xFF, 0x4F, 0xFF, 0x51, 0, 0x2F}, "JPEG 2000"},
        {{0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'}, "HEIF"},
        {{0, 0, 0, 28, 'f', 't', 'y', 'p', 'a', 'v', 'i', 'f'}, "AVIF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureFormat* format = format_of(c.start);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->name, c.name);
        EXPECT_FALSE(format->is_read());
        const std::string expected = "Bitmap image is not valid / " + std::string(c.name) + " data; " + read_format_names() + " pictures are read";
        EXPECT_EQ(error_and_reason([&] { read_bytes_as_pattern(c.start); }), expected);
        EXPECT_EQ(error_and_reason([&] {
                      MemoryInput input(c.start);
                      read_depth_map(input, {{64, 64}, Fit::keep_aspect, false});
                  }),
                  expected);
    }
    // TIFF and GIF are read: bytes that only start one go to its reader,
    // which finds the file cut short.
    const struct {
        Bytes start;
        const char* name;
    } read_cases[]{
        {{'I', 'I', '*', 0, 8, 0, 0, 0}, "TIFF"},
        {{'M', 'M', 0, '*', 0, 0, 0, 8}, "TIFF"},
        {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "GIF"},
        {{'G', 'I', 'F', '8', '7', 'a'}, "GIF"},
    };
    for (const auto& c : read_cases) {
        SCOPED_TRACE(c.name);
        const PictureFormat* format = format_of(c.start);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->name, c.name);
        EXPECT_TRUE(format->is_read());
        const std::string expected = "Stream read error / the file ends in its " + std::string(c.name) + " data";
        EXPECT_EQ(error_and_reason([&] { read_bytes_as_pattern(c.start); }), expected);
        EXPECT_EQ(error_and_reason([&] {
                      MemoryInput input(c.start);
                      read_depth_map(input, {{64, 64}, Fit::keep_aspect, false});
                  }),
                  expected);
    }
    // Other bytes are no format: the BMP reader says what is wrong.
    EXPECT_EQ(format_of(Bytes{'R', 'I', 'F', 'F', 20, 0, 0, 0, 'W', 'A', 'V', 'E'}), nullptr);
    EXPECT_EQ(format_of(Bytes{0xFF, 0xD8}), nullptr);
    EXPECT_EQ(error_and_reason([] { read_bytes_as_pattern({0xFF, 0xD8}); }), "Bitmap image is not valid / not a BMP, PNG, JPEG, WebP, TIFF or GIF picture");
}

TEST(FormatTable, NamesAreKnownByTheirEndingsInAnyCase)
{
    const struct {
        const char* file_name;
        const char* format;  // none: no format
    } cases[]{
        {"a.bmp", "BMP"}, {"a.PNG", "PNG"}, {"photo.JPG", "JPEG"}, {"photo.jpeg", "JPEG"}, {"x.webp", "WebP"},
        {"scan.tif", "TIFF"}, {"scan.TIFF", "TIFF"}, {"a.gif", "GIF"}, {"a.jp2", "JPEG 2000"}, {"a.heic", "HEIF"},
        {"a.avif", "AVIF"}, {"a.txt", nullptr}, {"png", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        const PictureFormat* format = format_named_by(c.file_name);
        if (c.format == nullptr)
            EXPECT_EQ(format, nullptr) << c.file_name;
        else
            EXPECT_TRUE(format != nullptr && format->name == c.format) << c.file_name;
    }
    const std::string_view written[]{"BMP", "PNG"};
    EXPECT_EQ(extensions_except(written), ".jpg, .jpeg, .webp, .tif, .tiff, .gif, .jp2, .j2k, .heic, .heif or .avif");
}

// A reader's library that cannot be loaded fails its pictures, saying which
// library they need, every time they are asked for.
TEST(ReaderLibraries, AMissingLibraryIsNamed)
{
    ReaderLibrary missing("TIFF", "libkovrel-missing.so", "libkovrel-no-such-library.so.9");
    for (int time = 0; time < 2; ++time) {
        const std::string said = error_of([&] { missing.function("TIFFOpen"); });
        EXPECT_EQ(said.rfind("TIFF pictures need libkovrel-no-such-library.so.9, which could not be loaded: ", 0), 0u) << said;
    }
    // A library that is there, without the function asked for.
    ReaderLibrary c_library("Test", "libkovrel-missing.so", "libc.so.6");
    EXPECT_NE(c_library.function("strlen"), nullptr);
    EXPECT_EQ(error_of([&] { c_library.function("kovrel_no_such_function"); }),
              "Test pictures need libc.so.6 with kovrel_no_such_function, which the library loaded lacks");
}

} // namespace
} // namespace picture::testing
