// The palette of a GIF animation: a GIF holds 256 colours, and every frame
// is a stereogram of the one tile, so the tile's colours are the palette.
#pragma once

#include "convert/stereogram.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovrel::convert {

struct GifPalette {
    std::vector<std::uint32_t> colours;
    // When the tile had more colours than a GIF holds: what was done.
    std::optional<std::string> note;
};

// The tile's colours, reduced once when there are more than a GIF holds, so
// that every frame is the exact stereogram of the reduced tile: the maker's
// tile is then changed. `pattern_shown` names the pattern in the note.
GifPalette gif_palette(StereogramMaker& maker, const std::string& pattern_shown);

} // namespace kovrel::convert
