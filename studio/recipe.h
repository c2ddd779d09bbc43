// What the studio's picture is made from: the files and every picture
// option, as kovrel-convert takes them with --size.
#pragma once

#include "convert/settings.h"
#include "stereo/output_size.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kovrel::studio {

struct Recipe {
    std::string depth_map;               // the file's name, its bytes as given
    std::optional<std::string> pattern;  // none: random dots
    // The picture options as the panel has them, those of the table of
    // picture options (convert/options.h); a size of none is the depth
    // map's own, and random dots take the pattern's place.
    convert::PictureSettings options;
    // The depth map whose own size "as the depth map" means: a sequence's
    // first, so that every frame has its size. Empty: depth_map itself.
    std::string size_of;
    // Counts every open of a file by the user, so that a file opened again
    // is read again even under the same name.
    std::uint64_t files_opened = 0;

    friend bool operator==(const Recipe&, const Recipe&) = default;
};

// The converter's settings for the recipe's picture at an output size:
// kovrel-convert's with --size, and so with the map read as a picture and
// fitted; only the options in force for one picture.
convert::PictureSettings picture_settings(const Recipe& recipe, stereo::OutputSize size);

} // namespace kovrel::studio
