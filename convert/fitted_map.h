// A depth map read and fitted once and kept, so that its stereogram can be
// drawn again for other depth settings without reading it again, and a
// render that stops when its picture is no longer wanted.
#pragma once

#include "convert/notes.h"
#include "convert/cancel.h"
#include "convert/settings.h"
#include "convert/stereogram.h"
#include "picture/depth_map.h"
#include "picture/raster.h"
#include "stereo/output_size.h"
#include "stereo/sized_conversion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovrel::convert {

// A depth map read as a picture and fitted to an output size, its levels
// not turned over yet, so that it serves with and without --invert.
struct FittedDepthMap {
    stereo::DepthLevels levels;  // at the output's size
    picture::Placement place;    // where the map lies; the rest is level-0 margin
    int map_width = 0;           // the map's own size
    int map_height = 0;
    std::vector<Note> notes;  // what the map's reader noted (an animation's first frame)
    // The same levels at 16 bits (see picture::fit_depth_map), for a map of
    // more than 8 bits when they were asked for; else empty.
    std::vector<std::uint16_t> levels_16;
};

// Whether a map read to be kept keeps its 16-bit levels beside the 8-bit
// ones drawn, when it has more than 8 bits: for the depth saved.
enum class Levels16 { dropped, kept };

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
                                     SizeFrom size_from = SizeFrom::settings, Levels16 levels_16 = Levels16::dropped);
// The same for a map already open as rows (a depth video's frame), read
// from its first row; its notes are the caller's.
FittedDepthMap fit_depth_rows(picture::LumaRows& rows, const PictureSettings& settings,
                              SizeFrom size_from = SizeFrom::settings, Levels16 levels_16 = Levels16::dropped);

// The maker's stereogram of a depth map already read and fitted to its
// size: the picture make() gives for the map's file with --fit or --size.
// Nothing when `cancel` says the picture is no longer wanted: it is asked
// between bands of rows, a tile's height each, drawn on the maker's row
// threads (see set_row_threads). Throws std::invalid_argument
// for a map of another size. May be called from several threads at once.
std::optional<picture::Raster> render_fitted(const StereogramMaker& maker, const FittedDepthMap& depth,
                                             const CancelCheck& cancel = {});

} // namespace kovrel::convert
