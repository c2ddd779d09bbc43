// GIF pictures: the first frame on its screen, with its own palette or the
// global one, its transparent pixels showing the background, interlaced or
// not, as pixels and as levels; animations and the files that fail.
#include "picture_files.h"
#include "picture_writers.h"

#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/gif.h"
#include "picture/input.h"

#include <gtest/gtest.h>

namespace picture::testing {
namespace {

using testing_support::gif_bytes;
using testing_support::GifFields;
using testing_support::GifFrameFields;

// A frame of w x h whose index at (x, y) is (x + 3 y) % colours.
GifFrameFields frame(int width, int height, int colours)
{
    GifFrameFields fields;
    fields.width = width;
    fields.height = height;
    // Rows are stored top to bottom, each shifted by 3 from the one above: with 8 colours row 0
    // starts 0, 1, 2 and row 1 starts 3, 4, 5, so swapped neighbouring rows show up. This is
    // display order for interlaced frames too, because shown looks indices up without regard to
    // that flag.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            fields.indices.push_back(std::uint8_t((x + 3 * y) % colours));
    }
    return fields;
}

// Entries are 0xRRGGBB without alpha, which shown adds. No colour occurs twice within or across
// the two palettes, so a wrong index or the wrong palette changes the pixel.
const std::vector<std::uint32_t> global{0x102030, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080, 0x123456, 0xFEDCBA};
const std::vector<std::uint32_t> local{0xAA0000, 0x00AA00, 0x0000AA, 0x555555};

// A new input starts at the first byte on each call, so the same file can be read here and again
// through levels. Notes go to the caller's vector for checking.
Raster read(const Bytes& file, std::vector<std::string>& notes)
{
    MemoryInput input(file);
    return read_gif(input, notes);
}

// The picture a viewer shows: the screen in the background colour, the
// frame's pixels at their place, transparent ones left out.
PixelRows shown(const GifFields& gif, std::uint32_t background)
{
    const GifFrameFields& f = gif.frames.front();
    // A frame's own palette replaces the global one entirely; the two are not merged.
    const auto& palette = f.palette.empty() ? gif.palette : f.palette;
    // The picture grows to hold a frame that passes the screen's edge: a 4 x 4 screen with a 5 x 4
    // frame at (2, 3) becomes 7 x 7.
    const int width = std::max(gif.width, f.left + f.width);
    const int height = std::max(gif.height, f.top + f.height);
    PixelRows rows(std::size_t(height), std::vector<std::uint32_t>(std::size_t(width), 0xFF000000u | background));
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            // For the 5 x 4 frame placed at (3, 2), frame pixel (2, 1) is entry 7, index (2 + 3) %
            // 8 = 5, and lands in row 3, column 5 as 0xFF808080.
            const int index = f.indices[std::size_t(y * f.width + x)];
            if (index != f.transparent)
                rows[std::size_t(f.top + y)][std::size_t(f.left + x)] = 0xFF000000u | palette[std::size_t(index)];
        }
    }
    return rows;
}

std::vector<std::uint32_t> levels(const Bytes& file, std::vector<std::string>& notes)
{
    MemoryInput input(file);
    // The rows are drained while the input is still in scope, so they may go on reading from it.
    return all_levels(*gif_luma_rows(input, notes));
}

// The levels expected from the pixel path's own expected picture, so both paths are held to one
// answer. Multiplying by 257 widens 8 bits to 16 exactly: 0xFF becomes 65535 and 0x80 becomes
// 0x8080.
std::vector<std::uint32_t> levels_of(const PixelRows& rows)
{
    std::vector<std::uint32_t> all;
    for (const auto& row : rows) {
        for (const std::uint32_t pixel : row)
            all.push_back(luma((pixel >> 16 & 0xFF) * 257, (pixel >> 8 & 0xFF) * 257, (pixel & 0xFF) * 257));
    }
    return all;
}

// The background is an index into the palette, not a colour. With an empty palette it names
// nothing, and the tests then expect black.
GifFields single(int width, int height, GifFrameFields first, std::vector<std::uint32_t> palette = global, int background = 0)
{
    GifFields fields;
    fields.width = width;
    fields.height = height;
    fields.palette = std::move(palette);
    fields.background = background;
    fields.frames.push_back(std::move(first));
    return fields;
}

// This helper and the three after it take a frame by value and return it changed, so they nest in
// one expression and leave other cases' frames alone.
GifFrameFields placed(GifFrameFields f, int left, int top)
{
    f.left = left;
    f.top = top;
    return f;
}

GifFrameFields with_palette(GifFrameFields f, std::vector<std::uint32_t> palette)
{
    f.palette = std::move(palette);
    return f;
}

GifFrameFields transparent_at(GifFrameFields f, int index)
{
    f.transparent = index;
    return f;
}

GifFrameFields interlaced(GifFrameFields f)
{
    f.interlaced = true;
    return f;
}

TEST(GifReading, TheFirstFrameShowsOnItsScreenAsAViewerShowsIt)
{
    // The background colour is given apart from the index in the file, since files without a
    // global palette have no entry to look up. The interlaced heights cover full and missing
    // passes: 19 rows fill all four, while 3 rows arrive as 0, 2, 1 with the second pass empty.
    const struct {
        std::string what;
        GifFields gif;
        std::uint32_t background;  // what shows around the frame and through it
    } cases[] = {
        {"the global palette", single(9, 5, frame(9, 5, 8)), global[0]},
        {"a local palette", single(9, 5, with_palette(frame(9, 5, 4), local)), global[0]},
        {"a local palette and no global one", single(9, 5, with_palette(frame(9, 5, 4), local), {}), 0x000000},
        {"a frame inside the screen", single(12, 10, placed(frame(5, 4, 8), 3, 2), global, 4), global[4]},
        {"a frame past the screen's edge", single(4, 4, placed(frame(5, 4, 8), 2, 3), global, 5), global[5]},
        {"a transparent index", single(9, 5, transparent_at(frame(9, 5, 8), 2), global, 6), global[6]},
        {"a transparent index in a frame inside the screen",
         single(12, 10, transparent_at(placed(frame(5, 4, 8), 3, 2), 1), global, 7), global[7]},
        {"a transparent index and no global palette", single(9, 5, transparent_at(with_palette(frame(9, 5, 4), local), 0), {}),
         0x000000},
        {"an interlaced frame of 19 rows", single(7, 19, interlaced(frame(7, 19, 8))), global[0]},
        {"an interlaced frame of 3 rows", single(7, 3, interlaced(frame(7, 3, 8))), global[0]},
    };
    for (const auto& c : cases) {
        const Bytes file = gif_bytes(c.gif);
        EXPECT_TRUE(has_gif_signature(file)) << c.what;
        const PixelRows expected = shown(c.gif, c.background);
        // One vector goes through both readings, so the last check covers notes from either.
        std::vector<std::string> notes;
        EXPECT_EQ(pixel_rows(read(file, notes)), expected) << c.what;
        EXPECT_EQ(levels(file, notes), levels_of(expected)) << c.what;
        EXPECT_TRUE(notes.empty()) << c.what;
    }
}

TEST(GifReading, AnAnimationGivesItsFirstFrameAndANote)
{
    // The later frames differ in size, palette, place and transparency, so drawing them over the
    // first would change the picture; shown looks at the first frame only.
    GifFields animation = single(6, 4, frame(6, 4, 8));
    animation.frames.push_back(placed(with_palette(frame(3, 2, 4), local), 1, 1));
    animation.frames.push_back(transparent_at(frame(6, 4, 5), 3));
    const Bytes file = gif_bytes(animation);
    std::vector<std::string> notes;
    EXPECT_EQ(pixel_rows(read(file, notes)), shown(animation, global[0]));
    EXPECT_EQ(notes, std::vector<std::string>{"first frame of 3"});
    // Emptied so that the next check is met only by a note from the level path itself.
    notes.clear();
    EXPECT_EQ(levels(file, notes), levels_of(shown(animation, global[0])));
    EXPECT_EQ(notes, std::vector<std::string>{"first frame of 3"});
}

TEST(GifReading, AFileCutAfterItsFirstFrameGivesItWithANote)
{
    GifFields animation = single(6, 4, frame(6, 4, 8));
    animation.frames.push_back(frame(6, 4, 3));
    const Bytes whole = gif_bytes(animation);
    const Bytes one_frame = gif_bytes(single(6, 4, frame(6, 4, 8)));
    // Without the trailer, and cut in the second frame.
    const struct {
        Bytes file;
        std::string note;
    } cases[] = {
        {Bytes(one_frame.begin(), one_frame.end() - 1), "the file ends after its first frame"},
        {Bytes(whole.begin(), whole.end() - 5), "first frame of 2 or more; the file ends early"},
    };
    // Both files start with the same 6 x 4 frame, so one expected picture serves them. The trailer
    // is a single byte; taking five off the end leaves the second frame's data unfinished, and
    // that frame still counts in the note.
    for (const auto& c : cases) {
        std::vector<std::string> notes;
        EXPECT_EQ(pixel_rows(read(c.file, notes)), shown(animation, global[0]));
        EXPECT_EQ(notes, std::vector<std::string>{c.note});
    }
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

TEST(GifReading, FilesThatFailSayWhy)
{
    const Bytes good = gif_bytes(single(30, 20, frame(30, 20, 8)));
    // A palette entry takes 3 bytes, so the copy stops after 37 bytes; the trailer added next
    // makes a complete file without an image.
    Bytes no_frame(good.begin(), good.begin() + 6 + 7 + 3 * 8);  // header, screen, palette
    no_frame.push_back(';');
    Bytes bad_data = good;
    // Past the header, screen, palette, image descriptor, code size and
    // the first block's length: codes that were never defined.
    const std::size_t data_at = 6 + 7 + 3 * 8 + 10 + 1 + 1;
    // The first two data bytes stay, holding four codes of 4 bits. The bytes of ones then read as
    // code 15, above the clear code 8, the end code 9 and the few entries defined by then.
    std::fill_n(bad_data.begin() + std::ptrdiff_t(data_at) + 2, 10, 0xFF);
    // giflib writes no frame without a palette: a local one, taken out.
    Bytes no_palette = gif_bytes(single(9, 5, with_palette(frame(9, 5, 4), local), {}));
    const std::size_t flags_at = 6 + 7 + 9;  // header, screen, the image descriptor's flags
    // Bit 7 marks a local palette and the low three bits give its size as 2 to the power n + 1, so
    // 1 means 4 entries. Checking first makes sure the offset really lands on the flags.
    ASSERT_EQ(no_palette[flags_at] & 0x87, 0x81);  // a local palette of 4 entries
    no_palette[flags_at] = std::uint8_t(no_palette[flags_at] & ~0x87);
    // The 12 palette bytes must go along with the flag, or the decoder would take the first of
    // them for the code size.
    no_palette.erase(no_palette.begin() + flags_at + 1, no_palette.begin() + flags_at + 1 + 3 * 4);
    // The data starts at byte 49, so 60 bytes end inside it, and 9 bytes end three into the 7-byte
    // screen descriptor. The frame limit counts position as well as size: 65000 + 1 is 65001 a
    // side. The last case announces an extension block of 200 bytes and stops there.
    const struct {
        std::string what;
        Bytes file;
        std::string error;
    } cases[] = {
        {"cut in the first frame", Bytes(good.begin(), good.begin() + 60), "Stream read error (the file ends in its GIF data)."},
        {"cut in the screen", Bytes(good.begin(), good.begin() + 9), "Stream read error (the file ends in its GIF data)."},
        {"a screen over the pixel limit", gif_bytes(single(65535, 65535, frame(1, 1, 2))),
         "GIF image is too large (65535 x 65535 pixels, more than the 16777216 allowed)."},
        {"a frame over the pixel limit", gif_bytes(single(1, 1, placed(frame(1, 1, 2), 65000, 65000))),
         "GIF image is too large (65001 x 65001 pixels, more than the 16777216 allowed)."},
        {"no palette at all", no_palette, "GIF image is not valid (its first frame has no palette)."},
        {"no frame", no_frame, "GIF image is not valid (no frame)."},
        {"not a GIF after its signature", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, '!', 0xF9, 200},
         "Stream read error (the file ends in its GIF data)."},
    };
    // Pixels and levels must fail with the same words, so a new check in one path needs its match
    // in the other.
    for (const auto& c : cases) {
        EXPECT_EQ(error_reading(c.file), c.error) << c.what;
        EXPECT_EQ(error_in_levels(c.file), c.error) << c.what;
    }
    // What giflib says of data that does not decode.
    EXPECT_TRUE(error_reading(bad_data).starts_with("GIF image is not valid (")) << error_reading(bad_data);
}

} // namespace
} // namespace picture::testing
