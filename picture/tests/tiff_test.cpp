// TIFF pictures: every kind the reader takes, as pixels and as 16-bit
// levels, the files it refuses, and errors kept apart per file when files
// are read on several threads at once.
#include "picture_files.h"
#include "picture_writers.h"

#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/input.h"
#include "picture/orientation.h"
#include "picture/tiff.h"
#include "rtl/file_descriptor.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>
#include <thread>

namespace picture::testing {
namespace {

using testing_support::set_tiff_field;
using testing_support::shorten_tiff_field;
using testing_support::tiff_bytes;
using testing_support::TiffPageFields;

using Rgb16 = std::array<std::uint32_t, 3>;
using Colours = std::function<Rgb16(int x, int y)>;

// Sample c of (x, y): some value of each depth that differs from its
// neighbours'.
std::uint32_t value(int x, int y, int c, int bits)
{
    // The three multipliers are odd, so one step in x, y or c changes the remainder modulo every
    // power of two from 2 up; at 1 bit the samples form a checkerboard. At 8 bits (0, 0, 0) gives
    // 17 and (1, 0, 0) gives 9990 % 256 = 6. bits must stay below 32, or the shift is undefined.
    const std::uint32_t mixed = std::uint32_t(x) * 9973u + std::uint32_t(y) * 7919u + std::uint32_t(c) * 3001u + 17u;
    return mixed % (1u << bits);
}

// Stretches a sample to the full 16-bit range. 65535 divides exactly by 2^bits - 1 for 1, 2, 4, 8
// and 16 bits, so the top sample becomes 65535 with no rounding: at 4 bits the factor is 4369, and
// 5 becomes 21845, which is 0x5555.
std::uint32_t scaled16(std::uint32_t v, int bits)
{
    return v * (65535u / ((1u << bits) - 1));
}

// The rows of a page whose sample c at (x, y) is value(x, y, c), packed as
// libtiff takes them.
Bytes sample_rows(std::uint32_t width, std::uint32_t height, int samples, int bits)
{
    Bytes rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Each row starts on a byte of its own, so its bits are rounded up to whole bytes: 11
        // samples of 1 bit take (11 + 7) / 8 = 2 bytes. The zero fill matters, since samples under
        // 8 bits are ORed in below.
        Bytes row((std::size_t(width) * std::size_t(samples) * std::size_t(bits) + 7) / 8, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < samples; ++c) {
                const std::uint32_t v = value(int(x), int(y), c, bits);
                const std::size_t k = std::size_t(x) * std::size_t(samples) + std::size_t(c);
                if (bits == 16) {
                    // Samples of 16 bits go in as this machine holds them, for big-endian files
                    // too: libtiff takes rows in the host's byte order and swaps them itself when
                    // the file's order differs.
                    const auto sample = std::uint16_t(v);
                    std::memcpy(row.data() + 2 * k, &sample, 2);
                } else if (bits == 8) {
                    row[k] = std::uint8_t(v);
                } else {
                    // Smaller samples are packed from the top bit of each byte down. At 2 bits,
                    // sample 5 starts at bit 10, so it goes into byte 1 shifted left by 8 - 2 - 2
                    // = 4. Since bits divides 8, no sample crosses into the next byte.
                    const std::size_t bit = k * std::size_t(bits);
                    row[bit / 8] = std::uint8_t(row[bit / 8] | v << (8 - bits - int(bit % 8)));
                }
            }
        }
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

// A page with its rows filled in to match. The rows depend on the size, samples and bits given
// here, so a caller that changes one of those afterwards must replace the rows too. They are
// interleaved by pixel, and stay so when separate planes are asked for later.
TiffPageFields page(std::uint32_t width, std::uint32_t height, int photometric, int samples, int bits)
{
    TiffPageFields fields;
    fields.width = width;
    fields.height = height;
    fields.photometric = photometric;
    fields.samples = samples;
    fields.bits = bits;
    fields.rows = sample_rows(width, height, samples, bits);
    return fields;
}

// The colours expected of a gray page. Inversion comes after the scaling, so a 1-bit min-is-white
// sample of 0 is 65535, full white. The lambda captures by value because it outlives this call.
Colours gray_of(int bits, bool inverted = false)
{
    return [=](int x, int y) {
        const std::uint32_t g = scaled16(value(x, y, 0, bits), bits);
        const std::uint32_t shown = inverted ? 65535 - g : g;
        return Rgb16{shown, shown, shown};
    };
}

// Asks only for samples 0 to 2. A fourth sample, where the page has one, plays no part: the
// colours of an RGBA page are expected as stored, not multiplied by alpha.
Colours rgb_of(int bits)
{
    return [=](int x, int y) {
        return Rgb16{scaled16(value(x, y, 0, bits), bits), scaled16(value(x, y, 1, bits), bits), scaled16(value(x, y, 2, bits), bits)};
    };
}

// Entry i of the test palettes, already at 16 bits. The remainder is taken before the subtraction,
// so blue stays within 0 to 65535: entry 1 is {4099, 771, 64535}, and entry 70 has blue 65535 -
// 4464 = 61071.
std::array<std::uint16_t, 3> map_entry(std::size_t i)
{
    return {std::uint16_t(i * 4099 % 65536), std::uint16_t(i * 257 * 3 % 65536), std::uint16_t(65535 - i * 1000 % 65536)};
}

TiffPageFields palette_page(std::uint32_t width, std::uint32_t height, int bits)
{
    TiffPageFields fields = page(width, height, PHOTOMETRIC_PALETTE, 1, bits);
    // One entry for each value a sample can have, so no index made by value() falls outside the
    // map.
    for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i)
        fields.colour_map.push_back(map_entry(i));
    return fields;
}

// Looks up the same samples that palette_page() stored. The entries are 16-bit values as they
// stand, so only the index depends on the bit depth and scaled16() has no place here.
Colours palette_of(int bits)
{
    return [=](int x, int y) {
        const auto entry = map_entry(value(x, y, 0, bits));
        return Rgb16{entry[0], entry[1], entry[2]};
    };
}

// One picture to write and the colours, at 16 bits per channel, that reading it must give. fields
// and colours have to be made for the same bit depth, or the expected values do not belong to the
// file.
struct Kind {
    std::string what;
    TiffPageFields fields;
    Colours colours;
    bool big_endian = false;
};

// Works on its own copy of the fields, so a change can be made inside a table entry. In nested
// calls the inner change is applied first.
TiffPageFields with(TiffPageFields fields, const std::function<void(TiffPageFields&)>& change)
{
    change(fields);
    return fields;
}

std::vector<Kind> every_kind()
{
    const auto strips_of = [](std::uint32_t rows) { return [rows](TiffPageFields& f) { f.rows_per_strip = rows; }; };
    const auto tiles = [](TiffPageFields& f) {
        // TIFF wants tile sides in multiples of 16. The pictures given tiles are not such
        // multiples, so their edge tiles are only partly picture: 37 x 18 takes 3 x 2 tiles, with
        // 5 columns used in the last column of tiles and 2 rows in the last row.
        f.tile_width = 16;
        f.tile_height = 16;
    };
    const auto deflate = [](TiffPageFields& f) { f.compression = COMPRESSION_ADOBE_DEFLATE; };
    const auto lzw = [](TiffPageFields& f) { f.compression = COMPRESSION_LZW; };
    const auto planes = [](TiffPageFields& f) { f.separate_planes = true; };
    return {
        {"gray, 8 bits, strips of 2 rows", with(page(7, 5, PHOTOMETRIC_MINISBLACK, 1, 8), strips_of(2)), gray_of(8)},
        {"gray, 16 bits", page(7, 5, PHOTOMETRIC_MINISBLACK, 1, 16), gray_of(16)},
        {"gray, 16 bits, big-endian", page(7, 5, PHOTOMETRIC_MINISBLACK, 1, 16), gray_of(16), true},
        {"min-is-white, 8 bits", page(9, 4, PHOTOMETRIC_MINISWHITE, 1, 8), gray_of(8, true)},
        {"min-is-white, 16 bits", page(9, 4, PHOTOMETRIC_MINISWHITE, 1, 16), gray_of(16, true)},
        {"min-is-white, 1 bit", page(11, 3, PHOTOMETRIC_MINISWHITE, 1, 1), gray_of(1, true)},
        {"gray, 1 bit", page(11, 3, PHOTOMETRIC_MINISBLACK, 1, 1), gray_of(1)},
        {"gray, 4 bits", page(11, 3, PHOTOMETRIC_MINISBLACK, 1, 4), gray_of(4)},
        {"gray with alpha, 8 bits", page(6, 4, PHOTOMETRIC_MINISBLACK, 2, 8), gray_of(8)},
        {"RGB, 8 bits", page(7, 5, PHOTOMETRIC_RGB, 3, 8), rgb_of(8)},
        {"RGBA, 8 bits", page(7, 5, PHOTOMETRIC_RGB, 4, 8), rgb_of(8)},
        {"RGB, 16 bits", page(7, 5, PHOTOMETRIC_RGB, 3, 16), rgb_of(16)},
        {"RGBA, 16 bits, big-endian", page(7, 5, PHOTOMETRIC_RGB, 4, 16), rgb_of(16), true},
        {"palette, 8 bits", palette_page(13, 6, 8), palette_of(8)},
        {"palette, 2 bits", palette_page(13, 6, 2), palette_of(2)},
        {"RGB, 8 bits, tiles of 16 x 16 on 37 x 18", with(page(37, 18, PHOTOMETRIC_RGB, 3, 8), tiles), rgb_of(8)},
        {"gray, 16 bits, tiles", with(page(37, 18, PHOTOMETRIC_MINISBLACK, 1, 16), tiles), gray_of(16)},
        {"gray, 1 bit, tiles", with(page(37, 18, PHOTOMETRIC_MINISBLACK, 1, 1), tiles), gray_of(1)},
        {"RGB, 8 bits, separate planes in strips of 3", with(with(page(9, 7, PHOTOMETRIC_RGB, 3, 8), planes), strips_of(3)), rgb_of(8)},
        {"RGBA, 16 bits, separate planes in tiles",
         with(with(page(20, 17, PHOTOMETRIC_RGB, 4, 16), planes), tiles), rgb_of(16)},
        {"RGB, 8 bits, deflate", with(page(30, 20, PHOTOMETRIC_RGB, 3, 8), deflate), rgb_of(8)},
        {"gray, 16 bits, LZW in one strip", with(with(page(30, 20, PHOTOMETRIC_MINISBLACK, 1, 16), lzw), strips_of(20)), gray_of(16)},
        {"palette, 4 bits, deflate in tiles", with(with(palette_page(33, 17, 4), deflate), tiles), palette_of(4)},
    };
}

Raster read(const Bytes& file, std::vector<std::string>& notes)
{
    MemoryInput input(file);
    return read_tiff(input, notes);
}

// Like read(), starts a new input over the bytes, so one file can go through both paths in turn.
// The input outlives the row source, which is used up within the one statement.
std::vector<std::uint32_t> levels(const Bytes& file, std::vector<std::string>& notes)
{
    MemoryInput input(file);
    return all_levels(*tiff_luma_rows(input, notes));
}

TEST(TiffReading, EveryKindGivesItsPixelsAndItsLevelsAtSixteenBits)
{
    for (const Kind& kind : every_kind()) {
        const Bytes file = tiff_bytes({kind.fields}, kind.big_endian);
        EXPECT_TRUE(has_tiff_signature(file)) << kind.what;
        PixelRows expected_pixels;
        std::vector<std::uint32_t> expected_levels;
        for (int y = 0; y < int(kind.fields.height); ++y) {
            expected_pixels.emplace_back();
            for (int x = 0; x < int(kind.fields.width); ++x) {
                const auto [red, green, blue] = kind.colours(x, y);
                expected_pixels.back().push_back(0xFF000000u | (red >> 8) << 16 | (green >> 8) << 8 | blue >> 8);
                expected_levels.push_back(luma(red, green, blue));
            }
        }
        std::vector<std::string> notes;
        EXPECT_EQ(pixel_rows(read(file, notes)), expected_pixels) << kind.what;
        EXPECT_EQ(levels(file, notes), expected_levels) << kind.what;
        EXPECT_TRUE(notes.empty()) << kind.what;
        // 16-bit samples, and the palettes here with their 16-bit colour
        // maps, hold more than 8 bits.
        const int bits = kind.fields.bits == 16 || kind.fields.photometric == PHOTOMETRIC_PALETTE ? 16 : 8;
        MemoryInput input(file);
        EXPECT_EQ(tiff_luma_rows(input, notes)->bits(), bits) << kind.what;
    }
}

TEST(TiffReading, AColourMapOfEightBitValuesHoldsEightBits)
{
    TiffPageFields fields = palette_page(4, 2, 2);
    fields.colour_map = {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}};
    const Bytes file = tiff_bytes({fields});
    MemoryInput input(file);
    std::vector<std::string> notes;
    EXPECT_EQ(tiff_luma_rows(input, notes)->bits(), 8);
}

TEST(TiffReading, SixteenBitSamplesKeepTheirLowByteInTheLevels)
{
    // Two gray samples that differ in their low byte alone.
    TiffPageFields fields = page(2, 1, PHOTOMETRIC_MINISBLACK, 1, 16);
    // Both have the high byte 0x80, so a reader that went through 8 bits would give two equal
    // levels. For gray, the expected level is the sample times luma_scale.
    const std::array<std::uint16_t, 2> samples{0x8001, 0x80FE};
    std::memcpy(fields.rows.data(), samples.data(), 4);
    std::vector<std::string> notes;
    EXPECT_EQ(levels(tiff_bytes({fields}), notes), (std::vector<std::uint32_t>{0x8001u * luma_scale, 0x80FEu * luma_scale}));
}

TEST(TiffReading, JpegInYCbCrReadsAsRgbCloseToWhatWasWritten)
{
    // Smooth shading, which JPEG keeps well; JPEG loses a little of it. In
    // strips, and in tiles of which the last row is decoded only in part.
    TiffPageFields fields = page(48, 26, PHOTOMETRIC_RGB, 3, 8);
    for (std::size_t i = 0; i < fields.rows.size(); ++i) {
        const std::size_t pixel = i / 3;
        fields.rows[i] = std::uint8_t((pixel % 48) * 3 + (pixel / 48) * (i % 3 + 1));  // at most 234
    }
    fields.compression = COMPRESSION_JPEG;
    for (const bool tiled : {false, true}) {
        SCOPED_TRACE(tiled ? "tiles" : "strips");
        fields.rows_per_strip = tiled ? 0 : 16;
        fields.tile_width = fields.tile_height = tiled ? 16 : 0;
        const Bytes file = tiff_bytes({fields});
        std::vector<std::string> notes;
        const Raster picture = read(file, notes);
        ASSERT_EQ(picture.width(), 48);
        ASSERT_EQ(picture.height(), 26);
        int worst = 0;
        for (int y = 0; y < 26; ++y) {
            for (int x = 0; x < 48; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const int written = fields.rows[(std::size_t(y) * 48 + std::size_t(x)) * 3 + std::size_t(c)];
                    const int read_back = int(picture.pixel(x, y) >> (16 - 8 * c) & 0xFF);
                    worst = std::max(worst, std::abs(written - read_back));
                }
            }
        }
        EXPECT_LE(worst, 12);
        EXPECT_EQ(levels(file, notes).size(), 48u * 26u);
    }
}

// A page is turned as its Orientation tag says, in strips or tiles, as
// pixels and as levels.
TEST(TiffReading, ThePageIsShownAsItsOrientationSays)
{
    const auto tiles = [](TiffPageFields& f) { f.tile_width = f.tile_height = 16; };
    for (const TiffPageFields& stored : {page(7, 5, PHOTOMETRIC_RGB, 3, 8), with(page(37, 18, PHOTOMETRIC_MINISBLACK, 1, 16), tiles)}) {
        std::vector<std::string> notes;
        const Raster as_stored = read(tiff_bytes({stored}), notes);
        for (int value = 1; value <= 8; ++value) {
            SCOPED_TRACE(value);
            const Bytes file = tiff_bytes({with(stored, [&](TiffPageFields& f) { f.orientation = value; })});
            const Raster shown = oriented(as_stored, orientation_of(std::uint32_t(value)));
            EXPECT_EQ(read(file, notes), shown);
            MemoryInput input(file);
            const std::unique_ptr<LumaRows> rows = tiff_luma_rows(input, notes);
            EXPECT_EQ(rows->width(), shown.width());
            EXPECT_EQ(rows->height(), shown.height());
            // 8-bit RGB levels are those of the pixels; 16-bit gray ones keep
            // their low byte, so only the sides are compared.
            if (stored.bits == 8) {
                RasterLumaRows expected(shown);
                EXPECT_EQ(all_levels(*rows), all_levels(expected));
            }
        }
        // Upside down, the first row shown is the last stored.
        const Raster turned = read(tiff_bytes({with(stored, [](TiffPageFields& f) { f.orientation = 3; })}), notes);
        EXPECT_EQ(turned.pixel(0, 0), as_stored.pixel(as_stored.width() - 1, as_stored.height() - 1));
    }
}

TEST(TiffReading, SeveralPagesGiveTheFirstAndANote)
{
    const TiffPageFields first = page(5, 4, PHOTOMETRIC_RGB, 3, 8);
    // The later pages differ from the first in size and kind, so pixels taken from one of them
    // would show.
    const Bytes file = tiff_bytes({first, page(3, 3, PHOTOMETRIC_MINISBLACK, 1, 8), palette_page(8, 2, 8)});
    std::vector<std::string> notes;
    const Raster picture = read(file, notes);
    EXPECT_EQ(picture.width(), 5);
    // The last pixel of the first page: samples 178, 107 and 36, so 0xFFB26B24.
    EXPECT_EQ(picture.pixel(4, 3), 0xFF000000u | value(4, 3, 0, 8) << 16 | value(4, 3, 1, 8) << 8 | value(4, 3, 2, 8));
    EXPECT_EQ(notes, std::vector<std::string>{"first page of 3"});
    // Emptied so that the next check sees the note of the levels path alone.
    notes.clear();
    EXPECT_EQ(levels(file, notes).size(), 20u);
    EXPECT_EQ(notes, std::vector<std::string>{"first page of 3"});
}

TEST(TiffReading, AFileReadThroughAPipeOrAFileGivesTheSamePicture)
{
    const Bytes file = tiff_bytes({page(30, 20, PHOTOMETRIC_RGB, 3, 8)});
    std::vector<std::string> notes;
    const Raster from_memory = read(file, notes);
    testing_support::TempFolder folder;
    const rtl::FileDescriptor fd = rtl::open_file(folder.write("a.tif", file), O_RDONLY);
    FileInput on_disk(fd.get());
    EXPECT_EQ(read_tiff(on_disk, notes), from_memory);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Written from another thread so that the test does not rely on the whole file fitting into
    // the pipe before anyone reads. Closing the write end afterwards is what lets the reader see
    // the end of the file.
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < file.size()) {
            // A write to a pipe may take only part of what it is given, so the loop goes on from
            // what was taken.
            const ssize_t wrote = ::write(ends[1], file.data() + done, file.size() - done);
            if (wrote <= 0)
                break;
            done += std::size_t(wrote);
        }
        ::close(ends[1]);
    });
    FileInput piped(ends[0]);
    EXPECT_EQ(read_tiff(piped, notes), from_memory);
    // Joined before the read end is closed: a write to a pipe with no reader raises SIGPIPE, which
    // by default ends the program.
    writer.join();
    ::close(ends[0]);
}

std::string error_reading(const Bytes& file)
{
    std::vector<std::string> notes;
    return detailed_error_of([&] { read(file, notes); });
}

std::string error_in_levels(const Bytes& file)
{
    std::vector<std::string> notes;
    return detailed_error_of([&] { levels(file, notes); });
}

std::uint8_t checkered(std::uint32_t x, std::uint32_t y)
{
    return std::uint8_t((x * 16 + y * 3) ^ (x + y) % 2 * 0xFF);
}

// A small picture in one tile of 16384 x 16384 pixels is read from the
// rows of the tile it covers, without a buffer of the tile's size (under
// AddressSanitizer, whose allocations are never reused, the peak shows in
// the converter's tests).
TEST(TiffReading, ATileLargerThanThePictureIsDecodedAsFarAsThePictureNeeds)
{
    const Bytes file = testing_support::gray_tiff_in_a_larger_tile(16, 16, 16384, 16384, checkered);
    EXPECT_LT(file.size(), std::size_t{8192});
    std::vector<std::string> notes;
    const Raster picture = read(file, notes);
    ASSERT_EQ(picture.width(), 16);
    ASSERT_EQ(picture.height(), 16);
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(picture.pixel(int(x), int(y)), 0xFF000000u | checkered(x, y) * 0x010101u) << x << ", " << y;
    const std::vector<std::uint32_t> levels = picture::testing::levels(file, notes);
    ASSERT_EQ(levels.size(), 256u);
    EXPECT_EQ(levels[17], gray_luma8(checkered(1, 1)));
}

// A written file's first strip: where libtiff puts it, right after the header.
constexpr std::size_t first_strip_at = 8;

TEST(TiffReading, FilesItDoesNotTakeAreRefusedSayingWhy)
{
    const std::string kinds = "; gray of 1 to 16 bits, RGB of 8 or 16 bits and palette pictures of 1 to 8 bits are read.";
    Bytes huge = tiff_bytes({page(4, 4, PHOTOMETRIC_MINISBLACK, 1, 8)});
    set_tiff_field(huge, TIFFTAG_IMAGEWIDTH, 60000);
    set_tiff_field(huge, TIFFTAG_IMAGELENGTH, 60000);
    const Bytes wide_tiles = testing_support::gray_tiff_in_a_larger_tile(16, 16, 131072, 16, checkered);
    // Fewer offsets than strips or tiles: libtiff takes the missing ones as
    // 0, where the file's header is.
    Bytes one_strip_offset = tiff_bytes({with(page(64, 48, PHOTOMETRIC_MINISBLACK, 1, 8), [](TiffPageFields& f) {
        f.rows_per_strip = 8;
    })});
    shorten_tiff_field(one_strip_offset, TIFFTAG_STRIPOFFSETS, 1);
    Bytes two_tile_offsets = tiff_bytes({with(page(37, 18, PHOTOMETRIC_RGB, 3, 8), [](TiffPageFields& f) {
        f.tile_width = f.tile_height = 16;
    })});
    shorten_tiff_field(two_tile_offsets, TIFFTAG_TILEOFFSETS, 2);
    Bytes cut = tiff_bytes({page(30, 20, PHOTOMETRIC_RGB, 3, 8)});
    Bytes strip_past_end = cut;
    set_tiff_field(strip_past_end, TIFFTAG_STRIPOFFSETS, std::uint32_t(cut.size() - 100));
    cut.resize(cut.size() / 2);  // the directory comes after the pixels
    Bytes corrupt = tiff_bytes({with(page(30, 20, PHOTOMETRIC_RGB, 3, 8), [](TiffPageFields& f) {
        f.compression = COMPRESSION_ADOBE_DEFLATE;
    })});
    std::fill_n(corrupt.begin() + first_strip_at, 6, 0xFF);
    TiffPageFields cmyk = page(3, 3, PHOTOMETRIC_SEPARATED, 4, 8);
    TiffPageFields floating = page(3, 3, PHOTOMETRIC_MINISBLACK, 1, 8);
    floating.bits = 32;
    floating.rows.assign(3 * 3 * 4, 0);
    floating.sample_format = SAMPLEFORMAT_IEEEFP;
    TiffPageFields palette16 = palette_page(3, 3, 8);
    palette16.bits = 16;
    palette16.rows = sample_rows(3, 3, 1, 16);
    palette16.colour_map.resize(65536);

    const struct {
        std::string what;
        Bytes file;
        std::string error;
    } cases[] = {
        {"CMYK", tiff_bytes({cmyk}), "TIFF image is CMYK" + kinds},
        {"floating point", tiff_bytes({floating}), "TIFF image is floating-point, 32 bits" + kinds},
        {"16-bit palette", tiff_bytes({palette16}), "TIFF image is palette, 16 bits" + kinds},
        {"over the pixel limit", huge, "TIFF image is too large (60000 x 60000 pixels, more than the 16777216 allowed)."},
        {"tiles far wider than the picture", wide_tiles,
         "TIFF image is over a memory limit (tiles of 131072 x 16 pixels on a picture of 16 x 16)."},
        {"one offset for six strips", one_strip_offset, "TIFF image is not valid (its directory gives no place for strip 1)."},
        {"two offsets for six tiles", two_tile_offsets, "TIFF image is not valid (its directory gives no place for tile 2)."},
        {"cut before its directory", cut, "Stream read error (the file ends in its TIFF data)."},
        {"a strip past the end", strip_past_end, "Stream read error (the file ends in its TIFF data)."},
        {"nothing after the signature", Bytes{'I', 'I', 42, 0}, "Stream read error (the file ends in its TIFF data)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_reading(c.file), c.error) << c.what;
        EXPECT_EQ(error_in_levels(c.file), c.error) << c.what;
    }
    // What libtiff says of deflate data that does not inflate.
    EXPECT_TRUE(error_reading(corrupt).starts_with("TIFF image is not valid (")) << error_reading(corrupt);
    EXPECT_EQ(error_in_levels(corrupt), error_reading(corrupt));
}

TEST(TiffReading, AFileOverTheSizeReadIsRefusedBeforeItIsRead)
{
    // An input that says it holds more than is read, and holds nothing.
    class Endless : public Input {
    public:
        std::size_t read(std::uint8_t*, std::size_t) override
        {
            ++reads;
            return 0;
        }
        // One byte over the limit, the smallest size that must be refused.
        std::optional<std::uint64_t> remaining() const override { return max_tiff_file_size + 1; }
        int reads = 0;
    } endless;
    std::vector<std::string> notes;
    EXPECT_EQ(error_of([&] { read_tiff(endless, notes); }), "TIFF file is larger than the 256 MiB read");
    // With no read made, the refusal can only have come from remaining().
    EXPECT_EQ(endless.reads, 0);
}

TEST(TiffReading, FilesReadOnThreadsAtOnceEachGetTheirOwnError)
{
    // Two ways for compressed data to fail, each with libtiff's own words.
    Bytes bad_deflate = tiff_bytes({with(page(40, 30, PHOTOMETRIC_RGB, 3, 8), [](TiffPageFields& f) {
        f.compression = COMPRESSION_ADOBE_DEFLATE;
    })});
    std::fill_n(bad_deflate.begin() + first_strip_at, 6, 0xFF);
    Bytes bad_lzw = tiff_bytes({with(page(40, 30, PHOTOMETRIC_MINISBLACK, 1, 8), [](TiffPageFields& f) {
        f.compression = COMPRESSION_LZW;
    })});
    // LZW codes start at 9 bits, so these bytes read as codes of 511, which are not in the table
    // at the start of a strip.
    std::fill_n(bad_lzw.begin() + first_strip_at, 40, 0xFF);
    // The expected words are taken first, with one thread reading, so they cannot be mixed up
    // themselves.
    const std::string deflate_error = error_reading(bad_deflate);
    const std::string lzw_error = error_reading(bad_lzw);
    ASSERT_TRUE(deflate_error.starts_with("TIFF image is not valid (")) << deflate_error;
    ASSERT_TRUE(lzw_error.starts_with("TIFF image is not valid (")) << lzw_error;
    // If both failed with the same words, an error that reached the wrong thread would go
    // unnoticed.
    ASSERT_NE(deflate_error, lzw_error);

    // Each thread counts into an int of its own, and the counts are looked at only after both
    // joins, so they need no lock. Many rounds give the two readers the chance to fail at the same
    // moment.
    const auto read_often = [](const Bytes& file, const std::string& expected, int& wrong) {
        for (int i = 0; i < 200; ++i)
            wrong += error_reading(file) != expected;
    };
    int wrong_deflate = 0;
    int wrong_lzw = 0;
    // std::thread copies its arguments unless they are wrapped; std::ref is what makes the count
    // arrive in the variable here.
    std::thread first(read_often, std::cref(bad_deflate), std::cref(deflate_error), std::ref(wrong_deflate));
    std::thread second(read_often, std::cref(bad_lzw), std::cref(lzw_error), std::ref(wrong_lzw));
    first.join();
    second.join();
    EXPECT_EQ(wrong_deflate, 0);
    EXPECT_EQ(wrong_lzw, 0);
}

} // namespace
} // namespace picture::testing
