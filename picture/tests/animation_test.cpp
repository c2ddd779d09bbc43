// Animated GIFs and WebPs of stereogram sequences, decoded by giflib's and
// libwebp's own decoders: every frame as it went in, the timing and loop
// count as asked, one GIF palette from the tile, a tile of too many colours
// reduced once, and the errors that stop a writer.
#include "animations.h"
#include "depth_maps.h"
#include "pixels.h"

#include "picture/animation.h"
#include "picture/colour_reduction.h"
#include "picture/gif_writer.h"
#include "picture/stereo_view.h"
#include "picture/webp_writer.h"
#include "stereo/conversion.h"
#include "picture/headless_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

namespace picture::testing {
namespace {

using testing_support::decode_gif;
using testing_support::decode_webp;
using testing_support::DecodedAnimation;

// Encodes stereogram sequences to GIF and WebP in memory, decodes the bytes with separate decoders
// and compares every pixel, so a fault in a writer can't hide behind a matching fault in a reader
// of its own. A tile comes first: it sets the colours, the conversion spreads it over depth rows
// into frames, and gif_colours makes from it the palette given to the GIF writer. encode then adds
// the frames, finishes the writer and takes the bytes from the sink, in that order. Further tests
// take colour reduction, frame times and the writers' error messages by themselves.
constexpr int width = stereo::picture_width;
constexpr int height = stereo::picture_height;
// Opaque, like the other colours here: alpha is 0xFF in the top byte and the red, green and blue
// follow. Comparisons take the whole 32-bit value, so a colour with another alpha would count as a
// different one.
constexpr std::uint32_t background = 0xFFD4D0C8u;

// The stereogram of the depth rows with the tile, as kovrel-convert makes it.
Raster stereogram(const stereo::Tile& tile, const std::vector<stereo::DepthRow>& rows)
{
    // The target is given the tile before the conversion runs, and the conversion reads the depth
    // rows through the wrapper. The output can be taken only after convert returns, as that is
    // what draws it.
    kovrel::HeadlessTarget target(tile);
    stereo::MemoryDepthRows depth(rows);
    stereo::convert(target, depth);
    return target.take_output();
}

// Each frame is a conversion of its own with the same tile, so the frames differ by their depth
// rows alone and share their colours. That is what lets a single palette serve a whole sequence.
std::vector<Raster> moving_dome(const stereo::Tile& tile, int frames)
{
    std::vector<Raster> out;
    for (int i = 0; i < frames; ++i)
        out.push_back(stereogram(tile, testing_support::moving_dome_rows(i, frames)));
    return out;
}

// A 48 x 32 pattern of 255 colours on the background: a tile of 256.
stereo::Tile tile_of_256_colours()
{
    // Smaller than the 60 x 40 tile on both sides, so that a bare part remains for the background
    // to fill: 255 pattern colours and the background make 256.
    Raster pattern = Raster::unset(48, 32);
    // The remainder plus 1 runs from 1 to 255. Multiplying by an odd number and keeping 24 bits
    // maps different values to different results, so the 255 values stay 255 colours.
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.set_pixel(x, y, 0xFF000000u | (((7 * x + 13 * y) % 255 + 1) * 0x9E3779u & 0xFFFFFFu));
    return pattern_tile(pattern, background);
}

// The same seed gives the same tile on every run, since the standard fixes the sequence of
// mt19937. A failure can therefore be repeated, and tests that need different dots pass different
// seeds.
stereo::Tile random_dot_tile(unsigned seed)
{
    std::mt19937 random(seed);
    stereo::Tile tile;
    for (auto& pixel : tile)
        pixel = random() % 2 == 0 ? 0xFF000000u : white;
    return tile;
}

// Counts distinct values by putting the pixels in a set, so the order and the number of repeats
// don't matter.
std::size_t colour_count(std::span<const std::uint32_t> pixels)
{
    return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size();
}

// Encodes copies of the frames, so the originals stay to compare with.
std::vector<std::uint8_t> encode(AnimationWriter& writer, MemorySink& sink, const std::vector<Raster>& frames)
{
    // add_frame gets a copy of each frame because the caller compares the decoded frames with
    // these same originals afterwards.
    for (const Raster& frame : frames)
        writer.add_frame(frame);
    // Checked before finish, while the writer still takes frames: repeated frames have to count
    // too, even where the format stores them as a longer duration.
    EXPECT_EQ(writer.frame_count(), static_cast<int>(frames.size()));
    writer.finish();
    return sink.take();
}

// Makes the palette from the tile and not from the frames, so it holds only while the frames were
// drawn with this very tile. A frame with any other colour makes add_frame throw.
std::vector<std::uint8_t> gif_of(const stereo::Tile& tile, const std::vector<Raster>& frames,
                                 AnimationTiming timing = {}, GifSettings settings = {})
{
    MemorySink sink;
    const ReducedColours colours = gif_colours(tile);
    // A reduced tile would have a palette of changed colours, and frames drawn with the tile as it
    // was would not fit it. Callers pass tiles of at most 256 colours; the test with more reduces
    // its tile first and draws the frames from the result.
    EXPECT_FALSE(colours.reduced);
    const auto writer = make_gif_writer(sink, width, height, colours.palette, timing, settings);
    return encode(*writer, sink, frames);
}

// Needs no tile or palette, unlike gif_of: the frames go in with their full colours and are
// expected back without loss.
std::vector<std::uint8_t> webp_of(const std::vector<Raster>& frames, AnimationTiming timing = {})
{
    MemorySink sink;
    const auto writer = make_webp_writer(sink, width, height, timing);
    return encode(*writer, sink, frames);
}

// Compares whole pictures and names the first argument's frame by its index on failure. The text
// in what tells apart the formats when one test checks several.
void expect_same(const std::vector<Raster>& decoded, const std::vector<Raster>& frames, const char* what)
{
    // An ASSERT leaves this helper when the counts differ, so the loop below can't index past the
    // end of the shorter list. It doesn't end the calling test, which goes on with its next check.
    ASSERT_EQ(decoded.size(), frames.size()) << what;
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(decoded[i] == frames[i]) << what << " frame " << i;
}

// Checks the canvas size apart from the frames, since it is stored on its own in the file. It fits
// only animations of the full stereogram size; tests with other sizes call expect_same directly.
void expect_frames(const DecodedAnimation& decoded, const std::vector<Raster>& frames)
{
    EXPECT_EQ(decoded.width, width);
    EXPECT_EQ(decoded.height, height);
    expect_same(decoded.frames, frames, "decoded");
}

// Shares one tile of 256 colours and its twelve frames among the tests of the suite, since drawing
// them is the same work each time. The tests reach both through const references, so none can
// change what the next one sees.
class AnimationTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The tile has to be made first, as the frames
    // are drawn with it.
    static void SetUpTestSuite()
    {
        tile_ = new stereo::Tile(tile_of_256_colours());
        frames_ = new std::vector<Raster>(moving_dome(*tile_, 12));
    }
    // Runs once after the last test of the suite. References from tile() and frames() end here.
    static void TearDownTestSuite()
    {
        delete frames_;
        delete tile_;
    }

    // Valid only between the suite's set-up and tear-down, because the pointer behind it is null
    // before that. A test must therefore use TEST_F with this fixture to call it.
    static const stereo::Tile& tile() { return *tile_; }
    static const std::vector<Raster>& frames() { return *frames_; }

private:
    static inline stereo::Tile* tile_ = nullptr;
    static inline std::vector<Raster>* frames_ = nullptr;
};

// What the GIF palette rests on: a stereogram holds the colours of its
// tile, the background of its bare part included, and no other.
TEST_F(AnimationTest, TheSequenceHasTheTilesColoursAndMoves)
{
    // Exactly 256 colours with the background among them is the hardest case for one palette:
    // every index is taken and none is left to mark unchanged pixels.
    const std::set<std::uint32_t> tile_colours(tile().begin(), tile().end());
    ASSERT_EQ(tile_colours.size(), 256u);
    ASSERT_EQ(tile_colours.count(background), 1u);
    // Neighbouring frames must differ, or the decoding tests would pass with a writer that stored
    // the first frame over and over.
    for (std::size_t i = 1; i < frames().size(); ++i)
        EXPECT_FALSE(frames()[i] == frames()[i - 1]) << "frame " << i;
    // Equality of the sets asks for two things: no frame has a colour from outside the tile, and
    // each frame uses all 256.
    for (const Raster& frame : frames())
        EXPECT_EQ(std::set<std::uint32_t>(frame.data(), frame.data() + frame.pixel_count()), tile_colours);
}

// Compares the palette as a set, so the order of its entries is free. Zero local palettes shows
// that no frame brought colours of its own beside the shared ones.
TEST_F(AnimationTest, GifFramesDecodeToTheirStereogramsWithOnePalette)
{
    const DecodedAnimation decoded = decode_gif(gif_of(tile(), frames()));
    expect_frames(decoded, frames());
    EXPECT_EQ(decoded.loop_count, 0);
    EXPECT_EQ(decoded.durations, std::vector<int>(frames().size(), 4));  // 25 fps
    EXPECT_EQ(decoded.global_palette.size(), 256u);
    EXPECT_EQ(decoded.local_palettes, 0);
    const std::set<std::uint32_t> palette(decoded.global_palette.begin(), decoded.global_palette.end());
    EXPECT_EQ(palette, std::set<std::uint32_t>(tile().begin(), tile().end()));
}

// WebP counts time in milliseconds, so a frame at 25 fps lasts 1000 / 25 = 40, where the GIF has
// 100 / 25 = 4 hundredths of a second.
TEST_F(AnimationTest, WebpFramesDecodeToTheirStereograms)
{
    const DecodedAnimation decoded = decode_webp(webp_of(frames()));
    expect_frames(decoded, frames());
    EXPECT_EQ(decoded.loop_count, 0);
    EXPECT_EQ(decoded.durations, std::vector<int>(frames().size(), 40));
}

TEST_F(AnimationTest, FrameRateAndLoopCountAsAsked)
{
    // Three frames are enough here, since only the timing and the loop count vary, and each case
    // encodes and decodes both formats.
    const std::vector<Raster> three(frames().begin(), frames().begin() + 3);
    struct Case {
        AnimationTiming timing;
        int centiseconds;
        int milliseconds;
    };
    // Each unit is rounded by itself from the rate. At 24 fps, 1000 / 24 = 41.67 gives 42 ms and
    // 100 / 24 = 4.17 gives 4 hundredths. The rates 67 and 66 lie on either side of 1.5
    // hundredths: 1.49 becomes 1 and 1.52 becomes 2, while both are 15 ms.
    for (const Case& c : {Case{{1, 0}, 100, 1000}, Case{{30, 3}, 3, 33}, Case{{24, 1}, 4, 42},
                          Case{{100, max_loop_count}, 1, 10}, Case{{67, 2}, 1, 15}, Case{{66, 2}, 2, 15}}) {
        SCOPED_TRACE(::testing::Message() << c.timing.fps << " fps, loop " << c.timing.loop_count);
        const DecodedAnimation gif = decode_gif(gif_of(tile(), three, c.timing));
        expect_frames(gif, three);
        EXPECT_EQ(gif.loop_count, c.timing.loop_count);
        EXPECT_EQ(gif.durations, std::vector<int>(3, c.centiseconds));
        const DecodedAnimation webp = decode_webp(webp_of(three, c.timing));
        expect_frames(webp, three);
        EXPECT_EQ(webp.loop_count, c.timing.loop_count);
        EXPECT_EQ(webp.durations, std::vector<int>(3, c.milliseconds));
    }
}

TEST(AnimationFormats, GifChangedRectanglesAndTransparencyDecodeAlikeAndMakeSmallerFiles)
{
    // A tile of 2 colours leaves an index free for unchanged pixels; one of
    // 256 does not, and its frames are stored as they are.
    for (const stereo::Tile& tile : {random_dot_tile(4), tile_of_256_colours()}) {
        const std::vector<Raster> frames = moving_dome(tile, 6);
        std::vector<std::size_t> sizes;
        // From the plainest storage to the default settings. The order matters, because the checks
        // below read sizes by position: 0 with both settings off, 1 with the first on, 2 with the
        // defaults.
        for (const GifSettings settings : {GifSettings{false, false}, GifSettings{true, false}, GifSettings{}}) {
            const auto bytes = gif_of(tile, frames, {}, settings);
            const DecodedAnimation decoded = decode_gif(bytes);
            expect_frames(decoded, frames);
            EXPECT_EQ(decoded.local_palettes, 0);
            sizes.push_back(bytes.size());
        }
        // With all 256 indices in use the last setting can save nothing, so the sizes must be
        // equal to the byte. With two colours the file must shrink again.
        EXPECT_LT(sizes[1], sizes[0]);
        if (colour_count(tile) < 256)
            EXPECT_LT(sizes[2], sizes[1]);
        else
            EXPECT_EQ(sizes[2], sizes[1]);
    }
}

TEST_F(AnimationTest, RepeatedFramesShowForTheirTime)
{
    // A frame again, and the first one after it: the rectangle of no change
    // and a change back to the start.
    const std::vector<Raster> sequence{frames()[0], frames()[1], frames()[1], frames()[1], frames()[0]};
    // The GIF is expected to give back five frames of 4 hundredths each, repeats included, so its
    // frames can be compared one to one with the sequence.
    const DecodedAnimation gif = decode_gif(gif_of(tile(), sequence));
    expect_frames(gif, sequence);
    EXPECT_EQ(gif.durations, std::vector<int>(sequence.size(), 4));

    // WebP lengthens the frame before instead of storing one again: what
    // shows in each 40 ms is the frame given for it.
    const DecodedAnimation webp = decode_webp(webp_of(sequence));
    // Spreads each decoded frame over the 40 ms slots it covers. Durations of 40, 120 and 40 would
    // give 1 + 3 + 1 = 5 entries, to be compared with the five frames that went in. The pointers
    // stay good because webp isn't changed after this.
    std::vector<const Raster*> shown;
    for (std::size_t i = 0; i < webp.frames.size(); ++i) {
        // A duration that is no multiple of 40 would be rounded up to a whole slot by the loop
        // below and could hide a timing error.
        ASSERT_EQ(webp.durations[i] % 40, 0) << i;
        for (int t = 0; t < webp.durations[i]; t += 40)
            shown.push_back(&webp.frames[i]);
    }
    // Must hold before the next loop, which reads shown by the indices of sequence.
    ASSERT_EQ(shown.size(), sequence.size());
    for (std::size_t i = 0; i < sequence.size(); ++i)
        EXPECT_TRUE(*shown[i] == sequence[i]) << "at " << 40 * i << " ms";
}

// ImageMagick composes the frames by itself: the same pictures, through a
// second reader of both formats.
TEST(AnimationFormats, ImageMagickSeesTheSameFrames)
{
    // Skipped and not failed where the tool is absent, so the suite can run on a machine without
    // it.
    if (!testing_support::have_imagemagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    for (const stereo::Tile& tile : {random_dot_tile(2), tile_of_256_colours()}) {
        const std::vector<Raster> frames = moving_dome(tile, 4);
        const auto gif = testing_support::coalesce_with_imagemagick(gif_of(tile, frames), "a.gif");
        // Stops the test if the tool gave no result, since reading an empty optional on the next
        // line would be undefined.
        ASSERT_TRUE(gif.has_value());
        expect_same(*gif, frames, "GIF");
        const auto webp = testing_support::coalesce_with_imagemagick(webp_of(frames), "a.webp");
        ASSERT_TRUE(webp.has_value());
        expect_same(*webp, frames, "WebP");
    }
}

// With one frame there is nothing to compare against, so the writers' handling of changes between
// frames plays no part: the first frame must stand as a whole picture.
TEST(AnimationFormats, ASingleFrameDecodesToItself)
{
    const stereo::Tile tile = random_dot_tile(5);
    const std::vector<Raster> one{stereogram(tile, testing_support::moving_dome_rows(0, 1))};
    expect_frames(decode_gif(gif_of(tile, one)), one);
    expect_frames(decode_webp(webp_of(one)), one);
}

TEST(AnimationFormats, RandomDotFramesKeepOneTwoColourPalette)
{
    // Two tile colours and one spare index make three entries, and a GIF palette has a power of
    // two of them, hence four.
    const stereo::Tile tile = random_dot_tile(1);
    const std::vector<Raster> frames = moving_dome(tile, 6);
    const DecodedAnimation decoded = decode_gif(gif_of(tile, frames));
    expect_frames(decoded, frames);
    // Black, white and an index for unchanged pixels, in a palette of four.
    ASSERT_EQ(decoded.global_palette.size(), 4u);
    // The palette starts with the tile's own colours in rising order, black before white. The
    // entries after them are left unchecked.
    EXPECT_EQ(decoded.global_palette[0], 0xFF000000u);
    EXPECT_EQ(decoded.global_palette[1], white);
    EXPECT_EQ(decoded.local_palettes, 0);
    for (const Raster& frame : decoded.frames)
        EXPECT_EQ(colour_count({frame.data(), frame.pixel_count()}), 2u);
}

// The LZW codes of every width: palettes from one colour (the shortest
// codes, two bits) to 256, frames of noise that fill the dictionary many
// times over and of one colour whose runs make the longest strings, odd
// sizes, and frames that change in part, wholly or not at all.
TEST(AnimationFormats, GifFramesOfEveryPaletteSizeDecodeExactly)
{
    // One sink serves all the cases. encode takes the bytes out after each writer has finished, so
    // each decode gets one animation.
    MemorySink sink;
    struct Case {
        std::size_t colours;
        int width;
        int height;
    };
    const Case cases[]{{1, 7, 5}, {2, 640, 480}, {3, 333, 211}, {5, 1000, 3}, {16, 2, 900},
                       {129, 401, 300}, {255, 640, 480}, {256, 640, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours, " + std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<std::uint32_t> palette;
        // Multiples of 0x010305 stay distinct up to index 255. At 254 and 255 the product passes
        // 24 bits, but the carry lands on an alpha bit that is set already: 254 gives 0xFF00FEF6
        // and 255 gives 0xFF0201FB.
        for (std::size_t i = 0; i < c.colours; ++i)
            palette.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 0x010305u));
        // Seeded by the number of colours, so each case has its own noise and the same noise on
        // each run.
        std::mt19937 random(static_cast<unsigned>(c.colours));
        Raster noise = Raster::unset(c.width, c.height);
        for (std::size_t i = 0; i < noise.pixel_count(); ++i)
            noise.data()[i] = palette[random() % c.colours];
        Raster plain = Raster::unset(c.width, c.height);
        plain.fill(palette.back());
        Raster changed = noise;
        // Redraws a block that reaches the right edge: for 640 x 480, rows 160 to 239 and columns
        // 160 to 639. In the picture 3 rows high, 3 / 3 and 3 / 2 are both 1, so no row is redrawn
        // and changed equals noise.
        for (int y = c.height / 3; y < c.height / 2; ++y)
            for (int x = c.width / 4; x < c.width; ++x)
                changed.set_pixel(x, y, palette[random() % c.colours]);
        // The order makes the kinds of change: plain to noise is nearly the whole picture, noise
        // to changed a part, changed to itself nothing, and the last step goes back to one colour.
        const std::vector<Raster> frames{plain, noise, changed, changed, plain};
        const auto writer = make_gif_writer(sink, c.width, c.height, palette, {});
        const DecodedAnimation decoded = decode_gif(encode(*writer, sink, frames));
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
        expect_same(decoded.frames, frames, "decoded");
    }
}

// A palette may name a colour twice; its pixels take one of its indices
// and decode to it all the same, next to a colour that is there once.
TEST(AnimationFormats, APaletteWithAColourTwiceStillIndexesEveryPixel)
{
    MemorySink sink;
    const std::vector<std::uint32_t> palette{0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u, 0xFF0000FFu};
    std::mt19937 random(7);
    std::vector<Raster> frames;
    for (int f = 0; f < 3; ++f) {
        Raster frame = Raster::unset(90, 70);
        for (std::size_t i = 0; i < frame.pixel_count(); ++i)
            frame.data()[i] = palette[random() % palette.size()];
        frames.push_back(std::move(frame));
    }
    // Unlike gif_of, the palette goes to the writer as it is, because one made from a tile's set
    // of colours would not hold a repeated entry.
    const auto writer = make_gif_writer(sink, 90, 70, palette, {});
    // The decoder gives colours and not indices, so red compares equal whether it was stored as
    // index 0 or 2.
    expect_same(decode_gif(encode(*writer, sink, frames)).frames, frames, "decoded");
}

// At 256 colours, the largest count here, the default limit must still change nothing: the pixels
// come back equal, the palette has one entry for each colour, and the entries are in rising order.
TEST(ColourReduction, AtMostTheLimitStaysAsItIs)
{
    for (const std::size_t colours : {std::size_t{1}, std::size_t{2}, std::size_t{256}}) {
        std::vector<std::uint32_t> pixels;
        for (std::size_t i = 0; i < 2400; ++i)
            pixels.push_back(0xFF000000u | std::uint32_t(i % colours * 0x010101u));
        const ReducedColours result = reduce_colours(pixels);
        EXPECT_FALSE(result.reduced) << colours;
        EXPECT_EQ(result.pixels, pixels);
        EXPECT_EQ(result.palette.size(), colours);
        EXPECT_TRUE(std::is_sorted(result.palette.begin(), result.palette.end()));
    }
}

TEST(ColourReduction, MoreColoursBecomeAtMostTheLimitEveryTimeAlike)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> pixels;
        std::size_t limit;
    };
    // One random pattern feeds three of the cases, so the same colours are pressed into 256, 16
    // and 1.
    const Raster random = testing_support::dotted_pattern(60, 40, 3);
    // Filled with 256 shades of red and one blue. A remainder of 256 carries its product out of
    // the red byte onto an alpha bit already set, and the added 0xFF makes it 0xFF0000FF, which no
    // red equals. That is one colour over the limit.
    std::vector<std::uint32_t> grays_257;
    for (std::uint32_t i = 0; i < 2400; ++i)
        grays_257.push_back(0xFF000000u | (i % 257 * 0x010000u) | (i % 257 > 255 ? 0xFFu : 0u));
    const Case cases[] = {
        {"random colours", {random.data(), random.data() + random.pixel_count()}, 256},
        {"257 colours", grays_257, 256},
        {"random colours into 16", {random.data(), random.data() + random.pixel_count()}, 16},
        {"random colours into 1", {random.data(), random.data() + random.pixel_count()}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes sure that the case really is over its limit; otherwise the reduction would have
        // nothing to do.
        ASSERT_GT(colour_count(c.pixels), c.limit);
        const ReducedColours result = reduce_colours(c.pixels, c.limit);
        EXPECT_TRUE(result.reduced);
        EXPECT_LE(result.palette.size(), c.limit);
        // Guards against a reduction that meets the limit by throwing nearly all colours away. For
        // limits of 16 and 1 this and the line above allow exactly 16 and exactly 1; for 256 they
        // allow 16 to 256.
        EXPECT_GE(result.palette.size(), std::min<std::size_t>(c.limit, 16));
        ASSERT_EQ(result.pixels.size(), c.pixels.size());
        const std::set<std::uint32_t> palette(result.palette.begin(), result.palette.end());
        // Equal sets mean that no pixel has a colour outside the palette and no palette entry goes
        // unused.
        EXPECT_EQ(std::set<std::uint32_t>(result.pixels.begin(), result.pixels.end()), palette);
        // One colour becomes one colour, wherever it is.
        for (std::size_t i = 0; i < c.pixels.size(); ++i) {
            // Looks at most 299 pixels ahead, which keeps the number of pairs down. The 257
            // colours repeat every 257 pixels, so their repeats still fall inside that reach.
            for (std::size_t j = i + 1; j < std::min(c.pixels.size(), i + 300); ++j) {
                if (c.pixels[i] == c.pixels[j]) {
                    EXPECT_EQ(result.pixels[i], result.pixels[j]);
                }
            }
        }
        // The same input must give the same pixels and the same palette order, as a result that
        // varied would make files differ from run to run.
        const ReducedColours again = reduce_colours(c.pixels, c.limit);
        EXPECT_EQ(again.pixels, result.pixels);
        EXPECT_EQ(again.palette, result.palette);
    }
}

TEST(ColourReduction, ReducedColoursStayNearTheirOriginals)
{
    // A smooth 60 x 40 gradient, every pixel its own colour: 256 groups of
    // neighbours, each a little patch of the gradient.
    std::vector<std::uint32_t> pixels;
    // The channels reach 4 * 59 = 236, 6 * 39 = 234 and 2 * 98 = 196, so none spills into its
    // neighbour.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            pixels.push_back(0xFF000000u | std::uint32_t(4 * x) << 16 | std::uint32_t(6 * y) << 8
                             | std::uint32_t(2 * (x + y)));
    const ReducedColours result = reduce_colours(pixels);
    ASSERT_TRUE(result.reduced);
    // The largest difference in any single channel of any pixel, and not an average, so one badly
    // placed colour is enough to fail.
    int worst = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(int(pixels[i] >> shift & 0xFF) - int(result.pixels[i] >> shift & 0xFF)));
    EXPECT_LE(worst, 16);
    // 2400 different colours can't all survive in a smaller palette, so a worst difference of 0
    // would mean that the comparison itself is broken.
    EXPECT_GT(worst, 0);
}

TEST(AnimationFormats, ATileOfTooManyColoursIsReducedOnceAndItsFramesDecodeExactly)
{
    MemorySink sink;
    const stereo::Tile original = pattern_tile(testing_support::dotted_pattern(60, 40, 9), background);
    ASSERT_GT(colour_count(original), 256u);
    const ReducedColours colours = gif_colours(original);
    ASSERT_TRUE(colours.reduced);
    // A reduced palette stays one below 256, which leaves an index for unchanged pixels. A tile
    // that already has exactly 256 colours keeps them all and has no such index.
    ASSERT_LE(colours.palette.size(), 255u);
    stereo::Tile reduced;
    // The reduced pixels are in the order of the tile's own, one for each, so they fill the new
    // tile exactly. The frames must be drawn from this tile and not from the original.
    std::copy(colours.pixels.begin(), colours.pixels.end(), reduced.begin());

    const std::vector<Raster> frames = moving_dome(reduced, 5);
    const auto writer = make_gif_writer(sink, width, height, colours.palette, {});
    const DecodedAnimation decoded = decode_gif(encode(*writer, sink, frames));
    expect_frames(decoded, frames);
    EXPECT_EQ(decoded.local_palettes, 0);
    // The frames of the original tile have colours the palette lacks.
    const auto refusing = make_gif_writer(sink, width, height, colours.palette, {});
    // The reduction happens to the tile before drawing. The writer doesn't pick a near colour for
    // a pixel that the palette lacks but throws.
    EXPECT_THROW(refusing->add_frame(moving_dome(original, 1).front()), EAnimationError);
}

// The message of the animation error that the action ends with.
std::string error_of(const std::function<void()>& action)
{
    // Catches only the writers' own error type. Any other exception leaves the function and fails
    // the test, so a wrong kind of error can't pass for a message.
    try {
        action();
    } catch (const EAnimationError& error) {
        return error.what();
    }
    // Returned when nothing was thrown. It equals none of the expected messages, so a missing
    // error shows up as an ordinary mismatch.
    return "(no error)";
}

TEST(AnimationErrors, WritersRefuseWhatTheyCannotMake)
{
    MemorySink sink;
    const std::vector<std::uint32_t> two{0xFF000000u, white};
    // The frame that the small writers accept: 8 x 4 and in a palette colour. Cases that need an
    // earlier or a correct frame use it, so that only the step under test can throw.
    const Raster black = [] {
        Raster r = Raster::unset(8, 4);
        r.fill(0xFF000000u);
        return r;
    }();
    // Each call makes a fresh writer, so an error in one case can't carry over into another. Cases
    // on limits throw while the writer is made; the others throw on a later call.
    const auto gif = [&](AnimationTiming timing = {}) { return make_gif_writer(sink, 8, 4, two, timing); };
    const auto webp = [&](AnimationTiming timing = {}) { return make_webp_writer(sink, 8, 4, timing); };
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* message;
    };
    // The actions only run in the loop at the end, one by one. Messages count frames from 1, and a
    // frame of the wrong size is expected to be named by its size, although its pixels were not
    // set.
    const Case cases[] = {
        {"GIF at 0 fps", [&] { gif({0, 0}); }, "the frame rate must be from 1 to 100 frames a second, not 0"},
        {"WebP at 101 fps", [&] { webp({101, 0}); }, "the frame rate must be from 1 to 100 frames a second, not 101"},
        {"GIF looping -1 times", [&] { gif({25, -1}); }, "the loop count must be from 0 to 65535, not -1"},
        {"WebP looping 65536 times", [&] { webp({25, 65536}); }, "the loop count must be from 0 to 65535, not 65536"},
        {"GIF of no width", [&] { make_gif_writer(sink, 0, 4, two, {}); }, "a GIF is 1 to 65535 pixels a side, not 0 x 4"},
        {"WebP too wide", [&] { make_webp_writer(sink, 16384, 1, {}); },
         "a WebP picture is 1 to 16383 pixels a side, not 16384 x 1"},
        {"WebP effort 10", [&] { make_webp_writer(sink, 8, 4, {}, {.effort = 10}); },
         "the WebP effort must be from 0 to 9, not 10"},
        {"GIF of no colours", [&] { make_gif_writer(sink, 8, 4, {}, {}); }, "a GIF palette holds 1 to 256 colours, not 0"},
        {"GIF of 257 colours", [&] { make_gif_writer(sink, 8, 4, std::vector<std::uint32_t>(257, white), {}); },
         "a GIF palette holds 1 to 256 colours, not 257"},
        {"GIF frame too small", [&] { gif()->add_frame(Raster::unset(8, 3)); },
         "frame 1 is 8 x 3, the animation 8 x 4"},
        {"WebP frame too large", [&] { webp()->add_frame(Raster::unset(9, 4)); },
         "frame 1 is 9 x 4, the animation 8 x 4"},
        {"WebP empty frame", [&] { webp()->add_frame(Raster()); }, "frame 1 is 0 x 0, the animation 8 x 4"},
        {"GIF colour not in the palette",
         [&] {
             Raster red = black;
             // The first frame is good and the second has one red pixel, so the message has to
             // give the right frame number as well as the position and the colour.
             red.set_pixel(5, 2, 0xFFFF0000u);
             const auto writer = gif();
             writer->add_frame(black);
             writer->add_frame(red);
         },
         "frame 2 has the colour #FF0000 at (5, 2), which the palette lacks"},
        {"GIF of no frames", [&] { gif()->finish(); }, "an animation needs one frame at least"},
        {"WebP of no frames", [&] { webp()->finish(); }, "an animation needs one frame at least"},
        {"GIF frame after the end",
         [&] {
             const auto writer = gif();
             writer->add_frame(black);
             writer->finish();
             writer->add_frame(black);
         },
         "the GIF takes no more frames"},
        {"WebP finished twice",
         [&] {
             const auto writer = webp();
             writer->add_frame(black);
             writer->finish();
             writer->finish();
         },
         "the WebP cannot be finished after an error or twice"},
        {"GIF finished after a refused frame",
         [&] {
             const auto writer = gif();
             writer->add_frame(black);
             // Swallows the refusal, so that what error_of sees comes from the finish below. A
             // refused frame closes the writer for good, even though a good frame went in before
             // it.
             try {
                 writer->add_frame(Raster::unset(1, 1));
             } catch (const EAnimationError&) {
             }
             writer->finish();
         },
         "the GIF cannot be finished after an error or twice"},
        {"WebP frame after a refused frame",
         [&] {
             const auto writer = webp();
             // Here the refused frame is the first, and the good one after it must be turned away
             // as well.
             try {
                 writer->add_frame(Raster::unset(1, 1));
             } catch (const EAnimationError&) {
             }
             writer->add_frame(black);
         },
         "the WebP takes no more frames"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(c.action), c.message) << c.what;
}

TEST(AnimationTiming, FrameTimesRoundToTheNearestUnit)
{
    struct Case {
        int fps;
        int milliseconds;
        int centiseconds;
    };
    // Halves go up: 8 fps is 12.5 hundredths and becomes 13, 40 fps is 2.5 and becomes 3. At 80
    // fps, 12.5 ms becomes 13 while 1.25 hundredths becomes 1, so neither value can be worked out
    // from the other rounded one.
    for (const Case& c : {Case{1, 1000, 100}, Case{3, 333, 33}, Case{8, 125, 13}, Case{25, 40, 4}, Case{40, 25, 3},
                          Case{80, 13, 1}, Case{100, 10, 1}}) {
        EXPECT_EQ(frame_milliseconds(c.fps), c.milliseconds) << c.fps;
        EXPECT_EQ(frame_centiseconds(c.fps), c.centiseconds) << c.fps;
    }
}

} // namespace
} // namespace picture::testing

// Stands outside the namespaces above, so the function under test is called with its full name.
// nearest_colours changes the pixels in place and leaves the palette alone.
TEST(ColourReduction, NearestColoursKeepTheirOwnAndTakeTheClosest)
{
    const std::vector<std::uint32_t> palette{0xFF000000u, 0xFF808080u, 0xFFFFFFFFu, 0xFFFF0000u};
    struct Case {
        std::uint32_t pixel;
        std::uint32_t nearest;
    };
    // The greys lie around the midpoint between 0x00 and 0x80: 0x40 is 64 from both and goes to
    // black, the earlier entry, while 0x41 is 65 from one and 63 from the other and goes to 0x80.
    const std::vector<Case> cases{
        {0xFF000000u, 0xFF000000u}, {0xFF808080u, 0xFF808080u}, {0xFF404040u, 0xFF000000u}, {0xFF414141u, 0xFF808080u},
        {0xFFC00000u, 0xFFFF0000u}, {0xFFF0F0F0u, 0xFFFFFFFFu},
        {0xFF404040u, 0xFF000000u},  // the same colour again, from what was found the first time
    };
    std::vector<std::uint32_t> pixels;
    for (const Case& c : cases)
        pixels.push_back(c.pixel);
    picture::nearest_colours(pixels, palette);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(pixels[i], cases[i].nearest) << std::hex << cases[i].pixel;
    // Of two as near, the first: 0x40 is as far from 0x00 as 0x80 is from it.
    std::vector<std::uint32_t> tie{0xFF400000u};
    picture::nearest_colours(tie, std::vector<std::uint32_t>{0xFF000000u, 0xFF800000u});
    EXPECT_EQ(tie[0], 0xFF000000u);
    // With no palette entry there is no nearest colour, so an empty palette is an error and the
    // pixels have nothing to become.
    EXPECT_THROW(picture::nearest_colours(tie, std::vector<std::uint32_t>{}), std::invalid_argument);
}
