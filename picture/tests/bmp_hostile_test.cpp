// Files that are no bitmap, or a broken one: each gives its message, read
// from a file and from memory alike.
#include "picture_files.h"

#include "picture/errors.h"
#include "picture/bmp_format.h"
#include "picture/bmp_reader.h"
#include "picture/picture_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace picture::testing {
namespace {

using testing_support::put_u16;
using testing_support::put_u32;

// Checks that broken bitmaps are refused with the right message and the right reason, whether they
// come from a file or from memory. Small valid pictures are described as fields, one thing in them
// is spoilt, and the result is turned into bytes; some files are instead cut short or patched
// after that. hostile_files gathers them with what is expected, and both readers run through the
// same table, so a new entry is tested both ways.
const std::string not_valid = "Bitmap image is not valid";
// For data that ends too early, where the other message is for data that is there but wrong. Each
// entry in the table has one of the two.
const std::string read_error = "Stream read error";

// The size in bytes of the file header that opens a BMP. The info header follows and begins with
// its own size, so this is also the offset of that size field.
constexpr std::size_t file_header = 14;

// The valid 24-bit picture that most entries start from. Rows are stored bottom first, so the pair
// written first here is the lower row of the picture.
BmpFields two_by_two()
{
    BmpFields f;
    f.width = 2;
    f.height = 2;
    f.pixels = stored_rows({{0x0000FF, 0x00FF00}, {0xFF0000, 0xFFFFFF}}, 24);
    return f;
}

// Applies one change to the valid picture before it becomes bytes, so the fields left alone keep
// the values that the good file has.
Bytes changed(const std::function<void(BmpFields&)>& change)
{
    BmpFields f = two_by_two();
    change(f);
    return bmp_bytes(f);
}

// Keeps the first size bytes. The size must not be above the length, or resize would add zeros and
// the file would grow.
Bytes cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Eight bits, a full palette, two rows of two pixels.
BmpFields indexed(std::uint32_t header_size = 40)
{
    // A header size of 12 gives the older core header, whose palette entries take 3 bytes; with 40
    // they take 4. The entries that cut a palette short reckon with this.
    BmpFields f;
    f.header_size = header_size;
    f.width = 2;
    f.height = 2;
    f.bits_per_pixel = 8;
    f.palette.assign(256, 0x808080);
    f.pixels = stored_rows({{1, 2}, {3, 4}}, 8);
    return f;
}

// Reuses the 8-bit picture and its palette but swaps the pixels for run-length data. Compression 1
// is the 8-bit kind, whose data must close with the bytes 0 and 1.
BmpFields runs(Bytes data)
{
    BmpFields f = indexed();
    f.compression = 1;
    f.pixels = std::move(data);
    return f;
}

// Takes the bytes by value, so the good file stays as it was for the entries after it.
Bytes with_byte(Bytes bytes, std::size_t at, std::uint8_t value)
{
    bytes.at(at) = value;
    return bytes;
}

// Overwrites four bytes in place and leaves the length alone. All four must lie inside the data,
// as the copy doesn't check.
Bytes with_u32(Bytes bytes, std::size_t at, std::uint32_t value)
{
    // Built on its own first, because put_u32 writes to the end of a byte list and can't write
    // into the middle of one.
    Bytes field;
    put_u32(field, value);
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

// The characters alone, without a closing zero, so a text of one letter is a file of one byte.
Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// What one broken file must lead to. The message is the general text from what(), the reason the
// detail from reason(), and the name serves only to tell which entry failed.
struct HostileFile {
    std::string name;
    Bytes bytes;
    std::string message;
    std::string reason;  // which check failed, for a report that names the file
};

// Builds the table on each call. Entries made by a lambda called on the spot start from the
// indexed or run-length picture, which changed() can't do.
std::vector<HostileFile> hostile_files()
{
    // The file that entries cut or patch as bytes. It is 70 bytes long: 54 of headers and two rows
    // of 8, as six bytes of colour are padded to eight. One byte less therefore breaks row 2, and
    // ten less break row 1.
    const Bytes good = bmp_bytes(two_by_two());
    // Byte 54, where the masks or the palette begin after a 40-byte header.
    const std::size_t palette_start = file_header + 40;
    return {
        {"a text file", text("hello, world\n"), not_valid, "not a BMP, PNG, JPEG, WebP, TIFF or GIF picture"},
        {"another signature", with_byte(good, 1, 'A'), not_valid, "not a BMP, PNG, JPEG, WebP, TIFF or GIF picture"},
        {"half a signature", text("B"), read_error, "the file ends in its headers"},
        {"ends in the file header", cut(good, 10), read_error, "the file ends in its headers"},
        {"ends before the header size", cut(good, file_header + 2), read_error, "the file ends in its headers"},
        {"unknown header size", changed([](auto& f) { f.header_size = 41; }), not_valid, "a bitmap header of 41 bytes"},
        {"header size zero", with_u32(good, file_header, 0), not_valid, "a bitmap header of 0 bytes"},
        {"header size beyond the file", with_u32(good, file_header, 0xFFFFFFFF), not_valid, "a bitmap header of 4294967295 bytes"},
        {"ends in the info header", cut(good, file_header + 30), read_error, "the file ends in its headers"},
        {"ends in the core header", cut(bmp_bytes(indexed(12)), file_header + 8), read_error, "the file ends in its headers"},
        {"width zero", changed([](auto& f) { f.width = 0; }), not_valid, "a width of 0"},
        {"width negative", changed([](auto& f) { f.width = -2; }), not_valid, "a width of -2"},
        {"height zero", changed([](auto& f) { f.height = 0; }), not_valid, "a height of 0"},
        {"height of the lowest integer", changed([](auto& f) { f.height = std::numeric_limits<std::int32_t>::min(); }),
         not_valid, "a height of -2147483648"},
        {"core width zero", [] { BmpFields f = indexed(12); f.width = 0; return bmp_bytes(f); }(), not_valid, "a width of 0"},
        {"over the pixel limit", changed([](auto& f) { f.width = 4097; f.height = 4097; }), not_valid, "4097 x 4097 pixels, more than the 16777216 allowed"},
        {"over the pixel limit top down", changed([](auto& f) { f.width = 4097; f.height = -4097; }), not_valid, "4097 x 4097 pixels, more than the 16777216 allowed"},
        {"one pixel over the limit", changed([](auto& f) { f.width = (1 << 24) + 1; f.height = 1; }), not_valid, "16777217 x 1 pixels, more than the 16777216 allowed"},
        {"widest and highest", changed([](auto& f) { f.width = std::numeric_limits<std::int32_t>::max();
                                                     // Both sides at 2147483647 make a product of about
                                                     // 4.6 * 10^18. That is far beyond 32 bits but fits
                                                     // in 64, and the limit must still be seen as passed.
                                                     f.height = std::numeric_limits<std::int32_t>::max(); }),
         not_valid, "2147483647 x 2147483647 pixels, more than the 16777216 allowed"},
        {"no planes", changed([](auto& f) { f.planes = 0; }), not_valid, "0 planes"},
        {"two planes", changed([](auto& f) { f.planes = 2; }), not_valid, "2 planes"},
        {"two bits", changed([](auto& f) { f.bits_per_pixel = 2; }), not_valid, "2 bits per pixel"},
        {"no bits", changed([](auto& f) { f.bits_per_pixel = 0; }), not_valid, "0 bits per pixel"},
        {"64 bits", changed([](auto& f) { f.bits_per_pixel = 64; }), not_valid, "64 bits per pixel"},
        {"8-bit runs at 4 bits", changed([](auto& f) { f.compression = 1; f.bits_per_pixel = 4; }), not_valid, "8-bit runs in a 4-bit picture"},
        {"4-bit runs at 8 bits", changed([](auto& f) { f.compression = 2; f.bits_per_pixel = 8; }), not_valid, "4-bit runs in an 8-bit picture"},
        {"8-bit runs at 24 bits", changed([](auto& f) { f.compression = 1; }), not_valid, "8-bit runs in a 24-bit picture"},
        {"bit fields at 24 bits", changed([](auto& f) { f.compression = 3; f.masks = {0xFF0000, 0xFF00, 0xFF}; }),
         not_valid, "bit fields with 24 bits per pixel"},
        {"bit fields at 8 bits", [] { BmpFields f = indexed(); f.compression = 3; f.masks = {0xE0, 0x1C, 0x03};
                                      // Masks go with 16 and 32 bits per pixel, so an 8-bit
                                      // picture is refused however sensible its masks look.
                                      return bmp_bytes(f); }(), not_valid, "bit fields with 8 bits per pixel"},
        {"JPEG inside", changed([](auto& f) { f.compression = 4; }), not_valid, "JPEG compression"},
        {"PNG inside", changed([](auto& f) { f.compression = 5; }), not_valid, "PNG compression"},
        {"core header at 16 bits", [] { BmpFields f = indexed(12); f.bits_per_pixel = 16; f.palette.clear();
                                        // The palette is emptied because a 16-bit picture has
                                        // none; the depth must be the only thing wrong.
                                        return bmp_bytes(f); }(), not_valid, "16 bits per pixel in an OS/2 header"},
        {"OS/2 Huffman", changed([](auto& f) { f.header_size = 64; f.bits_per_pixel = 1; f.compression = 3; }),
         not_valid, "Huffman compression in an OS/2 header"},
        {"runs top down", [] { BmpFields f = runs({0x00, 0x01}); f.height = -2; return bmp_bytes(f); }(), not_valid, "runs in a picture stored top row first"},
        {"a mask of zero", changed([](auto& f) { f.bits_per_pixel = 16; f.compression = 3; f.masks = {0, 0x07E0, 0x001F}; }),
         not_valid, "a colour mask of 0"},
        {"ends in the masks", cut(changed([](auto& f) { f.bits_per_pixel = 16; f.compression = 3;
                                                        // Cut 6 bytes after byte 54: the first 4-byte mask
                                                        // is whole and the second ends halfway.
                                                        f.masks = {0xF800, 0x07E0, 0x001F}; }), palette_start + 6),
         read_error, "the file ends in its headers"},
        {"palette larger than the depth", [] { BmpFields f = indexed(); f.bits_per_pixel = 1; f.colours_used = 3;
                                               // One bit tells two colours apart, so three are one
                                               // too many.
                                               f.palette.resize(3); return bmp_bytes(f); }(), not_valid, "3 palette colours for 1 bit per pixel"},
        {"palette of 257", [] { BmpFields f = indexed(); f.colours_used = 257; f.palette.resize(257);
                                // One more than the 256 that eight bits can number.
                                return bmp_bytes(f); }(), not_valid, "257 palette colours for 8 bits per pixel"},
        {"ends in the palette", cut(bmp_bytes(indexed()), palette_start + 100 * 4 + 2), read_error, "the file ends in its headers"},
        {"ends in the core palette", cut(bmp_bytes(indexed(12)), file_header + 12 + 3 * 100), read_error, "the file ends in its headers"},
        {"pixels in the file header", changed([](auto& f) { f.pixel_offset = 0; }), not_valid, "pixels at byte 0, inside the headers"},
        {"pixels in the info header", changed([](auto& f) { f.pixel_offset = file_header + 20; }), not_valid, "pixels at byte 34, inside the headers"},
        {"pixels in the palette", [] { BmpFields f = indexed(); f.pixel_offset = file_header + 40 + 255 * 4;
                                       // 14 + 40 + 255 * 4 = 1074, which is where the last of the
                                       // 256 palette entries starts. The palette ends at 1078, so
                                       // the pixels would overlap a single entry.
                                       return bmp_bytes(f); }(), not_valid, "pixels at byte 1074, inside the headers"},
        {"pixels past the end", changed([](auto& f) { f.pixel_offset = 1000; }), read_error, "the file ends before its pixels"},
        {"no pixels", changed([](auto& f) { f.pixels.clear(); }), read_error, "the file ends in row 1 of 2"},
        {"ends in the last row", cut(good, good.size() - 1), read_error, "the file ends in row 2 of 2"},
        {"ends in the first row", cut(good, good.size() - 10), read_error, "the file ends in row 1 of 2"},
        {"runs without an end", bmp_bytes(runs({0x02, 0x01, 0x00, 0x00, 0x01, 0x01})), read_error, "the file ends in its runs, before their end mark"},
        {"runs ending in a pair", bmp_bytes(runs({0x02, 0x01, 0x00})), read_error, "the file ends in its runs, before their end mark"},
        {"runs ending in an absolute run", bmp_bytes(runs({0x00, 0x04, 0x01, 0x02})), read_error, "the file ends in its runs, before their end mark"},
        {"runs ending in a delta", bmp_bytes(runs({0x00, 0x02, 0x01})), read_error, "the file ends in its runs, before their end mark"},
        {"no runs at all", bmp_bytes(runs({})), read_error, "the file ends in its runs, before their end mark"},
    };
}

class BmpHostileTest : public PictureFilesTest {};

TEST_F(BmpHostileTest, EachGivesItsMessage)
{
    // Shows first that the unspoilt picture loads, with its rows turned top first. Without this, a
    // reader that refused everything would get further than it should.
    ASSERT_EQ(pixel_rows(load_bmp_file(write_file("good.bmp", bmp_bytes(two_by_two())))),
              (PixelRows{{0xFFFF0000, 0xFFFFFFFF}, {0xFF0000FF, 0xFF00FF00}}));
    for (const auto& file : hostile_files()) {
        const std::string file_path = write_file("hostile.bmp", file.bytes);
        // Stays in place when nothing is thrown, so a file that loads by mistake is reported as
        // such.
        std::string message = "(loaded)";
        std::string reason;
        try {
            load_bmp_file(file_path);
        } catch (const Exception& error) {
            message = error.what();
            reason = error.reason();
        }
        EXPECT_EQ(message, file.message) << file.name;
        EXPECT_EQ(reason, file.reason) << file.name;
    }
}

// The two messages belong to two exception types, which the table tests can't see because they
// catch the common base. Plain text fails on its signature; the two letters BM pass as one, and
// the file then ends.
TEST_F(BmpHostileTest, MessagesComeAsTheirOwnErrorKinds)
{
    EXPECT_THROW(load_bmp_file(write_file("text.bmp", text("no picture"))), EInvalidGraphic);
    EXPECT_THROW(load_bmp_file(write_file("short.bmp", text("BM"))), EReadError);
}

// The same files decoded straight from memory, as the fuzz targets do.
TEST(BmpDecodeTest, HostileBytesThrowTheSameFromMemory)
{
    // Compares message and reason joined into one text, for example "Stream read error (the file
    // ends in its headers).", so this also tests how detailed_error_message puts them together.
    for (const auto& file : hostile_files()) {
        std::string message = "(decoded)";
        try {
            decode_bmp(file.bytes);
        } catch (const Exception& error) {
            message = detailed_error_message(error);
        }
        EXPECT_EQ(message, file.message + " (" + file.reason + ").") << file.name;
    }
}

// An empty input is no error but gives an empty picture, whereas a single byte already counts as a
// file that ends in its headers.
TEST(BmpDecodeTest, NoBytesGiveANullPicture)
{
    EXPECT_TRUE(decode_bmp({}).empty());
}

} // namespace
} // namespace picture::testing
