// Animations: whole runs of the converter decoded by giflib and libwebp,
// frame by frame against the pictures it makes of each depth map alone.
#include "animations.h"
#include "converter_run.h"
#include "depth_maps.h"
#include "md5.h"
#include "pixels.h"
#include "png_bytes.h"
#include "temp_folder.h"

#include "picture/animation.h"
#include "picture/bmp_writer.h"
#include "picture/colors.h"
#include "picture/gif_writer.h"
#include "picture/picture_file.h"
#include "picture/stereo_view.h"
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

using namespace converter_testing;
using testing_support::Bytes;
using testing_support::DecodedAnimation;
using testing_support::read_bytes;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// The tests count on these twelve maps: they index maps_[11], and moving_disc() divides by this
// number less one, so it must stay above 1. A different length also changes the sequences whose
// digests are written down below.
constexpr int sequence_length = 12;

// Frame i of a sequence: a raised disc whose centre moves from left to
// right, on a slope.
std::uint8_t moving_disc(int frame, int x, int y)
{
    // The centre goes from 120 in frame 0 to 520 in frame 11. Dividing by sequence_length - 1
    // makes the last frame reach the end of the way: frame 6 has its centre at about 338.2.
    const double cx = 120 + 400.0 * frame / (sequence_length - 1);
    // The centre stays on row 240, so only the column tells one frame from the next.
    const double r = std::hypot(x - cx, y - 240.0);
    // Inside the disc the depth falls from 200 at the centre to just above 110 at the rim. Outside
    // it rises by one every 8 rows, to 59 in row 479, so the rim is a clear step in any row and
    // both values fit a byte.
    return r < 90 ? static_cast<std::uint8_t>(200 - r) : static_cast<std::uint8_t>(y / 8);
}

// A 60 x 40 pattern of 200 colours, fewer than a GIF's palette holds.
picture::Raster few_colour_pattern()
{
    // The loops below set each of the 60 x 40 pixels, so nothing of the unset raster reaches the
    // file.
    picture::Raster pattern = picture::Raster::unset(60, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            // The remainder keeps c from 0 to 199, and red is c itself, so different values of c
            // are different colours and there can be no more than 200. For c = 100 the pixel has
            // red 100, green 155 and blue 244 (500 less 256).
            const auto c = static_cast<std::uint32_t>((x * 7 + y * 13) % 200);
            pattern.set_pixel(x, y, 0xFF000000u | (c * 1) << 16 | (255 - c) << 8 | (c * 5 % 256));
        }
    }
    // Staying under 256 colours matters to the tests that expect an empty error output: a tile
    // with more makes a GIF run print a note about reducing it.
    return pattern;
}

// Gives each test a folder of its own with a pattern and the twelve maps of the moving disc,
// written before the test starts. Tests build a command line with animate(), decode the file the
// converter leaves, and hold its frames against what single() makes of the same maps.
class AnimationRun : public ::testing::Test {
protected:
    AnimationRun()
    {
        // write() gives back the name it wrote to, which goes on the command lines as it stands.
        pattern_ = folder_.write("vzor.bmp", picture::encode_bmp(few_colour_pattern()));
        for (int i = 0; i < sequence_length; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "maps/%04d.bmp", i);
            // The subfolder has to be there before the first map is written into it; on later
            // turns the call finds it and does nothing.
            fs::create_directories(folder_.file("maps"));
            // The frame number is captured by value, so each map is drawn with its own position of
            // the disc.
            maps_.push_back(folder_.write(name, testing_support::depth_map_file([i](int x, int y) {
                return moving_disc(i, x, y);
            })));
        }
    }

    // The picture kovrel-convert makes of the depth map alone.
    picture::Raster single(const std::string& depth_map, const std::string& pattern)
    {
        // Each call writes over the same file, so the picture is loaded into memory before
        // returning and earlier results stay good. A failed run is reported with EXPECT, since
        // ASSERT cannot be used in a function that returns a value.
        const std::string out = folder_.file("single.bmp");
        const Outcome outcome = run_converter({"-q", depth_map, pattern, out});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return picture::load_bmp_file(out);
    }

    // Completes a command line: the options given, then the pattern, then "--" and the maps in
    // frame order. The options must come first because what follows "--" is read as names. The
    // argument list is taken by value, so the caller's copy is left alone.
    std::vector<std::string> animate(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.end(), {"-p", pattern_, "--"});
        arguments.insert(arguments.end(), maps_.begin(), maps_.end());
        return arguments;
    }

    // pattern_ and maps_ hold names inside this folder, so they are of use only as long as it
    // exists.
    TempFolder folder_;
    std::string pattern_;
    // In frame order: maps_[i] is the map of frame i.
    std::vector<std::string> maps_;
};

// Makes the twelve single pictures once, then runs seven command lines over the same maps and
// compares size, loop count, frames and durations. The cases mix the ways to write an option
// (--loop=3, --loop 2, -j1, -j 4), and two of them name a format that contradicts the ending of
// the file.
TEST_F(AnimationRun, EveryFrameIsTheSinglePictureOfItsMapWithTheTimingAsked)
{
    // The cases below change only format, timing and threads, none of which may alter a pixel, so
    // one set of pictures serves them all.
    std::vector<picture::Raster> singles;
    for (const auto& map : maps_)
        singles.push_back(single(map, pattern_));
    // One command line and what its file must say of itself; gif picks the decoder, and with it
    // the unit of delay.
    struct Case {
        std::string name;
        std::vector<std::string> options;
        bool gif;
        int loop_count;
        int delay;  // hundredths of a second in a GIF, milliseconds in a WebP
    };
    // The delays are the frame time rounded to the nearest unit. At 12 frames a second a GIF gets
    // 100 / 12 = 8.33, so 8; at 67 it gets 1.49, so 1. At 7 a WebP gets 1000 / 7 = 142.86, so 143.
    // The defaults of 4 and 40 are both 25 frames a second. A loop count of 0 means for ever, and
    // 65535 is the largest the option takes.
    const Case cases[]{
        {"default.gif", {}, true, 0, 4},
        {"slow.GIF", {"--fps", "12", "--loop=3", "-j", "4"}, true, 3, 8},
        {"gif-named.webp", {"--format", "gif", "--fps=100", "-j1", "--loop", "65535"}, true, 65535, 1},
        {"fast.gif", {"--fps", "67"}, true, 0, 1},
        {"default.webp", {"-j", "3"}, false, 0, 40},
        {"slow.WebP", {"--fps", "7", "--loop", "2", "-j", "8"}, false, 2, 143},
        {"webp-named.gif", {"--format=webp", "--fps", "1"}, false, 0, 1000},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.options;
        const std::string output = folder_.file(c.name);
        arguments.insert(arguments.end(), {"--animate", output});
        const Outcome outcome = run_converter(animate(arguments));
        ASSERT_EQ(outcome.status, 0) << c.name << ": " << outcome.err;
        // No -q is given here, so a note of any kind would show up in this text.
        EXPECT_EQ(outcome.err, "") << c.name;  // a pattern of 200 colours needs no reduction
        const Bytes bytes = read_bytes(output);
        const DecodedAnimation decoded = c.gif ? testing_support::decode_gif(bytes) : testing_support::decode_webp(bytes);
        EXPECT_EQ(decoded.width, stereo::picture_width) << c.name;
        EXPECT_EQ(decoded.height, stereo::picture_height) << c.name;
        EXPECT_EQ(decoded.loop_count, c.loop_count) << c.name;
        // The count has to be right before the loop below indexes the decoded frames. It also
        // shows that a WebP joined none of these frames, as it does with repeated ones.
        ASSERT_EQ(decoded.frames.size(), singles.size()) << c.name;
        for (std::size_t i = 0; i < singles.size(); ++i)
            EXPECT_TRUE(decoded.frames[i] == singles[i]) << c.name << ", frame " << i;
        EXPECT_EQ(decoded.durations, std::vector<int>(singles.size(), c.delay)) << c.name;
        // The frames draw on the colours of one tile, so the palette at the head of the GIF must
        // do for all of them.
        if (c.gif) {
            EXPECT_EQ(decoded.local_palettes, 0) << c.name;
        }
    }
}

// Frames are encoded on the threads that render them and joined in order:
// the file is the same whatever the threads, and every frame is still the
// single picture of its map, a map repeated (nothing changed: a GIF stores
// one pixel, a WebP shows the frame before longer) and a pattern of two
// colours (the shortest LZW codes) among them.
TEST_F(AnimationRun, OneJobAndSixMakeTheSameFileOfTheSameFrames)
{
    // Eight maps, with maps_[1] three times in a row and maps_[0] coming back later. The run of
    // equal maps gives frames in which nothing changes, while the later return shows that a frame
    // is compared with the one just before it and not with any earlier one.
    const std::vector<std::string> maps{maps_[0], maps_[1], maps_[1], maps_[1], maps_[2], maps_[7], maps_[0], maps_[11]};
    // The single pictures, with a pattern or with random dots.
    std::vector<picture::Raster> singles;
    // The seed 3 makes separate runs draw the same dots; without that, the single pictures could
    // not be compared with the frames.
    std::vector<picture::Raster> dot_singles;
    for (const auto& map : maps) {
        singles.push_back(single(map, pattern_));
        const std::string out = folder_.file("dots.bmp");
        ASSERT_EQ(run_converter({"-q", "--random-dot=3", map, out}).status, 0);
        dot_singles.push_back(picture::load_bmp_file(out));
    }
    for (const std::string name : {"frames.gif", "frames.webp", "dots.gif", "dots.webp"}) {
        SCOPED_TRACE(name);
        const bool gif = name.ends_with(".gif");
        const bool dots = name.starts_with("dots");
        Bytes files[2];
        // The first run has one job, the second six. Both write to the same name, so the bytes are
        // read before the next run replaces them.
        for (const int i : {0, 1}) {
            std::vector<std::string> arguments{"-q", "-j", i == 0 ? "1" : "6", "--animate", folder_.file(name)};
            if (dots)
                arguments.push_back("--random-dot=3");
            else
                arguments.insert(arguments.end(), {"-p", pattern_});
            arguments.push_back("--");
            arguments.insert(arguments.end(), maps.begin(), maps.end());
            const Outcome outcome = run_converter(arguments);
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            files[i] = read_bytes(folder_.file(name));
        }
        // This comparison is what lets the decoding below look at the second file alone.
        EXPECT_EQ(files[0], files[1]);
        const DecodedAnimation decoded = gif ? testing_support::decode_gif(files[1]) : testing_support::decode_webp(files[1]);
        const std::vector<picture::Raster>& expected = dots ? dot_singles : singles;
        // What shows in each frame's time, a WebP's lengthened frames counted
        // for as many as they stand for.
        std::vector<const picture::Raster*> shown;
        // No --fps is given, so the frames have the default time: 4 hundredths in a GIF, 40
        // milliseconds in a WebP.
        const int delay = gif ? 4 : 40;
        for (std::size_t i = 0; i < decoded.frames.size(); ++i) {
            // A duration that is no multiple of the frame time would be rounded up by the loop
            // below and could hide a wrong timing.
            ASSERT_EQ(decoded.durations[i] % delay, 0) << i;
            // One entry goes in for each frame time the frame lasts: a WebP frame of 120
            // milliseconds stands for three maps and is entered three times. The pointers stay
            // good because decoded.frames is not changed afterwards.
            for (int t = 0; t < decoded.durations[i]; t += delay)
                shown.push_back(&decoded.frames[i]);
        }
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(*shown[i] == expected[i]) << "frame " << i;
        // A GIF keeps all eight frames. In a WebP the three equal ones become one, which leaves
        // six.
        EXPECT_EQ(decoded.frames.size(), gif ? maps.size() : maps.size() - 2);
    }
}

// Writing each frame as it comes changed no byte of the files: their
// digests, for maps, patterns and options that take every path of the
// writers (palettes of 2, 3, 5, 200 and 255 colours, changed rectangles,
// repeated frames, a still WebP of one frame, fitted and symmetric
// pictures), are those of the files the converter wrote before.
TEST_F(AnimationRun, TheFilesAreTheBytesTheyWereBeforeFramesWereStreamed)
{
    // Five greyless steps of one colour, from 0 to 4 times 0x332211. The largest is 0xCC8844, so
    // no channel carries into the next.
    picture::Raster five = picture::Raster::unset(60, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            five.set_pixel(x, y, 0xFF000000u | std::uint32_t((x * 3 + y * 7) % 5) * 0x332211u);
    const std::string five_colours = folder_.write("five.bmp", picture::encode_bmp(five));
    picture::Raster three = five;
    // Every pixel copied from the other pattern is replaced; the copy only supplies a raster of
    // the right size. The last remainder leaves 0, 1 or 2, for three colours up to 0x80A0C0: pixel
    // 1 gives 7 % 11 % 3 = 1.
    for (std::size_t i = 0; i < three.pixel_count(); ++i)
        three.data()[i] = 0xFF000000u | std::uint32_t(i * 7 % 11 % 3) * 0x405060u;
    const std::string three_colours = folder_.write("three.bmp", picture::encode_bmp(three));
    const std::string many_colours = folder_.write("many.bmp", picture::encode_bmp(testing_support::dotted_pattern(60, 40, 5)));
    const std::vector<std::string> repeats{maps_[0], maps_[1], maps_[1], maps_[1], maps_[2], maps_[7], maps_[0], maps_[11]};
    struct Case {
        std::string name;
        std::vector<std::string> options;  // the pattern's and the output's with them
        std::vector<std::string> maps;     // none: the whole sequence
        const char* md5;
    };
    // A digest covers the encoded bytes and not just the pixels, so packing the same pictures in
    // another way fails here while the tests that decode still pass. After a change to the bytes
    // that is meant, check the frames with those tests before taking over new digests.
    const Case cases[] = {
        {"pattern.gif", {"-p", pattern_}, {}, "930f92f2a0dc71a9f8cc5273f056198d"},
        {"pattern.webp", {"-p", pattern_}, {}, "48cbf9a869feacba77f693bf81b2d62f"},
        {"dots.gif", {"--random-dot=3"}, {}, "24cedc663149f497f58039bb36cca7cd"},
        {"dots.webp", {"--random-dot=3"}, {}, "5312e5c64d5e39dc62df7e2086fe703e"},
        {"five.gif", {"-p", five_colours, "-j", "3"}, {}, "845d4b41532deb7fb1583b5cbbf7ea75"},
        {"three.gif", {"-p", three_colours, "--size", "777x333"}, {}, "b4d2af81b6413071dd4fa7519dfb3813"},
        {"many.gif", {"-p", many_colours}, {}, "d7a50c3420d45d7021d3deacdd9c5e04"},
        {"repeats.gif", {"-p", pattern_, "--fps", "12", "--loop", "3"}, repeats, "c7055a40c769df2f585dbf9d565ae660"},
        {"repeats.webp", {"-p", pattern_, "--fps", "12", "--loop", "3"}, repeats, "69e61666d8f5732a1d61cbf64e8e7571"},
        {"one.webp", {"-p", pattern_}, {maps_[4]}, "cd6e0752cfcc58789a0a467a22b6d998"},
        {"same.webp", {"--random-dot=7"}, {maps_[4], maps_[4], maps_[4]}, "43e55c200d77990c42dbf799c968cac7"},
        {"fitted.gif", {"--random-dot=5", "--size", "901x301", "-j", "2"}, {}, "5aa20c385c89d5267a3dfdb224278014"},
        {"fitted.webp", {"-p", pattern_, "--size", "901x301", "-j", "2"}, {}, "4a0e4f13194054a76a2ce25fe64d0abd"},
        {"symmetric.webp", {"-p", pattern_, "--symmetric", "--oversample", "2"}, {maps_[0], maps_[5], maps_[9]},
         "a79dc8d8658dab1601880cbc91dd7330"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        // -q keeps back the note that many.gif would otherwise cause by having its colours
        // reduced.
        arguments.insert(arguments.end(), {"-q", "--animate", folder_.file(c.name), "--"});
        const std::vector<std::string>& maps = c.maps.empty() ? maps_ : c.maps;
        arguments.insert(arguments.end(), maps.begin(), maps.end());
        const Outcome outcome = run_converter(arguments);
        ASSERT_EQ(outcome.status, 0) << c.name << ": " << outcome.err;
        EXPECT_EQ(testing_support::md5_hex(read_bytes(folder_.file(c.name))), c.md5) << c.name;
    }
}

// The frames go into the temporary file as they are made: with a map in
// the middle that never comes (a pipe no one writes into), the file holds
// the frames before it, byte for byte the start of the whole animation of
// those frames, and an interrupt then removes it, leaving the old output
// as it was.
TEST_F(AnimationRun, FramesGoIntoTheTemporaryFileAsTheyAreMadeAndAnInterruptRemovesIt)
{
    // Opening a pipe to read waits until someone opens it to write. No one does, so the converter
    // stays at this map for as long as the test needs.
    const std::string waiting = folder_.file("waiting.bmp");
    ASSERT_EQ(::mkfifo(waiting.c_str(), 0600), 0);
    for (const bool gif : {true, false}) {
        const std::string name = gif ? "streamed.gif" : "streamed.webp";
        SCOPED_TRACE(name);
        // Builds the command line for the first so many maps of the sequence. The names come last,
        // so the caller can push one more map onto the end.
        const auto arguments = [&](const std::string& output, std::size_t maps) {
            std::vector<std::string> arguments{"-q", "-j", "2", "--animate", output, "-p", pattern_, "--"};
            arguments.insert(arguments.end(), maps_.begin(), maps_.begin() + std::ptrdiff_t(maps));
            return arguments;
        };
        // What six frames are followed by: a GIF's trailer, one byte; a
        // WebP holds the last frame back until it knows how long it shows,
        // and writes its size at the end.
        const std::string whole_name = folder_.file(gif ? "whole.gif" : "whole.webp");
        // Six maps for the GIF but five for the WebP, whose sixth frame is still held back when
        // the streamed run comes to a stop.
        ASSERT_EQ(run_converter(arguments(whole_name, gif ? 6 : 5)).status, 0);
        Bytes whole = read_bytes(whole_name);
        // Turns the finished file into what a stream should hold at that point: the GIF loses its
        // last byte, and in the WebP bytes 4 to 7, the size field of its RIFF header, go back to
        // zero.
        if (gif)
            whole.pop_back();
        else
            std::fill(whole.begin() + 4, whole.begin() + 8, std::uint8_t{0});

        // An output from before, with bytes no animation could begin with, shows at the end
        // whether the interrupted run touched it.
        const std::string output = folder_.write(name, Bytes{'o', 'l', 'd'});
        std::vector<std::string> streamed = arguments(output, 6);
        streamed.push_back(waiting);
        const pid_t child = start_converter(streamed);
        Bytes so_far;
        int status = 0;
        // Looks at the file until it is as long as expected, for up to 2000 turns of at least 5
        // milliseconds, so about ten seconds or more. waitpid() with WNOHANG gives 0 while the
        // child runs, so a converter that ends too early stops the wait at once.
        for (int waited = 0; so_far.size() < whole.size() && waited < 2000 && ::waitpid(child, &status, WNOHANG) == 0;
             ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The temporary file's name is not known beforehand, so the folder is searched for it.
            // Before it is created the list is empty, and the loop goes round again.
            const std::vector<std::string> temporary = temporary_files(folder_.file(""));
            if (temporary.size() == 1)
                so_far = read_bytes(folder_.file(temporary[0]));
        }
        // Equality also rules out bytes beyond the frames made so far.
        EXPECT_EQ(so_far, whole);
        ::kill(child, SIGTERM);
        // Waiting for the child to end comes before the checks below, since it removes its file on
        // the way out.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The converter must be seen to die of the signal itself, not to exit with a status of its
        // own, so that a calling shell can tell it was interrupted.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_EQ(temporary_files(folder_.file("")), std::vector<std::string>{});
        EXPECT_EQ(read_bytes(output), (Bytes{'o', 'l', 'd'}));
    }
}

// A lossless WebP of two 16383 x 4096 frames: each raster is 256 MiB, and
// the converter once took about ten of them. Now it holds the two frames
// and libwebp's working memory for one (two rasters more), which leaves
// room under an address-space limit of seven, threads and libraries
// included.
TEST(AnimationMemory, ALargeWebpFitsInSevenRasters)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit gives";
#endif
    // A plain test with its own folder, as the twelve maps of the fixture are not needed.
    TempFolder folder;
    const std::string pattern = folder.write("vzor.bmp", picture::encode_bmp(few_colour_pattern()));
    // 16383 is the longest side a WebP may have, so this is the widest picture the converter takes
    // for one.
    std::vector<std::string> arguments{"-q", "-j", "2", "--size", "16383x4096", "--animate", folder.file("large.webp"),
                                       "-p", pattern, "--"};
    // The discs of frames 0 and 6 have their centres about 218 columns apart in the map, so the
    // two pictures differ and are not joined into one frame.
    for (const int i : {0, 6})
        arguments.push_back(folder.write("map" + std::to_string(i) + ".bmp", testing_support::depth_map_file([i](int x, int y) {
            return moving_disc(i, x, y);
        })));
    // Four bytes a pixel make 268419072 bytes, 16 KiB short of 256 MiB; the limit of seven comes
    // to 1878933504 bytes.
    const rlim_t raster = rlim_t{16383} * 4096 * 4;
    ConverterRun run{arguments, std::nullopt, std::nullopt};
    run.address_space_limit = 7 * raster;
    const Outcome outcome = run_converter(run);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Size and number of frames are enough here; that the pixels are right is tested on smaller
    // pictures.
    const testing_support::AnimationShape shape = testing_support::webp_shape(read_bytes(folder.file("large.webp")));
    EXPECT_EQ(shape.width, 16383);
    EXPECT_EQ(shape.height, 4096);
    EXPECT_EQ(shape.frames, 2);
}

// With "-" there is no file ending to tell the format from, so --format has to name it. The
// animation is then taken from the captured standard output. Comparing the last frame shows that
// the stream was not cut short.
TEST_F(AnimationRun, ToStandardOutputWithTheFormatNamed)
{
    for (const std::string format : {"gif", "webp"}) {
        const Outcome outcome = run_converter(animate({"--animate", "-", "--format", format}));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const DecodedAnimation decoded =
            format == "gif" ? testing_support::decode_gif(outcome.out) : testing_support::decode_webp(outcome.out);
        ASSERT_EQ(decoded.frames.size(), maps_.size());
        EXPECT_TRUE(decoded.frames.back() == single(maps_.back(), pattern_)) << format;
    }
}

// Works out the reduced tile with the library's own functions, writes it as a pattern, and expects
// the GIF made from the full pattern to show the single pictures of that reduced one. A quiet run
// must then give the same bytes, and a WebP must keep the colours unreduced.
TEST_F(AnimationRun, AGifOfAPatternOfManyColoursHoldsTheStereogramsOfItsReducedTile)
{
    const picture::Raster many = testing_support::dotted_pattern(60, 40, 5);  // 2400 colours, near enough
    const std::string pattern = folder_.write("many.bmp", picture::encode_bmp(many));
    // The tile reduced as the note says, made a pattern of its own: each
    // frame must be the single picture of that pattern.
    const stereo::Tile tile = picture::pattern_tile(many, picture::standard_button_face);
    const picture::ReducedColours reduced = picture::gif_colours(tile);
    // Without a reduction the rest of the test would compare a picture with itself.
    ASSERT_TRUE(reduced.reduced);
    // The raster has exactly the tile's size, so each reduced pixel keeps its place when it is
    // read back as a pattern.
    picture::Raster reduced_pattern = picture::Raster::unset(stereo::tile_width, stereo::tile_height);
    std::copy(reduced.pixels.begin(), reduced.pixels.end(), reduced_pattern.data());
    const std::string reduced_name = folder_.write("reduced.bmp", picture::encode_bmp(reduced_pattern));
    // The note counts the colours of the tile and not of the pattern file. They are sorted first
    // because std::unique only drops equal neighbours.
    std::vector<std::uint32_t> colours(tile.begin(), tile.end());
    std::sort(colours.begin(), colours.end());
    const auto distinct = std::unique(colours.begin(), colours.end()) - colours.begin();

    // Runs the same animation to the given name, where the ending decides between GIF and WebP. -q
    // goes to the front, since after "--" it would be taken for a map.
    const auto run = [&](const std::string& output, bool quiet) {
        std::vector<std::string> arguments{"-j", "4", "--animate", output, "-p", pattern, "--"};
        if (quiet)
            arguments.insert(arguments.begin(), "-q");
        arguments.insert(arguments.end(), maps_.begin(), maps_.end());
        return run_converter(arguments);
    };
    const std::string output = folder_.file("many.gif");
    Outcome outcome = run(output, false);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "kovrel-convert: note: the tile of " + pattern + " has " + std::to_string(distinct)
                               + " colours, more than a GIF holds; reduced to " + std::to_string(reduced.palette.size())
                               + " without dithering\n");
    const DecodedAnimation decoded = testing_support::decode_gif(read_bytes(output));
    EXPECT_LE(decoded.global_palette.size(), 256u);
    ASSERT_EQ(decoded.frames.size(), maps_.size());
    for (std::size_t i = 0; i < maps_.size(); ++i) {
        const picture::Raster expected = single(maps_[i], reduced_name);
        EXPECT_TRUE(decoded.frames[i] == expected) << "frame " << i;
        // The unreduced picture must differ from the frame; otherwise the check above would pass
        // even if nothing had been reduced.
        EXPECT_FALSE(decoded.frames[i] == single(maps_[i], pattern)) << "frame " << i << " was not reduced";
    }

    // -q keeps the note back, and the file is the same.
    outcome = run(folder_.file("quiet.gif"), true);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(read_bytes(folder_.file("quiet.gif")), read_bytes(output));

    // A WebP keeps every colour: its frames are the pictures of the pattern itself.
    outcome = run(folder_.file("many.webp"), true);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const DecodedAnimation webp = testing_support::decode_webp(read_bytes(folder_.file("many.webp")));
    ASSERT_EQ(webp.frames.size(), maps_.size());
    EXPECT_TRUE(webp.frames[5] == single(maps_[5], pattern));
}

// Spoils the seventh of the twelve maps in three ways and runs each with one job and with six,
// over an old output and without one. The failure comes after frames have already been made, so it
// also tests that the unfinished file is cleared away.
TEST_F(AnimationRun, AFailingMapInTheMiddleWritesNothingAndKeepsAnOldOutput)
{
    const Bytes old{'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'};
    const std::string middle = maps_[6];
    // Read before the loop removes the file: the short case is cut from these bytes, and the map
    // is put back from them at the end.
    const Bytes good_middle = read_bytes(middle);
    // An empty error means that only the start of the message, up to the map's name, is checked.
    struct Case {
        std::string what;
        Bytes middle;  // none: the map is missing
        std::string error;
    };
    const Case cases[]{
        {"missing", {}, "kovrel-convert: " + middle + ": File not found.\n"},
        {"short", Bytes(good_middle.begin(), good_middle.begin() + 2000),
         "kovrel-convert: " + middle + ": Read beyond end of file (the file ends in row 2 of 480).\n"},
        // A PNG of another size is refused as in a batch.
        {"small PNG",
         testing_support::gray_png(std::vector<std::uint8_t>(320 * 240, 9), 320, 240, 8), ""},
    };
    for (const auto& c : cases) {
        // Removing the map first clears what the case before left, and for the missing case
        // nothing is written in its place.
        fs::remove(middle);
        if (!c.middle.empty())
            testing_support::write_bytes(middle, c.middle);
        for (const std::string name : {"kept.gif", "kept.webp", "new.gif"}) {
            const std::string output = folder_.file(name);
            // new.gif gets no old file, so a failing run must not leave one there either.
            if (name != "new.gif")
                testing_support::write_bytes(output, old);
            // Taken after the old output is written, so the listing must be the same after each
            // run.
            const auto before = folder_.entries();
            for (const std::string jobs : {"1", "6"}) {
                const Outcome outcome = run_converter(animate({"-j", jobs, "--animate", output}));
                EXPECT_EQ(outcome.status, 1) << c.what << " " << name;
                if (!c.error.empty()) {
                    EXPECT_EQ(outcome.err, c.error) << c.what << " " << name;
                } else {
                    EXPECT_EQ(outcome.err.rfind("kovrel-convert: " + middle + ": ", 0), 0u) << outcome.err;
                }
                // Exactly one line, even with six jobs: threads that are still at work when the
                // map fails must not add messages of their own.
                EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
                EXPECT_EQ(folder_.entries(), before) << c.what << " " << name;  // no temporary file either
                if (name == "new.gif") {
                    EXPECT_FALSE(fs::exists(output));
                } else {
                    EXPECT_EQ(read_bytes(output), old) << c.what << " " << name;
                }
            }
        }
    }
    testing_support::write_bytes(middle, good_middle);
}

// Each case is one wrong command line with its full error text. The last two leave out --animate,
// so the options that belong to an animation are refused with the usage of the form that was used,
// single or batch.
TEST_F(AnimationRun, WrongUsageNamesWhatIsWrongAndWritesNothing)
{
    const std::string out = folder_.file("out.gif");
    const std::string map = maps_[0];
    const std::string usage = kovrel::convert::animate_usage;
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // The numbers lie outside the ranges named in the messages, with 65536 and 16384 just one past
    // the largest value allowed. '2x' begins with a good number and must still be refused as a
    // whole.
    const Case cases[]{
        {{"--fps", "0", "--animate", out, "-p", pattern_, map},
         "kovrel-convert: --fps needs a whole number of frames a second from 1 to 120, not '0'\n" + usage},
        {{"--animate", out, "--fps=1000", "-p", pattern_, map},
         "kovrel-convert: --fps needs a whole number of frames a second from 1 to 120, not '1000'\n" + usage},
        {{"--animate", out, "--fps", "2x", "-p", pattern_, map},
         "kovrel-convert: --fps needs a whole number of frames a second from 1 to 120, not '2x'\n" + usage},
        {{"--animate", out, "--loop", "-1", "-p", pattern_, map},
         "kovrel-convert: --loop needs a whole number from 0 (for ever) to 65535, not '-1'\n" + usage},
        {{"--animate", out, "--loop=65536", "-p", pattern_, map},
         "kovrel-convert: --loop needs a whole number from 0 (for ever) to 65535, not '65536'\n" + usage},
        {{"--animate", out, "-p", pattern_}, "kovrel-convert: --animate needs at least one depth map\n" + usage},
        {{"--animate", out, "-p", pattern_, "-o", folder_.file("frames"), map},
         "kovrel-convert: --animate writes one file, and takes no output folder (-o)\n" + usage},
        {{"--animate", folder_.file("out.png"), "-p", pattern_, map},
         "kovrel-convert: '" + folder_.file("out.png") + "' is no .gif, .webp, .mkv, .mp4 or .webm name: rename it or give --format gif|webp|mkv|mp4|webm\n"
             + usage},
        {{"--animate", folder_.file("out"), "-p", pattern_, map},
         "kovrel-convert: '" + folder_.file("out") + "' is no .gif, .webp, .mkv, .mp4 or .webm name: rename it or give --format gif|webp|mkv|mp4|webm\n"
             + usage},
        {{"--animate", "-", "-p", pattern_, map},
         "kovrel-convert: an animation to standard output (-) needs --format gif|webp|mkv|mp4|webm\n" + usage},
        {{"--animate", out, "--format", "png", "-p", pattern_, map},
         "kovrel-convert: an animation is written as GIF, WebP or a video (--format gif|webp|mkv|mp4|webm), not as BMP or PNG\n" + usage},
        {{"--animate", out, "--format", "mng", "-p", pattern_, map},
         "kovrel-convert: unknown format 'mng' (bmp, png, gif, webp, mkv, mp4 or webm)\n" + usage},
        {{"--animate", out, map}, "kovrel-convert: an animation needs a pattern (-p PATTERN) or --random-dot\n" + usage},
        {{"--animate", out, "--random-dot", "-p", pattern_, map},
         "kovrel-convert: --random-dot takes the pattern's place: give no pattern (-p) with it\n" + usage},
        {{"--animate", folder_.file("out.webp"), "--size", "16384x100", "-p", pattern_, map},
         "kovrel-convert: a WebP is at most 16383 pixels a side, not 16384x100: make a GIF\n" + usage},
        {{"--animate", folder_.file("out.webp"), "--size=320x16384", "--random-dot", map},
         "kovrel-convert: a WebP is at most 16383 pixels a side, not 320x16384: make a GIF\n" + usage},
        {{"--animate", out, "-p", pattern_, map, "-"},
         "kovrel-convert: standard input (-) cannot be a depth map of an animation\n" + usage},
        {{"--animate", "", "-p", pattern_, map}, "kovrel-convert: an empty name\n" + usage},
        {{"--animate"}, "kovrel-convert: option '--animate' needs a value\n" + usage},
        {{"--fps", "10", map, pattern_, out},
         "kovrel-convert: --fps, --loop and --crf belong to an animation (--animate OUTPUT)\n"
             + std::string(kovrel::convert::single_usage)},
        {{"--loop", "1", "-p", pattern_, "-o", folder_.file("frames"), map},
         "kovrel-convert: --fps, --loop and --crf belong to an animation (--animate OUTPUT)\n"
             + std::string(kovrel::convert::batch_usage)},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run_converter(c.arguments);
        // Wrong usage ends with status 2, while a run that fails at its work ends with 1.
        EXPECT_EQ(outcome.status, 2) << c.err;
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_TRUE(outcome.out.empty());
        // Nothing may have been created before the command line was found wrong, neither the
        // output nor the folder given with -o.
        EXPECT_FALSE(fs::exists(out)) << c.err;
        EXPECT_FALSE(fs::exists(folder_.file("frames"))) << c.err;
    }
}

// Runs each set of options twice, once for an animation of four maps and once for each map alone,
// and expects the same pictures. An option that the animation dropped or applied differently would
// show as a frame that differs.
TEST_F(AnimationRun, EveryOptionThatShapesAPictureShapesEveryFrame)
{
    const std::vector<std::string> maps(maps_.begin(), maps_.begin() + 4);
    struct Case {
        std::string output;
        std::vector<std::string> options;  // the pattern's -p among them, or --random-dot
    };
    // The bare --random-dot is compared across separate runs as well, so its dots must be the same
    // each time even when no seed is given.
    const Case cases[]{
        {"inverted.gif", {"--invert", "-p", pattern_}},
        {"sized.webp", {"--size", "960x720", "--smooth", "-p", pattern_}},
        {"stretched.gif", {"--size=800x400", "--fit=stretch", "-p", pattern_}},
        {"fitted.webp", {"--fit", "--invert", "-p", pattern_}},
        {"dots.gif", {"--random-dot=7"}},
        {"dots.webp", {"--random-dot", "--size", "1280x960"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"-j", "3", "--animate", folder_.file(c.output), "--"});
        arguments.insert(arguments.end(), maps.begin(), maps.end());
        const Outcome outcome = run_converter(arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        const Bytes bytes = read_bytes(folder_.file(c.output));
        const DecodedAnimation decoded = c.output.ends_with(".gif") ? testing_support::decode_gif(bytes)
                                                                    : testing_support::decode_webp(bytes);
        ASSERT_EQ(decoded.frames.size(), maps.size());
        for (std::size_t i = 0; i < maps.size(); ++i) {
            // The same options for the map alone: with a pattern, it goes
            // between the map and the output.
            std::vector<std::string> alone;
            std::string pattern;
            // Splits the options for the single form: "-p" and the name after it are taken out,
            // the rest is passed on. {"--invert", "-p", name} leaves "--invert" and sets pattern
            // to name. A "-p" must therefore always be followed by its value.
            for (std::size_t o = 0; o < c.options.size(); ++o) {
                if (c.options[o] == "-p")
                    pattern = c.options[++o];
                else
                    alone.push_back(c.options[o]);
            }
            const std::string out = folder_.file("alone.bmp");
            alone.insert(alone.end(), {"-q", maps[i]});
            // With random dots there is no pattern, and the output comes straight after the map.
            if (!pattern.empty())
                alone.push_back(pattern);
            alone.push_back(out);
            ASSERT_EQ(run_converter(alone).status, 0);
            const picture::Raster expected = picture::load_bmp_file(out);
            // Two empty rasters could compare equal, so the expected picture must have some width.
            EXPECT_NE(expected.width(), 0);
            EXPECT_TRUE(decoded.frames[i] == expected) << "frame " << i;
        }
    }
}

// Takes the first frame as the measure for the others inside the strip, which the moving disc must
// not affect, and checks that the dots there are pure black or white.
TEST_F(AnimationRun, RandomDotFramesKeepOneTileOfBlackAndWhite)
{
    std::vector<std::string> arguments{"--random-dot=3", "--animate", folder_.file("dots.gif"), "--"};
    arguments.insert(arguments.end(), maps_.begin(), maps_.end());
    const Outcome outcome = run_converter(arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const DecodedAnimation decoded = testing_support::decode_gif(read_bytes(folder_.file("dots.gif")));
    ASSERT_EQ(decoded.frames.size(), maps_.size());
    // Inside the strip, columns 301 to 358, every frame shows the tile as
    // it was seeded.
    const picture::Raster& first = decoded.frames.front();
    for (const picture::Raster& frame : decoded.frames) {
        for (int y = 0; y < frame.height(); ++y) {
            // One column at each edge of the strip is left out of the comparison.
            for (int x = stereo::strip_start + 1; x < stereo::strip_end - 1; ++x) {
                ASSERT_EQ(frame.pixel(x, y), first.pixel(x, y)) << x << ", " << y;
                ASSERT_TRUE(frame.pixel(x, y) == 0xFF000000u || frame.pixel(x, y) == picture::white);
            }
        }
    }
    // The disc has moved between these two, so equal frames would mean that the maps had no
    // effect.
    EXPECT_FALSE(decoded.frames[0] == decoded.frames[6]);  // the frames themselves differ
}

// Makes each file once with four jobs and once under a limit that leaves no room for a second
// thread. The converter must then carry on by itself, without a message, and produce the same
// bytes.
TEST_F(AnimationRun, WithoutThreadsTheSameFileIsMadeOnTheCallingThread)
{
    // Readable and writable by nobody, whom the thread limit runs as.
    fs::permissions(folder_.path(), fs::perms::all);
    // Asked after the permissions are opened, as the answer depends on them; where the run is not
    // possible the test is skipped with the reason.
    if (const auto why = why_nobody_cannot_run_in(folder_.path()))
        GTEST_SKIP() << *why;
    for (const std::string name : {"threads.gif", "threads.webp"}) {
        const Outcome threaded = run_converter(animate({"-q", "-j", "4", "--animate", folder_.file(name)}));
        ASSERT_EQ(threaded.status, 0) << threaded.err;
        // The prefix goes in front so that the name still ends in .gif or .webp, which decides the
        // format.
        const std::string alone = folder_.file("alone-" + name);
        ConverterRun run{animate({"-q", "-j", "4", "--animate", alone}), std::nullopt, std::nullopt};
        // -j 4 is still asked for, so the converter tries to start threads and has to cope with
        // being refused.
        run.process_limit = 1;
        const Outcome outcome = run_converter(run);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(read_bytes(alone), read_bytes(folder_.file(name))) << name;
    }
}

// Three failures at the work itself, so each ends with status 1: a pattern that is not there, an
// output in a folder that is not there, and a standard output that takes no data.
TEST_F(AnimationRun, AMissingPatternOrAnUnwritableOutputFailsNamingIt)
{
    const std::string missing = folder_.file("missing.bmp");
    // Written out in full because animate() would add the good pattern.
    Outcome outcome = run_converter({"--animate", folder_.file("out.gif"), "-p", missing, maps_[0]});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "kovrel-convert: Cannot open file " + missing + ".\n");
    const std::string nowhere = folder_.file("no/such/folder/out.webp");
    outcome = run_converter(animate({"-q", "--animate", nowhere}));
    EXPECT_EQ(outcome.status, 1);
    // The message gives the name the user asked for, not that of a temporary file.
    EXPECT_EQ(outcome.err, "kovrel-convert: Cannot create file " + nowhere + ".\n");
    // On Linux /dev/full can be opened, but writing to it fails as on a full disk, so the error
    // comes only once the animation is being written.
    outcome = run_converter(ConverterRun{animate({"-q", "--animate", "-", "--format", "gif"}), std::nullopt,
                                         std::nullopt, "/dev/full"});
    EXPECT_EQ(outcome.status, 1);
    // Only the start is compared; the reason that follows is left open.
    EXPECT_EQ(outcome.err.rfind("kovrel-convert: standard output: ", 0), 0u) << outcome.err;
}

} // namespace
