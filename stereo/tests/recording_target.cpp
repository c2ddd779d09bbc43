/*
 * Stands in for the window during a conversion: it hands out a tile and a raster in memory and
 * logs the calls for tests to compare.
 */
#include "recording_target.h"

namespace stereo::testing {

Tile numbered_tile()
{
    Tile tile;
    // Counting from 1 gives 0xFF000001, 0xFF000002 and so on, all opaque.
    for (std::size_t i = 0; i < tile.size(); ++i)
        tile[i] = 0xFF000000u | static_cast<std::uint32_t>(i + 1);
    return tile;
}

Tile RecordingTarget::pattern_tile()
{
    events.emplace_back("tile");
    return tile;
}

Raster RecordingTarget::output_picture()
{
    // Only the first request creates and logs the picture; later ones keep its pixels.
    if (pixels.empty()) {
        events.emplace_back("create picture");
        pixels.assign(std::size_t(picture_width) * picture_height, white);
    }
    return raster();
}

Raster RecordingTarget::raster()
{
    return {pixels.data(), picture_width, picture_height, picture_width};
}

void RecordingTarget::set_output_visible(bool shown)
{
    events.push_back(shown ? "visible 1" : "visible 0");
    visible = shown;
}

void RecordingTarget::set_progress(int percent)
{
    progress.push_back(percent);
}

} // namespace stereo::testing
