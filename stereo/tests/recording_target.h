// A conversion target for tests: a plain raster, a tile of distinct pixels,
// and a log of what the conversion asked of the window.
#pragma once

#include "stereo/conversion.h"

#include <string>
#include <vector>

namespace stereo::testing {

// A tile whose every pixel differs from every other and from white.
Tile numbered_tile();
inline std::uint32_t tile_pixel(const Tile& tile, int x, int y) { return tile[y * tile_width + x]; }

class RecordingTarget : public ConversionTarget {
public:
    explicit RecordingTarget(Tile pattern = numbered_tile()) : tile(pattern) {}

    Tile pattern_tile() override;
    Raster output_picture() override;
    void set_output_visible(bool visible) override;
    void set_progress(int percent) override;

    std::uint32_t pixel(int x, int y) const { return pixels[std::size_t(y) * picture_width + x]; }
    Raster raster();

    Tile tile;
    std::vector<std::uint32_t> pixels;  // empty until the first request, then white
    std::vector<std::string> events;    // "tile", "visible 0", ...
    std::vector<int> progress;          // every value handed to the gauge
    bool visible = true;
};

} // namespace stereo::testing
