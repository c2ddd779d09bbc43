// What shapes a stereogram: its size and how the depth map is fitted to it,
// how the depth is read, what fills the tile, and the file format it is
// written in.
#pragma once

#include "stereo/output_size.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kovrel::convert {

// BMP and PNG for single pictures and batches, GIF and WebP for animations.
enum class Format { bmp, png, gif, webp };

// The format's name as the table of formats has it (picture/formats.h): "PNG".
const char* format_name(Format format);

// The format of an animated picture: the one chosen, or GIF for a name
// ending in ".gif" and WebP for ".webp", in any case; none otherwise.
std::optional<Format> animation_format(const std::string& output, std::optional<Format> chosen);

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

    // The symmetric rendering, and what helps the eyes; every mode takes
    // --dots and --scale-pattern.
    bool symmetric = false;              // --symmetric: sub-pixel separations, hidden surfaces, chains (implies --fit)
    std::optional<int> oversample = {};  // --oversample Q, 1 to 8: virtual pixels an output pixel (4 by default)
    std::optional<int> dpi = {};         // --dpi D, 50 to 1200: separations for a picture of D pixels an inch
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

    friend bool operator==(const PictureSettings&, const PictureSettings&) = default;
};

} // namespace kovrel::convert
