// What shapes a stereogram: its size and how the depth map is fitted to it,
// how the depth is read, what fills the tile, and the file format it is
// written in.
#pragma once

#include "stereo/output_size.h"
#include "video/video.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovrel::convert {

// BMP and PNG for single pictures and batches, GIF and WebP for animated
// pictures, and the videos (video/video.h's table) for animations too.
enum class Format { bmp, png, gif, webp, mkv, mp4, webm };

// The format's name as the table of formats has it (picture/formats.h):
// "PNG"; a video's as the video formats' table does ("mp4").
const char* format_name(Format format);

// The video format, for a video.
std::optional<video::Container> video_container(Format format);
bool is_video(Format format);

// The format of an animation: the one chosen, or GIF for a name ending in
// ".gif", WebP for ".webp", and the video a video format's ending names
// (".mkv", ".mp4", ".webm"), in any case; none otherwise.
std::optional<Format> animation_format(const std::string& output, std::optional<Format> chosen);

// The formats single pictures are written in, PNG first, and those of
// animations, GIF first: the order a save dialog offers them in.
std::span<const Format> picture_formats_written();
std::span<const Format> animation_formats_written();
// The names of the picture formats written, as the table of formats has them.
std::vector<std::string_view> picture_format_names_written();
// The name endings of the format, as the table of formats has them: ".png".
std::vector<std::string_view> format_extensions(Format format);

// The format of a single picture: the one chosen, or the picture format
// written that its name stands for, BMP for any other name.
Format picture_format(const std::string& output, std::optional<Format> chosen);
// What is wrong with a single picture's name: one that stands for a format
// other than those written would mislead under a BMP ("'photo.jpg' names a
// JPEG file, and only BMP and PNG are written: name it .bmp or .png"); none
// for a name that is fine.
std::optional<std::string> picture_name_problem(const std::string& output);

struct PictureSettings {
    std::optional<Format> format;       // --format; otherwise by the output's name

    // The depth map read as a picture of any size and colour and fitted to
    // the output: --fit, --fit=stretch, or implied by --size.
    bool fit = false;
    bool stretch = false;                         // --fit=stretch: over the whole output
    std::optional<stereo::OutputSize> size = {};  // --size WxH; otherwise 640 x 480
    bool smooth = false;                          // --smooth: separations from the whole sample
    bool invert = false;                          // --invert: 255 - level
    std::optional<std::uint64_t> random_dot_seed = {};  // --random-dot[=SEED]: random dots for a pattern
    std::optional<int> dot_colours = {};  // --dot-colours N, 2 to 256, with random dots (2 by default)

    // The symmetric rendering, and what helps the eyes; every mode takes
    // --dots and --scale-pattern.
    bool symmetric = false;              // --symmetric: sub-pixel separations, hidden surfaces, chains (implies --fit)
    std::optional<int> oversample = {};  // --oversample Q, 1 to 8: virtual pixels an output pixel (4 by default)
    std::optional<int> depth = {};       // --depth MU, in thousandths (50 to 900): the depth law's share of the viewing distance
    // --dpi D, 50 to 1200: separations and tile for a picture of D pixels
    // an inch, in every sized mode (fitted or symmetric)
    std::optional<int> dpi = {};
    bool dots = false;                   // --dots: two convergence dots above the picture
    bool scale_pattern = false;          // --scale-pattern: the whole pattern scaled to the tile

    // Depth from text or a 3-D model in place of a depth map's file, at
    // 1280 x 720 unless --size says otherwise.
    std::optional<std::string> text = {};        // --text TEXT: UTF-8, a newline breaking the line
    std::optional<std::string> font = {};        // --font FONT: a fontconfig pattern or a font file
    std::optional<std::string> model = {};       // --model FILE: OBJ, STL or 3MF
    std::optional<std::string> view = {};        // --view YAW,PITCH[,ROLL] in degrees (scene_depth.h)
    std::optional<int> turntable = {};           // --turntable N: an animation of N frames round the model

    // An animation's timing.
    std::optional<int> fps = {};         // --fps, frames a second
    std::optional<int> loop_count = {};  // --loop, 0 for ever
    std::optional<int> crf = {};         // --crf, a lossy video's quality: 0 lossless
    bool steady = false;                 // --steady: a symmetric animation's still pixels keep their colours

    friend bool operator==(const PictureSettings&, const PictureSettings&) = default;
};

} // namespace kovrel::convert
