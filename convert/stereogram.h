// What one run makes of each depth map, from its options: the tile prepared
// once (the pattern's, or random dots), then a stereogram for every depth
// map (a batch's, or an animation's frames) at the output size.
#pragma once

#include "convert/cancel.h"
#include "convert/conversion_job.h"
#include "convert/settings.h"
#include "picture/raster.h"
#include "stereo/sized_conversion.h"
#include "stereo/symmetric.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace picture {
class LumaRows;
}

namespace kovrel::convert {

// A pattern that does not fit the tile, as it is placed without
// --scale-pattern: its size and the tile's, and which way it misses.
struct PatternFit {
    int pattern_width = 0;
    int pattern_height = 0;
    int tile_width = 0;
    int tile_height = 0;
    bool smaller = false;  // part of the tile is left to the background
    bool larger = false;   // part of the pattern is left out: only its top-left block is used

    friend bool operator==(const PatternFit&, const PatternFit&) = default;
};

// kovrel-convert's warning, naming the pattern: "vzor.png is 80 x 60,
// larger than the 60 x 40 tile; only its top-left block is used
// (--scale-pattern scales the whole pattern to the tile)".
std::string pattern_fit_warning(const std::string& pattern, const PatternFit& fit);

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

    // How the pattern meets the tile, when it does not fit it: nothing when
    // it does, for --scale-pattern or for random dots.
    const std::optional<PatternFit>& pattern_fit() const { return pattern_fit_; }
    // What kovrel-convert says of that: that the pattern leaves part of the
    // tile to the background, or that only its top-left block is used
    // (which --scale-pattern would scale whole).
    const std::optional<std::string>& pattern_warning() const { return pattern_warning_; }
    // What the pattern's reader noted (an animation's first frame), for
    // warnings that name the pattern.
    const std::vector<Note>& pattern_notes() const { return pattern_notes_; }

    // How many threads draw the rows of one picture: 1 by default, for makers
    // whose pictures are made on several threads already.
    void set_row_threads(int threads) { row_threads_ = threads; }
    int row_threads() const { return row_threads_; }

    // The stereogram of the depth map named ("-": standard input). Without
    // --fit or --size the map is read raw as the window reads it (its
    // samples turned over for --invert); with them it is read as a picture
    // and fitted. --symmetric draws it the symmetric way, and --dots puts the
    // convergence dots over it. May be called from several threads at once.
    Stereogram make(const std::string& depth_map) const;

    // The levels of a depth map already read (a video's frame) as make()
    // takes a picture file's: fitted to the output under --fit and
    // --size, and otherwise a 640 x 480 map read at its own size
    // (picture::EUnsuitableDepthMap for another, naming `shown`, the
    // format's name).
    stereo::DepthLevels fit_levels(picture::LumaRows& rows, const std::string& shown) const;
    // The map under --fit as make() reads it from the file (standard input
    // for "-"), with its reader's notes.
    stereo::DepthLevels read_fitted(const std::string& depth_map, std::vector<std::string>& notes) const;
    // The stereogram of levels at the output's size, as make() draws them,
    // the convergence dots included; `anchors` (one a row,
    // stereo::steady_anchors) colour a steady animation's frame under
    // --symmetric, none a plain one.
    picture::Raster draw(const stereo::DepthLevels& depth, const std::vector<int>* anchors = nullptr) const;
    // The symmetric rendering's lengths, under --symmetric.
    const stereo::SymmetricGeometry* symmetric_geometry() const { return symmetric_ ? &*symmetric_ : nullptr; }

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

    // Rows first_row to end_row - 1 of a stereogram of the output's size
    // drawn from the depth levels, a fitted map's (not of the window's
    // classic conversion), as make() draws them; then the convergence dots
    // over the whole picture, if the settings ask for them.
    void draw_rows(const stereo::Raster& picture, const stereo::DepthLevels& depth, int first_row, int end_row) const;
    // Every row the same way, in bands of `band` rows shared among the
    // maker's row threads; `cancel` is asked before each band, and false
    // returned once it says the picture is no longer wanted.
    bool draw_bands(const stereo::Raster& picture, const stereo::DepthLevels& depth, int band,
                    const CancelCheck& cancel = {}) const;
    void add_dots(picture::Raster& picture) const;

private:
    // The pattern as read from its file, with what its reader noted.
    struct ReadPattern {
        std::optional<picture::Raster> picture;
        std::vector<std::string> notes;
    };
    static ReadPattern read_pattern(const PictureSettings& options, const std::optional<std::string>& pattern_name);
    StereogramMaker(const PictureSettings& options, ReadPattern read, const std::string& pattern_shown);

    picture::Raster rendered(const stereo::DepthLevels& depth, picture::Raster canvas = {}) const;

    PictureSettings options_;
    stereo::Geometry geometry_;
    std::optional<stereo::SymmetricGeometry> symmetric_;  // for --symmetric
    int row_threads_ = 1;
    bool classic_;              // the window's own conversion: no fitting, no smooth separations
    stereo::Tile classic_tile_{};
    stereo::TilePicture tile_;  // for every other, and for tile() (in the classic one too)
    std::string pattern_shown_;
    std::optional<PatternFit> pattern_fit_;
    std::optional<std::string> pattern_warning_;
    std::vector<Note> pattern_notes_;
};

} // namespace kovrel::convert
