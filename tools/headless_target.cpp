/*
 * Copies a pattern's pixels into a fixed-size tile and provides the picture that the conversion
 * draws on, created at the first request.
 */
#include "tools/headless_target.h"

namespace kovrel {

stereo::Tile tile_from_pattern(const QImage& pattern, std::uint32_t background)
{
    stereo::Tile tile;
    tile.fill(background);
    if (pattern.isNull())
        return tile;
    // The row copy below reads each pixel as one 32-bit value, so other formats are converted
    // first.
    const QImage rgb = pattern.format() == QImage::Format_RGB32 ? pattern
                                                                : pattern.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(rgb.width(), stereo::tile_width);
    const int height = std::min(rgb.height(), stereo::tile_height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        std::copy(line, line + width, tile.begin() + y * stereo::tile_width);
    }
    return tile;
}

stereo::Raster HeadlessTarget::output_picture()
{
    // Later requests return the same pixels, keeping what was drawn.
    if (output_.isNull()) {
        output_ = QImage(stereo::picture_width, stereo::picture_height, QImage::Format_RGB32);
        output_.fill(stereo::white);
    }
    // The raster's last value counts pixels, not bytes: 2560 bytes a line give 640.
    return {reinterpret_cast<std::uint32_t*>(output_.bits()), output_.width(), output_.height(),
            output_.bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t))};
}

} // namespace kovrel
