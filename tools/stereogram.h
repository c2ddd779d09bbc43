// What one run makes of each depth map, from its options: the tile prepared
// once (the pattern's, or random dots), then a stereogram for every depth
// map (a batch's, or an animation's frames) at the output size.
#pragma once

#include "stereo/sized_conversion.h"
#include "tools/command_line.h"
#include "tools/conversion_job.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovrel::convert {

class StereogramMaker {
public:
    // Reads the pattern (standard input for "-") or makes the random dots.
    // Throws what reading the pattern throws.
    explicit StereogramMaker(const Options& options);

    // What to say about the pattern: that it leaves part of the tile to the
    // background; nothing when it fills it or for random dots.
    const std::optional<std::string>& pattern_warning() const { return pattern_warning_; }
    // What the pattern's reader noted (an animation's first frame), for
    // warnings that name the pattern.
    const std::vector<std::string>& pattern_notes() const { return pattern_notes_; }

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
    Options options_;
    stereo::Geometry geometry_;
    bool classic_;              // the window's own conversion: no fitting, no smooth separations
    stereo::Tile classic_tile_{};
    stereo::TilePicture tile_;  // for every other
    std::optional<std::string> pattern_warning_;
    std::vector<std::string> pattern_notes_;
};

} // namespace kovrel::convert
