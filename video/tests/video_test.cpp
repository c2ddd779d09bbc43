/*
 * Tests reading depth videos with DepthVideo and writing videos with VideoEncoder, using the
 * ffmpeg tools as the independent other side. For reading, synthetic levels are encoded by ffmpeg,
 * read back through read_all() and compared with the levels or with ffmpeg's own decoding;
 * damaged, cut and foreign files must end in named errors. For writing, frames go through an
 * Output to a file, a pipe or a sink that fills up, and ffmpeg decodes or probes the result. An
 * encoder's file counts as complete only after finish().
 */
#include "ffmpeg_tool.h"
#include "temp_folder.h"

#include "picture/animation.h"
#include "picture/errors.h"
#include "video/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

using testing_support::Bytes;
using testing_support::TempFolder;

// 2^28 is 268435456 pixels, far above the small frames used here, so this limit does not decide
// any result; the test of the limit passes its own value.
constexpr std::int64_t max_pixels = std::int64_t{1} << 28;

// A ball that rises over `frames` frames: the levels of frame `frame`,
// 16-bit, with a fine ramp in the background so that 16 bits matter.
std::vector<std::uint16_t> ball_levels(int width, int height, int frame)
{
    std::vector<std::uint16_t> levels(std::size_t(width) * std::size_t(height));
    // The centre moves by one row per frame, which makes consecutive frames differ and lets a
    // repeated or swapped frame show up in a comparison.
    const double cx = width / 2.0, cy = height / 2.0 + frame, radius = height / 3.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double inside = 1.0 - (dx * dx + dy * dy) / (radius * radius);
            // Inside the ball the level runs from just over 20000 at the rim to 65000 at the
            // centre, which fits 16 bits. In a 48 x 36 frame 0, pixel (24, 18) is the centre and
            // gets 65000, while the background ends at 97 * 47 + 31 * 35 = 5644. Much larger
            // frames would push the ramp past 65535, where the cast is no longer defined.
            const double level = inside > 0 ? 20000.0 + 45000.0 * inside : 97.0 * x + 31.0 * y;
            levels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = static_cast<std::uint16_t>(level);
        }
    }
    return levels;
}

// Copies the levels in the machine's own byte order, which matches the gray16le given to ffmpeg on
// a little-endian machine.
Bytes as_bytes(const std::vector<std::uint16_t>& levels)
{
    Bytes bytes(levels.size() * 2);
    std::memcpy(bytes.data(), levels.data(), bytes.size());
    return bytes;
}

// Collects the remaining frames until next() returns false; an exception from opening or decoding
// passes to the caller. With `opened` the frames come from that video, so a test can check its
// properties first. `own` is opened in either case, so `file` must be readable even then.
std::vector<std::vector<std::uint16_t>> read_all(const std::string& file, video::DepthVideo* opened = nullptr)
{
    video::DepthVideo own(file, max_pixels);
    video::DepthVideo& video = opened != nullptr ? *opened : own;
    std::vector<std::vector<std::uint16_t>> frames;
    std::vector<std::uint16_t> levels;
    while (video.next(levels))
        frames.push_back(levels);
    return frames;
}

TEST(DepthVideo, AnFfv1Gray16VideoGivesItsLevelsExactly)
{
    TempFolder folder;
    const int width = 48, height = 36, count = 5;
    Bytes raw;
    for (int frame = 0; frame < count; ++frame) {
        const Bytes bytes = as_bytes(ball_levels(width, height, frame));
        raw.insert(raw.end(), bytes.begin(), bytes.end());
    }
    const std::string file = folder.file("depth.mkv");
    testing_support::encode_raw_video(file, raw, "gray16le", width, height, "30000/1001", {"-c:v", "ffv1"});

    video::DepthVideo video(file, max_pixels);
    EXPECT_EQ(video.width(), width);
    EXPECT_EQ(video.height(), height);
    EXPECT_EQ(video.bits(), 16);
    // The rate must stay the exact fraction: 30000/1001 is about 29.97, and a rounded number would
    // lose it.
    EXPECT_EQ(video.rate(), (video::Rate{30000, 1001}));
    const auto frames = read_all(file, &video);
    ASSERT_EQ(frames.size(), std::size_t(count));
    for (int frame = 0; frame < count; ++frame)
        EXPECT_EQ(frames[std::size_t(frame)], ball_levels(width, height, frame)) << "frame " << frame;
}

// Lossy videos in 8 bits, video range: the levels are ffmpeg's own gray
// frames of the same file, byte for byte, an 8-bit v as 257 v.
struct LossyCase {
    // Serves as the file ending, by which ffmpeg picks the container, and as the test's name, so
    // it must be unique and made of letters or digits.
    const char* name;
    std::vector<std::string> codec;
};

class LossyDepthVideo : public testing::TestWithParam<LossyCase> {};

TEST_P(LossyDepthVideo, GivesFfmpegsGrayFrames)
{
    TempFolder folder;
    const int width = 64, height = 48, count = 4;
    Bytes raw;
    for (int frame = 0; frame < count; ++frame) {
        // Only the high byte is kept, so the centre's 65000 becomes 253 and the fine ramp becomes
        // coarse steps.
        for (std::uint16_t level : ball_levels(width, height, frame))
            raw.push_back(static_cast<std::uint8_t>(level >> 8));
    }
    const std::string file = folder.file(std::string("depth.") + GetParam().name);
    testing_support::encode_raw_video(file, raw, "gray", width, height, "25", GetParam().codec);
    const Bytes gray = testing_support::decode_raw_video(file, "gray");
    ASSERT_EQ(gray.size(), raw.size());

    const auto frames = read_all(file);
    ASSERT_EQ(frames.size(), std::size_t(count));
    std::size_t at = 0, near = 0;
    for (const auto& levels : frames) {
        for (std::uint16_t level : levels) {
            // The factor 257 spreads 0..255 over the whole 16-bit range: 255 * 257 = 65535, where
            // a shift by 8 would stop at 65280.
            EXPECT_EQ(level, gray[at] * 257) << "pixel " << at;
            // Counts the pixels that stay within 12 levels of the source, which leaves room for
            // the losses of the codec.
            near += std::abs(int(gray[at]) - int(raw[at])) <= 12 ? 1 : 0;
            ++at;
            // Stops at the first mismatch; otherwise one wrong offset could print a message for
            // each of the 12288 pixels.
            if (HasFailure())
                return;
        }
    }
    // Video range stretched back: the shape is the one encoded.
    EXPECT_GT(double(near) / double(raw.size()), 0.95);
}

INSTANTIATE_TEST_SUITE_P(Codecs, LossyDepthVideo,
                         testing::Values(LossyCase{"mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "20"}},
                                         LossyCase{"webm", {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-crf", "30",
                                                            "-b:v", "0", "-deadline", "realtime", "-cpu-used", "8"}},
                                         LossyCase{"avi", {"-c:v", "mjpeg", "-pix_fmt", "yuvj420p", "-q:v", "2"}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Where a packet's payload lies in the file, as ffprobe says.
std::vector<std::pair<long, long>> packet_places(const std::string& file)
{
    const std::string said = file + ".packets";
    testing_support::run_ffmpeg_tool("ffprobe",
                                      {"-select_streams", "v:0", "-show_entries", "packet=pos,size", "-of", "csv=p=0",
                                       file},
                                      said);
    std::vector<std::pair<long, long>> places;
    const Bytes bytes = testing_support::read_bytes(said);
    std::string text(bytes.begin(), bytes.end());
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a final newline `end` is npos, and substr() then takes the rest of the text.
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        long size = 0, pos = 0;
        // ffprobe prints the fields in its own order, size first, whatever order was asked for. A
        // line "812,1024" therefore gives the pair (1024, 812). Lines without two numbers, such as
        // an unknown position, are skipped.
        if (std::sscanf(line.c_str(), "%ld,%ld", &size, &pos) == 2)
            places.emplace_back(pos, size);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return places;
}

// Where the damage goes: the middle of an FFV1 frame, whose slices carry
// a CRC; the length of an H.264 packet's first NAL unit; a VP9 frame's
// header, past the Matroska block's own four bytes. Codecs without a
// checksum cannot tell every damaged byte from a picture.
struct BrokenCase {
    const char* name;
    // The layout of the raw input, not of the encoded video: gray16le takes two bytes per pixel,
    // the other cases one.
    const char* pixel_format;
    std::vector<std::string> codec;
    long offset;      // bytes into the packet, as ffprobe places it
    double fraction;  // and this share of its size further on
};

class BrokenVideo : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenVideo, AFrameWithDamagedBytesIsAnError)
{
    TempFolder folder;
    const int width = 64, height = 48, count = 4;
    const bool wide = std::string(GetParam().pixel_format) == "gray16le";
    Bytes raw;
    for (int frame = 0; frame < count; ++frame) {
        if (wide) {
            const Bytes bytes = as_bytes(ball_levels(width, height, frame));
            raw.insert(raw.end(), bytes.begin(), bytes.end());
        } else {
            for (std::uint16_t level : ball_levels(width, height, frame))
                raw.push_back(static_cast<std::uint8_t>(level >> 8));
        }
    }
    const std::string file = folder.file(std::string("broken.") + GetParam().name);
    testing_support::encode_raw_video(file, raw, GetParam().pixel_format, width, height, "25", GetParam().codec);
    ASSERT_EQ(read_all(file).size(), std::size_t(count));  // whole, it reads

    const auto places = packet_places(file);
    ASSERT_GE(places.size(), 2u);
    Bytes bytes = testing_support::read_bytes(file);
    // The second packet is damaged, so the first one is still whole and the error has to come from
    // decoding further into the file.
    const auto [pos, size] = places[1];
    // Twelve bytes keep the damage inside the packet in all three cases: half of 12 is 6, and four
    // bytes from there end at 10; the offset 4 ends at 8.
    ASSERT_GE(size, 12);
    // With a size of 1000 and a fraction of 0.5 the damage covers bytes 500 to 503 of the packet.
    const long start = pos + GetParam().offset + long(double(size) * GetParam().fraction);
    // Flipping all bits changes each byte whatever it held, while a fixed value might already be
    // there.
    for (long i = start; i < start + 4; ++i)
        bytes[std::size_t(i)] ^= 0xFF;
    testing_support::write_bytes(file, bytes);

    try {
        read_all(file);
        FAIL() << "a damaged frame was read";
    } catch (const picture::EUnsuitablePicture& error) {
        // The message is the same for each codec; the details are in reason(), which is only
        // required to say something, as its words may differ by codec.
        EXPECT_STREQ(error.what(), "Video is not valid");
        EXPECT_FALSE(error.reason().empty());
    }
}

// The mp4 case hits the NAL length: 300, stored as 00 00 01 2C, turns into FF FF FE D3, far more
// than the packet holds. FFV1 needs "-slicecrc 1", since without the CRC changed picture data
// could decode as another picture.
INSTANTIATE_TEST_SUITE_P(Codecs, BrokenVideo,
                         testing::Values(BrokenCase{"mkv", "gray16le", {"-c:v", "ffv1", "-level", "3", "-slicecrc", "1"}, 0, 0.5},
                                         BrokenCase{"mp4", "gray", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}, 0, 0.0},
                                         BrokenCase{"webm", "gray", {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p",
                                                                     "-deadline", "realtime", "-cpu-used", "8"},
                                                    4, 0.0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(DepthVideo, FilesThatAreNoVideoAreNamedErrors)
{
    TempFolder folder;
    const std::string text = folder.write("notes.mkv", Bytes{'h', 'e', 'l', 'l', 'o'});
    EXPECT_THROW(video::DepthVideo(text, max_pixels), picture::EUnsuitablePicture);
    // A missing file and a directory fail as files, before their content matters, and so have
    // another error type than the text file above.
    EXPECT_THROW(video::DepthVideo(folder.file("missing.mkv"), max_pixels), picture::EFOpenError);
    EXPECT_THROW(video::DepthVideo(folder.path().string(), max_pixels), picture::EFOpenError);

    // Cut in the middle: what is there may be read, then the cut is an error
    // or the end; never a made-up frame.
    const int width = 32, height = 24;
    Bytes raw;
    for (int frame = 0; frame < 3; ++frame) {
        const Bytes bytes = as_bytes(ball_levels(width, height, frame));
        raw.insert(raw.end(), bytes.begin(), bytes.end());
    }
    const std::string whole = folder.file("whole.mkv");
    testing_support::encode_raw_video(whole, raw, "gray16le", width, height, "25", {"-c:v", "ffv1"});
    Bytes bytes = testing_support::read_bytes(whole);
    bytes.resize(bytes.size() / 2);
    const std::string cut = folder.write("cut.mkv", bytes);
    // Both outcomes are accepted, since how much of the file survives depends on where the half
    // falls. Frames are compared when read_all() returns, and each must then match its source
    // exactly.
    try {
        const auto frames = read_all(cut);
        EXPECT_LT(frames.size(), 3u);
        for (std::size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(frames[i], ball_levels(width, height, int(i)));
    } catch (const picture::EUnsuitablePicture&) {
    }

    // Too many pixels for the caller.
    EXPECT_THROW(video::DepthVideo(whole, 32 * 24 - 1), picture::EUnsuitablePicture);
}

TEST(VideoSignature, KnowsTheContainersDepthVideosComeIn)
{
    // Taking the literal as an array keeps the zero bytes within it, which a conversion through a
    // C string would cut off.
    auto bytes = [](auto&& text) { return Bytes(std::begin(text), std::end(text) - 1); };  // without the final NUL
    EXPECT_TRUE(video::has_video_signature(bytes("\x1A\x45\xDF\xA3\x01\x00")));
    // The literal is split because a hex escape takes all the hex digits that follow: the 'f' of
    // "ftyp" would become part of \x20.
    EXPECT_TRUE(video::has_video_signature(bytes("\0\0\0\x20" "ftypisom")));
    // AVI and WebP share the RIFF start, so the four letters at byte 8 have to decide. The split
    // keeps the 'A' out of the escape.
    EXPECT_TRUE(video::has_video_signature(bytes("RIFF\x10\x00\x00\x00" "AVI ")));
    EXPECT_FALSE(video::has_video_signature(bytes("RIFF\x10\x00\x00\x00" "WEBP")));
    EXPECT_FALSE(video::has_video_signature(bytes("\x89PNG\r\n\x1a\n")));
    // Two bytes only, so the check must also cope with input shorter than the signatures it looks
    // for.
    EXPECT_FALSE(video::has_video_signature(bytes("BM")));
}

// ---------------------------------------------------------------- writing

std::vector<picture::Raster> noisy_frames(int width, int height, int count)
{
    return testing_support::noisy_frames(width, height, count, 11);
}

using testing_support::bgra_bytes;

// Encodes all frames into a new or emptied file. A failed open ends only this helper, not the
// calling test.
void encode_to_file(const std::string& file, const video::EncoderSettings& settings,
                    const std::vector<picture::Raster>& frames)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    video::DescriptorOutput output(fd);
    video::VideoEncoder encoder(settings, output);
    for (const picture::Raster& frame : frames)
        encoder.add_frame(frame);
    // Must come before the close: the encoder and its output still exist at that point, and
    // whatever finish() writes needs the open descriptor.
    encoder.finish();
    ::close(fd);
}

struct LosslessCase {
    video::Container container;
    const char* name;
    // The codec name as ffprobe reports it, which shows that the container got the intended codec
    // and not just the right pixels.
    const char* codec;
};

class LosslessVideo : public testing::TestWithParam<LosslessCase> {};

TEST_P(LosslessVideo, DecodesBackToTheFramesExactly)
{
    TempFolder folder;
    const auto frames = noisy_frames(40, 30, 3);
    const std::string file = folder.file(std::string("out.") + GetParam().name);
    encode_to_file(file, {GetParam().container, 40, 30, {25, 1}, 0, 2}, frames);
    EXPECT_EQ(testing_support::probe_video(file, "codec_name"), GetParam().codec);
    EXPECT_EQ(testing_support::decode_raw_video(file, "bgra"), bgra_bytes(frames));
}

INSTANTIATE_TEST_SUITE_P(Formats, LosslessVideo,
                         testing::Values(LosslessCase{video::Container::mkv, "mkv", "ffv1"},
                                         LosslessCase{video::Container::mp4, "mp4", "h264"},
                                         LosslessCase{video::Container::webm, "webm", "vp9"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(VideoEncoder, KeepsTheFrameCountAndRate)
{
    TempFolder folder;
    const std::string file = folder.file("rate.mkv");
    encode_to_file(file, {video::Container::mkv, 16, 16, {30000, 1001}, 0, 1}, noisy_frames(16, 16, 30));
    EXPECT_EQ(testing_support::probe_video(file, "nb_read_frames"), "30");
    EXPECT_EQ(testing_support::probe_video(file, "r_frame_rate"), "30000/1001");
    // 30 frames last 30 * 1001 / 30000 = 1.001 seconds. The tolerance is wider than one frame,
    // about 0.033 seconds, so a single lost frame is caught by the frame count above and not here.
    EXPECT_NEAR(std::atof(testing_support::probe_video(file, "duration").c_str()), 30 * 1001 / 30000.0, 0.05);
}

TEST(VideoEncoder, AHigherCrfGivesASmallerFile)
{
    TempFolder folder;
    // A smooth picture that moves, which a lossy encoder has room to save on.
    std::vector<picture::Raster> frames;
    for (int frame = 0; frame < 6; ++frame) {
        picture::Raster picture = picture::Raster::unset(64, 48);
        // Each pixel is written. At x = 10, y = 10 in frame 2 the parts are 42, 50 and 0, so the
        // value is 0xFF2A3200. Only the part from x changes with the frame, by one level each
        // time.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                picture.set_pixel(x, y, 0xFF000000u | std::uint32_t((x * 4 + frame) & 255) << 16
                                            | std::uint32_t((y * 5) & 255) << 8 | std::uint32_t((x ^ y) & 255));
        frames.push_back(std::move(picture));
    }
    for (video::Container container : {video::Container::mp4, video::Container::webm}) {
        const video::VideoFormat& format = video::video_format(container);
        const std::string low = folder.file("low" + std::string(format.extension));
        const std::string high = folder.file("high" + std::string(format.extension));
        // "low" and "high" name the crf, not the file size: the low one is expected to give the
        // larger file.
        encode_to_file(low, {container, 64, 48, {25, 1}, 10, 1}, frames);
        // The top of the crf scale belongs to the format, so the value is taken from max_crf; it
        // has to stay above the 10 used for the other file.
        encode_to_file(high, {container, 64, 48, {25, 1}, format.max_crf - 5, 1}, frames);
        EXPECT_LT(testing_support::read_bytes(high).size(), testing_support::read_bytes(low).size()) << format.name;
    }
}

TEST(VideoEncoder, StreamsToAnOutputThatCannotSeek)
{
    TempFolder folder;
    const auto frames = noisy_frames(32, 24, 4);
    for (const video::VideoFormat& format : video::video_formats()) {
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const std::string file = folder.file("streamed" + std::string(format.extension));
        // A reader on the other end, into a file, so that the pipe never fills.
        const pid_t reader = ::fork();
        // The child drops its write end so that its read() can return 0 once the parent has closed
        // the other copy. Leaving by _exit() keeps it from running on into the rest of the test.
        if (reader == 0) {
            ::close(pipe_ends[1]);
            const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            char buffer[65536];
            for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
                if (::write(out, buffer, std::size_t(n)) != n)
                    ::_exit(1);
            ::_exit(0);
        }
        ::close(pipe_ends[0]);
        {
            video::DescriptorOutput output(pipe_ends[1]);
            // Checks that the output itself notices the pipe, since the encoder is given no other
            // hint here.
            EXPECT_FALSE(output.seekable());
            video::VideoEncoder encoder({format.container, 32, 24, {25, 1}, 0, 1}, output);
            for (const picture::Raster& frame : frames)
                encoder.add_frame(frame);
            encoder.finish();
        }
        ::close(pipe_ends[1]);
        // The child may still be copying the last bytes when the parent closes the pipe, so
        // decoding must wait for its exit.
        int status = 0;
        ::waitpid(reader, &status, 0);
        EXPECT_EQ(testing_support::decode_raw_video(file, "bgra"), bgra_bytes(frames)) << format.name;
    }
}

// An output that takes `room` bytes and then fails as a full disk does.
class FullOutput : public video::Output {
public:
    explicit FullOutput(std::size_t room) : room_(room) {}
    // Returns 0 or an errno value. A write that does not fit is refused whole and leaves the room
    // as it was: with 5000 left, 6000 bytes fail, but 4000 would still be taken.
    int write(const std::uint8_t*, std::size_t size) noexcept override
    {
        if (size > room_)
            return ENOSPC;
        room_ -= size;
        return 0;
    }
    bool seekable() const override { return false; }
    // Reports failure as a pipe does, with -1 as the position and ESPIPE through the reference.
    std::int64_t seek(std::int64_t, int, int& error_number) noexcept override
    {
        error_number = ESPIPE;
        return -1;
    }

private:
    std::size_t room_;
};

TEST(VideoEncoder, AnOutputThatFillsUpIsAWriteError)
{
    const auto frames = noisy_frames(64, 48, 8);
    // Room 0 refuses the first byte. With 20000 the output can take some data before it fails,
    // which needs the 8 frames to encode to more than that.
    for (std::size_t room : {std::size_t{0}, std::size_t{20000}}) {
        FullOutput output(room);
        // Construction, frames and finish() are all inside the check, because the error may
        // surface at whichever step first passes data to the output.
        EXPECT_THROW(
            {
                video::VideoEncoder encoder({video::Container::mkv, 64, 48, {25, 1}, 0, 1}, output);
                for (const picture::Raster& frame : frames)
                    encoder.add_frame(frame);
                encoder.finish();
            },
            picture::EWriteError)
            << room;
    }
}

TEST(VideoEncoder, RefusesWhatItCannotMake)
{
    // One MiB of room, so that a refusal below comes from the settings and not from a full output.
    FullOutput output(1 << 20);
    // 4:2:0 needs even sides; the lossless formats take any.
    EXPECT_THROW(video::VideoEncoder({video::Container::mp4, 33, 24, {25, 1}, 18, 1}, output),
                 picture::EAnimationError);
    EXPECT_NO_THROW(video::VideoEncoder({video::Container::mkv, 33, 25, {25, 1}, 0, 1}, output));
    // Sides and container are fine here; the rate of 121 frames per second is what gets refused.
    EXPECT_THROW(video::VideoEncoder({video::Container::mkv, 32, 24, {121, 1}, 0, 1}, output),
                 picture::EAnimationError);
    video::VideoEncoder encoder({video::Container::mkv, 32, 24, {25, 1}, 0, 1}, output);
    // Swapped sides again: 24 x 32 has as many pixels as 32 x 24 but must not be accepted.
    EXPECT_THROW(encoder.add_frame(picture::Raster::unset(24, 32)), picture::EAnimationError);
}

// Looking up by file name ignores case and any folders before the name, while the lookup by format
// name takes the bare word. Both give a null pointer for an unknown format, so callers must check
// before using it. AVI is recognised for reading but is not a format to write.
TEST(VideoFormats, EachIsNamedByItsEnding)
{
    EXPECT_EQ(video::video_format_named_by("clip.MKV")->name, "mkv");
    EXPECT_EQ(video::video_format_named_by("a/b.mp4")->name, "mp4");
    EXPECT_EQ(video::video_format_named_by("x.webm")->name, "webm");
    EXPECT_EQ(video::video_format_named_by("x.gif"), nullptr);
    EXPECT_EQ(video::video_format_called("webm")->container, video::Container::webm);
    EXPECT_EQ(video::video_format_called("avi"), nullptr);
}

} // namespace
