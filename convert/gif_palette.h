// The palette of a GIF animation: a GIF holds 256 colours, and every frame
// is a stereogram of the one tile, so the tile's colours are the palette,
// with what the settings draw besides them.
#pragma once

#include "convert/notes.h"
#include "convert/stereogram.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kovrel::convert {

struct GifPalette {
    std::vector<std::uint32_t> colours;
    // What was done to fit the colours in a GIF, to be said.
    std::vector<Note> notes;
    // Whether each frame must be drawn in the nearest of the colours
    // (map_frame): the symmetric rendering's means of the tile's colours
    // are more than a GIF holds.
    bool map_frames = false;
};

// The tile's colours, reduced once when there are more than a GIF holds, so
// that every frame is the exact stereogram of the reduced tile: the maker's
// tile is then changed. Frames with the symmetric rendering's means or the
// convergence dots hold more colours than the tile's: all of them when they
// fit, and otherwise the reduced tile's with black and white for the dots,
// the means then drawn in the nearest of them. `pattern_shown` names the
// pattern in the notes.
GifPalette gif_palette(StereogramMaker& maker, const std::string& pattern_shown);

// A frame's pixels in the nearest of the palette's colours, when the
// palette says they must be.
void map_frame(const GifPalette& palette, std::span<std::uint32_t> pixels);

} // namespace kovrel::convert
