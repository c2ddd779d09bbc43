// What one run makes of each depth map, from its options: the tile prepared
// once (the pattern's, or random dots), then a stereogram for every depth
// map (a batch's, or an animation's frames) at the output size.
#pragma once

#include "convert/conversion_job.h"
#include "convert/settings.h"
#include "picture/raster.h"
#include "stereo/sized_conversion.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kovrel::convert {

class StereogramMaker {
public:
    // Reads the pattern named (standard input for "-"), or makes the random
    // dots when the settings ask for them and no pattern is named. Throws
    // what reading the pattern throws.
    StereogramMaker(const PictureSettings& options, const std::optional<std::string>& pattern_name);
    // The same with the pattern already read (none for random dots);
    // `pattern_shown` names it in the pattern's warning.
    StereogramMaker(const PictureSettings& options, const picture::Raster* pattern, const std::string& pattern_shown);

    // The same tile, the depth read otherwise: inverted or not, with smooth
    // separations or not. Nothing is read and the tile is not made again.
    StereogramMaker with_depth(bool invert, bool smooth) const;

    const PictureSettings& settings() const { return options_; }
    const stereo::Geometry& geometry() const { return geometry_; }
    // The tile every stereogram is drawn with, whatever the settings.
    const stereo::TilePicture& tile() const { return tile_; }
    // How the pattern is named in messages: as given, "standard input" for
    // "-", or "random dots".
    const std::string& pattern_shown() const { return pattern_shown_; }

    // What to say about the pattern: that it leaves part of the tile to the
    // background; nothing when it fills it or for random dots.
    const std::optional<std::string>& pattern_warning() const { return pattern_warning_; }

    // The stereogram of the depth map named ("-": standard input). Without
    // --fit or --size the map is read raw as the window reads it (its
    // samples turned over for --invert); with them it is read as a picture
    // and fitted. May be called from several threads at once.
    Stereogram make(const std::string& depth_map) const;

    // The size of every stereogram made.
    int width() const { return geometry_.width; }
    int height() const { return geometry_.height; }
    // The tile's pixels, row by row, and the same number in their place:
    // for an animation whose palette holds fewer colours than the tile.
    std::span<const std::uint32_t> tile_pixels() const;
    void set_tile_pixels(std::span<const std::uint32_t> pixels);

private:

    PictureSettings options_;
    stereo::Geometry geometry_;
    bool classic_;              // the window's own conversion: no fitting, no smooth separations
    stereo::Tile classic_tile_{};
    stereo::TilePicture tile_;  // for every other, and for tile() (in the classic one too)
    std::string pattern_shown_;
    std::optional<std::string> pattern_warning_;
};

} // namespace kovrel::convert
