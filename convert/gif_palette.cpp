/*
 * Takes a GIF's palette from the maker's tile, putting a reduced tile back into the maker when the
 * colours are too many, so it must run before any frame is rendered.
 */
#include "convert/gif_palette.h"

#include "picture/gif_writer.h"

#include <algorithm>
#include <span>

namespace kovrel::convert {

GifPalette gif_palette(StereogramMaker& maker, const std::string& pattern_shown)
{
    const std::span<const std::uint32_t> tile = maker.tile_pixels();
    picture::ReducedColours colours = picture::gif_colours(tile);
    GifPalette result;
    if (colours.reduced) {
        // Sorted as a copy, because the tile's pixel order matters, and counted before
        // set_tile_pixels replaces the tile.
        std::vector<std::uint32_t> distinct(tile.begin(), tile.end());
        std::sort(distinct.begin(), distinct.end());
        const auto count = std::unique(distinct.begin(), distinct.end()) - distinct.begin();
        result.note = "the tile of " + pattern_shown + " has " + std::to_string(count)
            + " colours, more than a GIF holds; reduced to " + std::to_string(colours.palette.size())
            + " without dithering";
        maker.set_tile_pixels(colours.pixels);
    }
    result.colours = std::move(colours.palette);
    return result;
}

} // namespace kovrel::convert
