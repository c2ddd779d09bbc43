// What the studio's picture is made from: the files and every option that
// shapes the stereogram, as kovrel-convert takes them with --size.
#pragma once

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
    // Counts every open of a file by the user, so that a file opened again
    // is read again even under the same name.
    std::uint64_t files_opened = 0;

    friend bool operator==(const Recipe&, const Recipe&) = default;
};

} // namespace kovrel::studio
