/*
 * Chooses the colours every frame of a GIF is limited to, before the frames are drawn. gif_palette
 * first tries all the colours the maker would draw, and failing that reduces the tile and writes
 * it back into the maker, so frames must be drawn after it. map_frame then fits each drawn frame
 * to the palette where blending still gives other colours.
 */
#include "convert/gif_palette.h"

#include "picture/colour_reduction.h"
#include "picture/gif_writer.h"
#include "stereo/convergence_dots.h"

#include <algorithm>

namespace kovrel::convert {

GifPalette gif_palette(StereogramMaker& maker, const std::string& pattern_shown)
{
    GifPalette result;
    const bool more_than_the_tile = maker.blends_colours() || maker.draws_dots();
    if (more_than_the_tile) {
        // When blends and dots fit as they are, the tile stays unchanged and no frame needs
        // mapping.
        if (auto drawn = maker.drawn_colours(picture::gif_palette_size)) {
            result.colours = std::move(*drawn);
            return result;
        }
    }
    const std::span<const std::uint32_t> tile = maker.tile_pixels();
    const std::size_t dot_colours = maker.draws_dots() ? 2 : 0;
    // Room is left for the dots: of 256 entries the tile gets at most 253, and black and white
    // bring it to 255.
    picture::ReducedColours colours = more_than_the_tile
        ? picture::reduce_colours(tile, picture::gif_palette_size - 1 - dot_colours)
        : picture::gif_colours(tile);
    if (colours.reduced) {
        // The original colours are counted for the note before set_tile_pixels replaces the pixels
        // the span was taken from.
        std::vector<std::uint32_t> distinct(tile.begin(), tile.end());
        std::sort(distinct.begin(), distinct.end());
        const auto count = std::unique(distinct.begin(), distinct.end()) - distinct.begin();
        result.notes.push_back({.kind = Note::Kind::gif_colours_reduced, .file = pattern_shown, .count = count,
                                .reduced_to = std::int64_t(colours.palette.size())});
        maker.set_tile_pixels(colours.pixels);
    }
    result.colours = std::move(colours.palette);
    if (maker.draws_dots()) {
        result.colours.insert(result.colours.end(), {stereo::dot_black, stereo::dot_white});
        // The tile may already hold black or white, so duplicates are dropped; unique needs the
        // sort first.
        std::sort(result.colours.begin(), result.colours.end());
        result.colours.erase(std::unique(result.colours.begin(), result.colours.end()), result.colours.end());
    }
    if (maker.blends_colours()) {
        result.map_frames = true;
        result.notes.push_back({.kind = Note::Kind::gif_means_nearest, .file = pattern_shown,
                                .count = std::int64_t(result.colours.size())});
    }
    return result;
}

void map_frame(const GifPalette& palette, std::span<std::uint32_t> pixels)
{
    if (palette.map_frames)
        picture::nearest_colours(pixels, palette.colours);
}

} // namespace kovrel::convert
