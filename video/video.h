// Videos: depth videos read as a sequence of depth maps, and stereogram
// animations written as video. FFmpeg's libraries do the work from a module
// of ours loaded on the first video (video_module.h), so that a process that
// meets none pays nothing for them.
#pragma once

#include "picture/depth_map.h"
#include "picture/raster.h"
#include "rtl/file_descriptor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct kovrel_video_functions;
struct kovrel_video_reader;
struct kovrel_video_encoder;

namespace video {

// Frames a second as a fraction: 30000/1001 for NTSC's 29.97.
struct Rate {
    int numerator = 25;
    int denominator = 1;
    friend bool operator==(const Rate&, const Rate&) = default;
};

// The written formats, a row each: the name --format takes, the file-name
// ending that stands for it, and its quality scale (none for a lossless
// format). Every place that decides by video format asks here.
enum class Container { mkv, mp4, webm };

struct VideoFormat {
    Container container;
    std::string_view name;       // "mp4", as --format takes it
    std::string_view extension;  // ".mp4"
    std::string_view codec;      // what a message and --help call it: "H.264"
    bool has_crf;                // a constant-rate factor, 0 lossless
    int max_crf;
    int default_crf;
};

// A row a written format. The CRFs are the encoders' own scales: x264's 0
// to 51 (18 looks lossless to most eyes), libvpx's 0 to 63.
inline constexpr VideoFormat video_format_rows[]{
    {Container::mkv, "mkv", ".mkv", "FFV1", false, 0, 0},
    {Container::mp4, "mp4", ".mp4", "H.264", true, 51, 18},
    {Container::webm, "webm", ".webm", "VP9", true, 63, 24},
};

// The highest quality number of any format.
inline constexpr int highest_crf = [] {
    int highest = 0;
    for (const VideoFormat& format : video_format_rows)
        highest = format.max_crf > highest ? format.max_crf : highest;
    return highest;
}();

std::span<const VideoFormat> video_formats();
const VideoFormat* video_format_called(std::string_view name);
// The format a name's ending stands for, in any case; none for others.
const VideoFormat* video_format_named_by(std::string_view file_name);
const VideoFormat& video_format(Container container);

inline constexpr int max_fps = 120;

// Whether the bytes start a container depth videos are read from:
// Matroska or WebM, MP4 or QuickTime, AVI.
bool has_video_signature(std::span<const std::uint8_t> start);
// The first bytes has_video_signature looks at.
inline constexpr std::size_t video_signature_size = 12;
// The name endings of those containers, lower case, space apart, as an
// open dialog offers them.
inline constexpr std::string_view read_video_extensions = ".mkv .webm .mp4 .mov .avi";

// A depth video's frames, one after the other, each as the levels of a
// depth map: luma, video range stretched to the full range as ffmpeg makes
// a frame gray, 16 bits kept where the stream has them.
class DepthVideo {
public:
    // Opens the file by name (bytes, unchanged). Throws picture::EFOpenError
    // when it cannot be opened, picture::EUnsuitablePicture("Video is not
    // valid", reason) when it is no video that decodes or its frames are
    // larger than max_pixels, and the module's loading error.
    DepthVideo(const std::string& file_name, std::int64_t max_pixels);
    ~DepthVideo();
    DepthVideo(const DepthVideo&) = delete;
    DepthVideo& operator=(const DepthVideo&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Rate rate() const { return rate_; }
    int bits() const { return bits_; }  // 8 or 16
    // As the container says; none when it does not.
    std::optional<std::int64_t> frames_said() const { return frames_said_; }

    // The next frame's levels, width() x height() from the top, an 8-bit
    // level v as 257 v; false after the last. Throws
    // picture::EUnsuitablePicture for a frame that does not decode (a
    // damaged packet, or an error the decoder only logs), picture::EReadError
    // when the file cannot be read.
    bool next(std::vector<std::uint16_t>& levels);

    // The frames of the file, counted from its packets without decoding
    // them. Throws as the constructor does.
    static std::int64_t count_frames(const std::string& file_name, std::int64_t max_pixels);

private:
    rtl::FileDescriptor file_;
    const kovrel_video_functions* module_;
    kovrel_video_reader* reader_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    Rate rate_;
    int bits_ = 8;
    std::optional<std::int64_t> frames_said_;
};

// A frame's levels as a depth map's rows, for picture::fit_depth_map: a
// 16-bit level as a 16-bit gray PNG's.
class FrameLumaRows : public picture::LumaRows {
public:
    FrameLumaRows(std::span<const std::uint16_t> levels, int width, int height)
        : levels_(levels), width_(width), height_(height)
    {
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void read(std::span<std::uint32_t> row) override;
    void next_row() override { ++next_; }
    void lumas(std::size_t first, std::span<std::uint32_t> out) override;

private:
    std::span<const std::uint16_t> levels_;
    int width_;
    int height_;
    int next_ = 0;
};

// Where an encoder's bytes go. write returns 0 or an errno; seek only on an
// output that can.
class Output {
public:
    virtual ~Output() = default;
    virtual int write(const std::uint8_t* bytes, std::size_t size) noexcept = 0;
    virtual bool seekable() const = 0;
    // The new offset, or -1 with error_number set.
    virtual std::int64_t seek(std::int64_t offset, int whence, int& error_number) noexcept = 0;
};

// An open descriptor (a file being saved, or standard output), written
// from its current position on.
class DescriptorOutput : public Output {
public:
    explicit DescriptorOutput(int fd);  // the caller keeps the descriptor
    int write(const std::uint8_t* bytes, std::size_t size) noexcept override;
    bool seekable() const override { return seekable_; }
    std::int64_t seek(std::int64_t offset, int whence, int& error_number) noexcept override;

private:
    int fd_;
    bool seekable_;
};

struct EncoderSettings {
    Container container = Container::mkv;
    int width = 0;
    int height = 0;
    Rate rate;
    int crf = 0;      // mp4 and webm: 0 lossless
    int threads = 0;  // the encoder's; 0 lets it choose
};

// Frames encoded and written as they come, so that memory does not grow
// with their number.
class VideoEncoder {
public:
    // Throws picture::EAnimationError when the encoder cannot start with
    // these settings, picture::EWriteError when the output refuses the
    // header.
    VideoEncoder(const EncoderSettings& settings, Output& output);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // A frame of the settings' size. Throws as the constructor does.
    void add_frame(const picture::Raster& frame);
    // The same from the frame's pixels, width x height of them.
    void add_pixels(const std::uint32_t* pixels);
    // The frame as the encoder takes it, made on any thread (several frames
    // at once), so that add_converted only encodes: converted_size() bytes.
    std::size_t converted_size() const;
    void convert(const std::uint32_t* pixels, std::uint8_t* converted) const;
    void add_converted(const std::uint8_t* converted);
    // Drains the encoder and ends the file.
    void finish();
    int frame_count() const { return frames_; }

private:
    const kovrel_video_functions* module_;
    kovrel_video_encoder* encoder_ = nullptr;
    EncoderSettings settings_;
    int frames_ = 0;
};

} // namespace video
