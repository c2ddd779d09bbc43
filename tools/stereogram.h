// What one run makes of each depth map, from its options: the tile prepared
// once (the pattern's, or random dots), then a stereogram for every depth
// map (a batch's, or an animation's frames) at the output size.
#pragma once

#include "stereo/sized_conversion.h"
#include "stereo/symmetric.h"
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
    // background, or that only its top-left block is used (which
    // --scale-pattern would scale whole); nothing when it fits the tile, for
    // --scale-pattern or for random dots.
    const std::optional<std::string>& pattern_warning() const { return pattern_warning_; }
    // What the pattern's reader noted (an animation's first frame), for
    // warnings that name the pattern.
    const std::vector<std::string>& pattern_notes() const { return pattern_notes_; }

    // How many threads draw the rows of one picture: 1 by default, for makers
    // whose pictures are made on several threads already.
    void set_row_threads(int threads) { row_threads_ = threads; }

    // The stereogram of the depth map named ("-": standard input). Without
    // --fit or --size the map is read raw as the window reads it (its
    // samples turned over for --invert); with them it is read as a picture
    // and fitted. --symmetric draws it the symmetric way, and --dots puts the
    // convergence dots over it. May be called from several threads at once.
    Stereogram make(const std::string& depth_map) const;

    // The size of every stereogram made.
    int width() const { return geometry_.width; }
    int height() const { return geometry_.height; }
    // The tile's pixels, row by row, and the same number in their place:
    // for an animation whose palette holds fewer colours than the tile.
    std::span<const std::uint32_t> tile_pixels() const;
    void set_tile_pixels(std::span<const std::uint32_t> pixels);
    // Every colour a picture can hold, once each in increasing order, when
    // there are at most `most`: the tile's, under --symmetric the rounded
    // means of each choice of q of them, and the dots' black and white.
    // None when there are more.
    std::optional<std::vector<std::uint32_t>> drawn_colours(std::size_t most) const;
    // Whether pictures hold means of the tile's colours besides them.
    bool blends_colours() const { return symmetric_ && symmetric_->oversample > 1; }
    bool draws_dots() const { return options_.dots; }

private:
    picture::Raster rendered(const stereo::DepthLevels& depth, picture::Raster canvas = {}) const;
    void add_dots(picture::Raster& picture) const;

    Options options_;
    stereo::Geometry geometry_;
    std::optional<stereo::SymmetricGeometry> symmetric_;  // for --symmetric
    int row_threads_ = 1;
    bool classic_;              // the window's own conversion: no fitting, no smooth separations
    stereo::Tile classic_tile_{};
    stereo::TilePicture tile_;  // for every other
    std::optional<std::string> pattern_warning_;
    std::vector<std::string> pattern_notes_;
};

} // namespace kovrel::convert
