// Videos in and out of the converter: depth videos made by ffmpeg giving the
// batch of their frames, stereogram animations written as MKV, MP4 and WebM
// and decoded back by ffmpeg, to a file and to standard output, the old file
// kept when an encode fails, and --steady's shimmer against the plain one.
#include "converter_run.h"
#include "ffmpeg_tool.h"
#include "flicker.h"
#include "pixels.h"
#include "png_bytes.h"
#include "separation_decoder.h"
#include "temp_folder.h"

#include "picture/picture_file.h"
#include "picture/png_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

using namespace converter_testing;
using testing_support::Bytes;
using testing_support::read_bytes;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// The drawn ball fits these sizes exactly: its centre is at x = 60 + 40 * frame with a radius of
// 60, so frame 0 spans 0 to 120 and frame 5 spans 200 to 320. More frames or a narrower picture
// would push it over the right edge.
constexpr int width = 320;
constexpr int height = 240;
constexpr int frame_count = 6;

// Frame i's 16-bit level: a ball moving to the right over a slope.
std::uint16_t level16(int frame, int x, int y)
{
    // Distances from the ball's centre in units of its radius, so dx * dx + dy * dy reaches 1 at
    // its outline.
    const double dx = (x - 60.0 - 40 * frame) / 60, dy = (y - 120.0) / 60;
    const double rise = 1 - dx * dx - dy * dy;
    // Both branches stay inside 16 bits: the ball's top is 30000 + 35000 = 65000 and the slope
    // ends at 40 * 239 = 9560. The ball starts at 30000, so its outline is a sharp step in depth
    // against the slope.
    return std::uint16_t(rise > 0 ? 30000 + 35000 * std::sqrt(rise) : 40 * y);
}

// Packs the frames one after another with no header or padding, as a raw video input needs them:
// 320 * 240 * 2 = 153600 bytes a frame.
Bytes raw_gray16(int frames)
{
    Bytes raw;
    for (int frame = 0; frame < frames; ++frame) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint16_t level = level16(frame, x, y);
                // Low byte first, to match the "gray16le" the callers name: 65000 is 0xFDE8 and
                // goes out as E8, FD.
                raw.push_back(std::uint8_t(level & 0xFF));
                raw.push_back(std::uint8_t(level >> 8));
            }
        }
    }
    return raw;
}

// Every frame's pixels from the files of a batch, in order.
Bytes batch_bgra(const std::vector<std::string>& pictures)
{
    Bytes bytes;
    for (const std::string& file : pictures) {
        const picture::Raster picture = picture::load_picture_file(file);
        // The 32-bit pixels are taken as bytes in memory order, so that the result compares
        // directly with what ffmpeg decodes as "bgra".
        const auto* first = reinterpret_cast<const std::uint8_t*>(picture.data());
        bytes.insert(bytes.end(), first, first + picture.pixel_count() * 4);
    }
    return bytes;
}

// Gives each test its own folder with one pattern and the same six depth frames in two forms, a
// lossless video and PNG maps. Tests can thus feed either form to the converter and expect equal
// pictures.
class VideoRun : public ::testing::Test {
protected:
    VideoRun()
    {
        pattern_ = folder_.file("vzor.png");
        testing_support::write_bytes(pattern_, picture::encode_png(testing_support::dotted_pattern(60, 40, 3)));
        depth_video_ = folder_.file("depth.mkv");
        // FFV1 is lossless, so the video's levels equal those of the PNG maps below. The slice
        // CRCs let a decoder notice damaged bytes, which the broken video test relies on, and the
        // rate of 30000/1001 is the one the timing test expects back.
        testing_support::encode_raw_video(depth_video_, raw_gray16(frame_count), "gray16le", width, height,
                                          "30000/1001", {"-c:v", "ffv1", "-level", "3", "-slicecrc", "1"});
        // The same frames as 16-bit PNG files.
        fs::create_directories(folder_.file("maps"));
        // The maps are pushed in frame order, and their one-digit names, 0.png to 5.png, also sort
        // in that order. With more than ten frames, 10.png would sort before 2.png.
        for (int frame = 0; frame < frame_count; ++frame) {
            const std::string map = folder_.file("maps/" + std::to_string(frame) + ".png");
            testing_support::write_bytes(map, testing_support::gray16_png(width, height, [frame](int x, int y) {
                                             return level16(frame, x, y);
                                         }));
            maps_.push_back(map);
        }
    }

    // The batch of the depth maps (or a video) into a folder of PNG files.
    std::vector<std::string> batch(const std::vector<std::string>& depth_maps, const std::string& folder,
                                   std::vector<std::string> options = {})
    {
        std::vector<std::string> arguments{"-q", "--format", "png", "-p", pattern_, "-o", folder};
        // The options go in front and the depth maps last, so the inputs stay together at the end
        // of the command line.
        arguments.insert(arguments.begin(), options.begin(), options.end());
        arguments.insert(arguments.end(), depth_maps.begin(), depth_maps.end());
        const Outcome outcome = run_converter(arguments);
        // An EXPECT and not an ASSERT, since a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path().string());
        // A directory is listed in no particular order, and the tests match files to frames by
        // index. The folder must be a fresh one for each call, as whatever else lies in it would
        // be listed too.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Runs the converter for one animation and returns the outcome unchecked, since some tests
    // expect it to fail. The inputs come as the last of the options; there is no parameter for
    // them.
    Outcome animate(const std::string& output, std::vector<std::string> options)
    {
        std::vector<std::string> arguments{"-q", "--animate", output, "-p", pattern_};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return run_converter(arguments);
    }

    // Declared first, so the folder exists before the constructor's body asks it for paths.
    TempFolder folder_;
    std::string pattern_;
    std::string depth_video_;
    std::vector<std::string> maps_;
};

TEST_F(VideoRun, AGray16DepthVideoIsTheBatchOfItsFrames)
{
    const auto from_video = batch({depth_video_}, folder_.file("from_video"), {"--fit"});
    const auto from_maps = batch(maps_, folder_.file("from_maps"), {"--fit"});
    ASSERT_EQ(from_video.size(), std::size_t(frame_count));
    EXPECT_EQ(fs::path(from_video[0]).filename(), "depth_000001.png");
    EXPECT_EQ(fs::path(from_video[5]).filename(), "depth_000006.png");
    ASSERT_EQ(from_maps.size(), from_video.size());
    // The pictures made from maps carry the maps' own numbers as names, so the stem gives the
    // frame to compare with: 3.png is frame 3. The video's pictures are numbered from 1 instead,
    // so frame 3 is depth_000004.png.
    for (std::size_t i = 0; i < from_maps.size(); ++i)
        EXPECT_EQ(read_bytes(from_video[i]), read_bytes(from_maps[std::size_t(std::stoi(fs::path(from_maps[i]).stem()))]))
            << i;
}

// Lossy depth videos in 8 bits: the batch of ffmpeg's own gray frames of
// the same file.
TEST_F(VideoRun, LossyDepthVideosAreTheBatchOfFfmpegsGrayFrames)
{
    // The name serves as the file extension and also keeps the two cases' maps and output folders
    // apart, so that no batch lists the other's pictures.
    struct Case {
        const char* name;
        std::vector<std::string> codec;
    };
    const Case cases[]{
        {"mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "20"}},
        {"webm", {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-deadline", "realtime", "-cpu-used", "8"}},
    };
    for (const Case& c : cases) {
        const std::string video = folder_.file(std::string("lossy.") + c.name);
        testing_support::encode_raw_video(video, raw_gray16(3), "gray16le", width, height, "25", c.codec);
        // The maps are made from the decoded video and not from level16, so the codec's losses are
        // the same on both sides and the pictures can be compared byte for byte.
        const Bytes gray = testing_support::decode_raw_video(video, "gray");
        // One byte a pixel, 3 * 320 * 240 = 230400 in all. The slices below index into this
        // buffer, so a short decode has to stop the test here.
        ASSERT_EQ(gray.size(), std::size_t(3 * width * height));
        std::vector<std::string> maps;
        for (int frame = 0; frame < 3; ++frame) {
            // Frame 1, for example, takes bytes 76800 up to 153600.
            std::vector<std::uint8_t> levels(gray.begin() + frame * width * height,
                                             gray.begin() + (frame + 1) * width * height);
            maps.push_back(folder_.write(std::string(c.name) + std::to_string(frame) + ".png",
                                         testing_support::gray_png(levels, width, height, 8)));
        }
        const auto from_video = batch({video}, folder_.file(std::string("video_") + c.name), {"--fit"});
        const auto from_maps = batch(maps, folder_.file(std::string("maps_") + c.name), {"--fit"});
        ASSERT_EQ(from_video.size(), 3u) << c.name;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(read_bytes(from_video[i]), read_bytes(from_maps[i])) << c.name << " frame " << i;
    }
}

// The lossless videos hold the batch's very pixels.
TEST_F(VideoRun, LosslessVideosDecodeToTheBatchsPictures)
{
    // One batch serves all three cases, because the container and codec must not change a single
    // pixel.
    const Bytes expected = batch_bgra(batch(maps_, folder_.file("pictures"), {"--fit"}));
    struct Case {
        const char* output;
        std::vector<std::string> options;
        const char* codec;
    };
    // Only the MP4 and WebM cases ask for --crf 0. The converter refuses --crf for MKV, which is
    // lossless without it.
    const Case cases[]{
        {"out.mkv", {}, "ffv1"},
        {"out.mp4", {"--crf", "0"}, "h264"},
        {"out.webm", {"--crf", "0"}, "vp9"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> options = c.options;
        options.insert(options.begin(), "--fit");
        options.insert(options.end(), maps_.begin(), maps_.end());
        const std::string output = folder_.file(c.output);
        const Outcome outcome = animate(output, options);
        ASSERT_EQ(outcome.status, 0) << c.output << ": " << outcome.err;
        EXPECT_EQ(testing_support::probe_video(output, "codec_name"), c.codec);
        // The comparison covers all six frames at once, so a missing, extra or swapped frame fails
        // it as well as a changed pixel.
        EXPECT_EQ(testing_support::decode_raw_video(output, "bgra"), expected) << c.output;
    }
}

// Lossy videos keep the shape: decoded by ffmpeg and then by the eyes'
// rule, as well as the lossless picture within a few points.
TEST_F(VideoRun, LossyVideosKeepTheShape)
{
    // Gives the share of judged pixels whose decoded separation is within one pixel of what the
    // depth asks for, averaged over the frames.
    const auto within = [&](const Bytes& bgra) {
        double sum = 0;
        // The separations are stated for a picture 640 wide; here f is 0.5, so the search runs
        // from 25 to 35 pixels.
        const double f = width / 640.0;
        for (int frame = 0; frame < frame_count; ++frame) {
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(bgra.data()) + std::size_t(frame) * width * height;
            const auto decoded = testing_support::decode_separations({pixels, width, height}, int(50 * f), int(71 * f), 2);
            long judged = 0, near = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Zero marks a pixel for which no separation was found; it counts neither for
                    // nor against.
                    if (decoded.at(x, y) == 0)
                        continue;
                    // Dividing by 257 brings 16 bits to 8, 65535 to 255. The ball's top, 65000,
                    // becomes 253 and a separation of 0.5 * (68 - 253 / 16) = 26.1, while level 0
                    // gives 34, so both lie inside the searched range.
                    const double law = f * (68 - std::lround(level16(frame, x, y) / 257.0) / 16.0);
                    ++judged;
                    near += std::abs(decoded.at(x, y) - law) <= 1.0;
                }
            }
            // If no pixel of a frame was judged this is 0 / 0, a NaN, and the EXPECT_GT below then
            // fails.
            sum += double(near) / double(judged);
        }
        return sum / frame_count;
    };
    // The size equals that of the depth maps, so a picture's x and y are also those of level16.
    std::vector<std::string> options{"--symmetric", "--size", "320x240"};
    options.insert(options.end(), maps_.begin(), maps_.end());
    ASSERT_EQ(animate(folder_.file("lossless.mkv"), options).status, 0);
    // The decoder does not reach every pixel even in a lossless picture, so the lossy videos are
    // measured against this share and not against 1.
    const double lossless = within(testing_support::decode_raw_video(folder_.file("lossless.mkv"), "bgra"));
    for (const char* output : {"lossy.mp4", "lossy.webm"}) {
        const Outcome outcome = animate(folder_.file(output), options);
        ASSERT_EQ(outcome.status, 0) << output << ": " << outcome.err;
        const double lossy = within(testing_support::decode_raw_video(folder_.file(output), "bgra"));
        // Five points of loss are allowed: with 0.90 for the lossless video, a lossy one must stay
        // above 0.85.
        EXPECT_GT(lossy, lossless - 0.05) << output << ": " << lossy << " against " << lossless;
    }
}

TEST_F(VideoRun, KeepsTheFramesRateAndDuration)
{
    struct Case {
        std::vector<std::string> options;
        const char* rate;
        int frames;
        double duration;
    };
    // The durations are 6 * 1001 / 30000 = 0.2002 s, 6 / 120 = 0.05 s and 8 / 5 = 1.6 s. The
    // second case shows --fps overriding the video's own rate, the third a video and two single
    // maps joined into one animation of 8 frames.
    const Case cases[]{
        {{depth_video_}, "30000/1001", frame_count, frame_count * 1001 / 30000.0},  // the depth video's own
        {{"--fps", "120", depth_video_}, "120/1", frame_count, frame_count / 120.0},
        {{"--fps", "5", depth_video_, maps_[0], maps_[1]}, "5/1", frame_count + 2, (frame_count + 2) / 5.0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> options = c.options;
        options.insert(options.begin(), "--fit");
        const std::string output = folder_.file("timed.mp4");
        const Outcome outcome = animate(output, options);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // The rate is compared as the fraction's text, so 30000/1001 may not come back rounded to
        // 29.97.
        EXPECT_EQ(testing_support::probe_video(output, "r_frame_rate"), c.rate);
        EXPECT_EQ(testing_support::probe_video(output, "nb_read_frames"), std::to_string(c.frames));
        EXPECT_NEAR(std::atof(testing_support::probe_video(output, "duration").c_str()), c.duration, 0.05);
    }
}

TEST_F(VideoRun, StreamsToStandardOutput)
{
    const Bytes expected = batch_bgra(batch(maps_, folder_.file("pictures"), {"--fit"}));
    for (const char* format : {"mkv", "webm", "mp4"}) {
        // The name "-" has no extension to tell the format by, so --format has to give it.
        std::vector<std::string> arguments{"-q", "--fit", "--format", format, "--animate", "-", "-p", pattern_};
        // MP4 and WebM need --crf 0 to be lossless and so match the batch; with MKV the option
        // would be an error.
        if (std::string(format) != "mkv")
            arguments.insert(arguments.begin(), {"--crf", "0"});
        arguments.insert(arguments.end(), maps_.begin(), maps_.end());
        const Outcome outcome = run_converter(arguments);
        ASSERT_EQ(outcome.status, 0) << format << ": " << outcome.err;
        // The bytes go to a file first because ffmpeg is given a path to decode.
        const std::string received = folder_.write(std::string("piped.") + format, outcome.out);
        EXPECT_EQ(testing_support::decode_raw_video(received, "bgra"), expected) << format;
    }
}

TEST_F(VideoRun, ABrokenVideoIsNamedAndNothingIsWritten)
{
    Bytes bytes = read_bytes(depth_video_);
    // Bytes in the middle of the file scrambled: a slice's CRC fails.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 8; ++i)
        bytes[i] ^= 0x5A;
    const std::string broken = folder_.write("broken.mkv", bytes);
    const std::string output = folder_.file("out.mkv");
    // A good map comes before the broken video, so the run has a valid frame to start with and
    // must still leave no output.
    const Outcome outcome = animate(output, {"--fit", maps_[0], broken});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("kovrel-convert: " + broken + ": Video is not valid ("), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(output));
    // The whole folder is compared, so a partly written file under another name would be noticed
    // too.
    EXPECT_EQ(folder_.entries(), (std::vector<std::string>{"broken.mkv", "depth.mkv", "maps", "vzor.png"}));
}

TEST_F(VideoRun, AnEncodeThatFailsKeepsTheOldFile)
{
    const std::string output = folder_.file("kept.mp4");
    const Bytes old{'o', 'l', 'd'};
    testing_support::write_bytes(output, old);
    // The run is spelled out here because animate has no way to pass a file size limit.
    ConverterRun run;
    run.arguments = {"-q", "--fit", "--crf", "0", "--animate", output, "-p", pattern_, depth_video_};
    run.file_size_limit = 50000;  // far less than the video
    const Outcome outcome = run_converter(run);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find(output), std::string::npos) << outcome.err;
    EXPECT_EQ(read_bytes(output), old);
    // The old file is still there and nothing was left beside it by the failed encode.
    EXPECT_EQ(folder_.entries(), (std::vector<std::string>{"depth.mkv", "kept.mp4", "maps", "vzor.png"}));
}

// Both animations differ in --steady alone, and MKV is lossless, so the measured difference comes
// from the rendering and not from a codec.
TEST_F(VideoRun, SteadyAnimationsShimmerLess)
{
    const auto frames_of = [&](const std::string& output, std::vector<std::string> options) {
        options.insert(options.end(), {"--symmetric", "--size", "320x240", depth_video_});
        const Outcome outcome = animate(output, options);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        const Bytes bgra = testing_support::decode_raw_video(output, "bgra");
        testing_support::AnimationFrames animation;
        for (int frame = 0; frame < frame_count; ++frame) {
            stereo::DepthLevels depth{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
            // The flicker measure gets the depth in 8 bits next to the pictures, rounded as in the
            // shape test: 65000 becomes 253.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    depth.row(y)[x] = std::uint8_t(std::lround(level16(frame, x, y) / 257.0));
            animation.depth.push_back(std::move(depth));
            std::vector<std::uint32_t> pixels(std::size_t(width) * height);
            // Each frame takes 320 * 240 * 4 = 307200 bytes, so frame 2 starts at byte 614400.
            std::memcpy(pixels.data(), bgra.data() + std::size_t(frame) * width * height * 4, pixels.size() * 4);
            animation.pictures.push_back(std::move(pixels));
        }
        return animation;
    };
    const auto plain = frames_of(folder_.file("plain.mkv"), {});
    const auto steady = frames_of(folder_.file("steady.mkv"), {"--steady"});
    EXPECT_LT(testing_support::flicker(steady), testing_support::flicker(plain));
    // The same first frame: it has no frame before it to keep.
    EXPECT_EQ(steady.pictures[0], plain.pictures[0]);
}

// Needs no fixture: the test creates none of the named files, and the expected complaint is about
// the options, with status 2 and not the 1 of a failed conversion.
TEST(VideoUsage, WrongOptionsAreNamedWithExitStatus2)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    };
    // The numbers lie just past each limit: 52 for MP4's 51, 64 for WebM's 63, 101 frames a second
    // for WebP's 100 and 121 for a video's 120.
    const Case cases[]{
        {{"--crf", "52", "--animate", "a.mp4", "-p", "p.bmp", "m.bmp"}, "--crf needs a whole number for the quality from 0 to 51"},
        {{"--crf", "64", "--animate", "a.webm", "-p", "p.bmp", "m.bmp"}, "from 0 to 63, not '64'"},
        {{"--crf", "10", "--animate", "a.mkv", "-p", "p.bmp", "m.bmp"}, "is always lossless"},
        {{"--crf", "10", "--animate", "a.gif", "-p", "p.bmp", "m.bmp"}, "GIF and WebP are lossless"},
        {{"--crf", "10", "-p", "p.bmp", "-o", "out", "m.bmp"}, "belong to an animation"},
        {{"--fps", "101", "--animate", "a.webp", "-p", "p.bmp", "m.bmp"}, "at most 100 frames a second"},
        {{"--fps", "121", "--animate", "a.mp4", "-p", "p.bmp", "m.bmp"}, "--fps needs a whole number of frames a second from 1 to 120"},
        {{"--loop", "2", "--animate", "a.mkv", "-p", "p.bmp", "m.bmp"}, "a video has no loop count"},
        {{"--steady", "--animate", "a.mkv", "-p", "p.bmp", "m.bmp"}, "--steady belongs to the symmetric rendering"},
        {{"--symmetric", "--steady", "-p", "p.bmp", "-o", "out", "m.bmp"}, "--steady keeps an animation's colours"},
        {{"--format", "avi", "--animate", "a.avi", "-p", "p.bmp", "m.bmp"}, "unknown format 'avi'"},
        {{"--animate", "a.avi", "-p", "p.bmp", "m.bmp"}, "'a.avi' is no .gif, .webp, .mkv, .mp4 or .webm name"},
        {{"--format", "mp4", "m.bmp", "p.bmp", "out.bmp"}, "written as animations only"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run_converter(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.said << "\n" << outcome.err;
        // Only a telling part of the message is searched for, so the words around it may change
        // freely.
        EXPECT_NE(outcome.err.find(c.said), std::string::npos) << outcome.err;
    }
}

TEST_F(VideoRun, AVideoAloneMakesNoSinglePicture)
{
    // Three plain names ask for a single picture: depth, pattern and output. The command line is
    // well formed and the input is what does not suit, hence status 1 and a message that begins
    // with the video's path.
    const Outcome outcome = run_converter({depth_video_, pattern_, folder_.file("one.bmp")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(depth_video_ + ": a video is a sequence of depth maps"), std::string::npos) << outcome.err;
}

} // namespace
