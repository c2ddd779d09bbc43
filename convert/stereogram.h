// What one run makes of each depth map, from its options: the tile prepared
// once (the pattern's, or random dots), then a stereogram for every depth
// map (a batch's, or an animation's frames) at the output size.
#pragma once

#include "convert/cancel.h"
#include "convert/conversion_job.h"
#include "convert/settings.h"
#include "picture/depth_map.h"
#include "picture/raster.h"
#include "stereo/sized_conversion.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kovrel::convert {

// A depth map read as a picture and fitted to an output size, its levels
// not turned over yet, so that it serves with and without --invert.
struct FittedDepthMap {
    stereo::DepthLevels levels;  // at the output's size
    picture::Placement place;    // where the map lies; the rest is level-0 margin
    int map_width = 0;           // the map's own size
    int map_height = 0;
};

// How a map read to be kept is sized: as the settings say (640 x 480
// without a size), or as the map itself is (see size_for_map).
enum class SizeFrom { settings, map };

// The output size for a map of width x height: its own, brought within the
// sizes a stereogram can be made at with its aspect kept as nearly as the
// bounds let it be.
stereo::OutputSize size_for_map(int width, int height);

// Reads the depth map named ("-": standard input) as a picture and fits it
// with the settings' fit and stretch, to the settings' size or to the map's
// own. Opened as kovrel-convert opens a depth map, with the same errors
// (see failure_message).
FittedDepthMap read_fitted_depth_map(const std::string& name, const PictureSettings& settings,
                                     SizeFrom size_from = SizeFrom::settings);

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

    // The stereogram of a depth map already read and fitted to this size,
    // the picture make() gives for its file with --fit or --size. Nothing
    // when `cancel` says the picture is no longer wanted: it is asked
    // between bands of rows, a tile's height each. Throws
    // std::invalid_argument for a map of another size. May be called from
    // several threads at once.
    std::optional<picture::Raster> render(const FittedDepthMap& depth, const CancelCheck& cancel = {}) const;

    // The size of every stereogram made.
    int width() const { return geometry_.width; }
    int height() const { return geometry_.height; }
    // The tile's pixels, row by row, and the same number in their place:
    // for an animation whose palette holds fewer colours than the tile.
    std::span<const std::uint32_t> tile_pixels() const;
    void set_tile_pixels(std::span<const std::uint32_t> pixels);

private:
    void make_tile(const picture::Raster* pattern, const std::string& pattern_shown);
    void draw_rows(const stereo::Raster& picture, const stereo::Geometry& geometry,
                   const stereo::DepthLevels& depth) const;

    PictureSettings options_;
    stereo::Geometry geometry_;
    bool classic_;              // the window's own conversion: no fitting, no smooth separations
    stereo::Tile classic_tile_{};
    stereo::TilePicture tile_;  // for every other, and for render() (in the classic one too)
    std::optional<std::string> pattern_warning_;
    std::string pattern_shown_;
};

} // namespace kovrel::convert
