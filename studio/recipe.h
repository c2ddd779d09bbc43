// What the studio's picture is made from: the files and every option that
// shapes the stereogram, as kovrel-convert takes them with --size.
#pragma once

#include "convert/settings.h"
#include "stereo/output_size.h"
#include "stereo/random_dots.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovrel::studio {

struct Recipe {
    std::string depth_map;               // the file's name, its bytes as given
    std::optional<std::string> pattern;  // none: random dots
    std::uint64_t seed = stereo::default_random_dot_seed;
    std::optional<stereo::OutputSize> size;  // none: as the depth map
    // The depth map whose own size "as the depth map" means: a sequence's
    // first, so that every frame has its size. Empty: depth_map itself.
    std::string size_of;
    bool stretch = false;
    bool smooth = false;
    bool invert = false;
    // The symmetric rendering and what helps the eyes, as --symmetric,
    // --oversample, --dpi, --dots and --scale-pattern take them.
    bool symmetric = false;
    int oversample = 4;        // used with symmetric only
    std::optional<int> dpi = {};  // used with symmetric only; none: by the width
    bool dots = false;
    bool scale_pattern = false;
    // Counts every open of a file by the user, so that a file opened again
    // is read again even under the same name.
    std::uint64_t files_opened = 0;

    friend bool operator==(const Recipe&, const Recipe&) = default;
};

// The converter's settings for the recipe at an output size: kovrel-convert's
// with --size, and so with the map read as a picture and fitted.
convert::PictureSettings picture_settings(const Recipe& recipe, stereo::OutputSize size);

} // namespace kovrel::studio
