// A picture's colours made few enough for a palette: counted exactly, and
// when there are too many, reduced by median cut, each pixel replaced by the
// colour of its group and none dithered, so that a stereogram rendered from
// a reduced tile is still exact, only in fewer colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace picture {

inline constexpr std::size_t gif_palette_size = 256;

struct ReducedColours {
    // The pixels, in the same order, each replaced by its palette colour:
    // unchanged when they had no more colours than the palette holds.
    std::vector<std::uint32_t> pixels;
    // Every colour of pixels, once each, in increasing order.
    std::vector<std::uint32_t> palette;
    // Whether any pixel changed.
    bool reduced = false;
};

// The pixels (0xFFRRGGBB) with at most max_colours colours. More are
// reduced by median cut: the group of colours with the widest spread in one
// channel is split at its pixels' median along that channel, until there
// are max_colours groups; each group becomes the mean of its pixels. The
// same pixels always give the same result. max_colours must be at least 1.
ReducedColours reduce_colours(std::span<const std::uint32_t> pixels, std::size_t max_colours = gif_palette_size);

// Replaces each pixel of the picture by the palette's colour nearest to it
// (by the squared differences of its channels; of two as near, the first):
// for pictures whose colours the palette does not all hold. The palette
// must not be empty.
void nearest_colours(std::span<std::uint32_t> pixels, std::span<const std::uint32_t> palette);

} // namespace picture
