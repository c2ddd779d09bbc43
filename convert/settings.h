// What shapes a stereogram: its size and how the depth map is fitted to it,
// how the depth is read, what fills the tile, and the file format it is
// written in.
#pragma once

#include "stereo/output_size.h"

#include <cstdint>
#include <optional>

namespace kovrel::convert {

// BMP and PNG for single pictures and batches, GIF and WebP for animations.
enum class Format { bmp, png, gif, webp };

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
};

} // namespace kovrel::convert
