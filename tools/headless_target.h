// The conversion's view of a window that is not there: the tile comes from a
// pattern picture laid on the window's background, the output is a plain
// picture, and visibility and progress go nowhere.
#pragma once

#include "stereo/conversion.h"

#include <QImage>

#include <cstdint>

namespace kovrel {

// The tile the pattern view shows for this pattern: its top-left 60 x 40
// pixels, and the background where a smaller pattern leaves the tile bare.
stereo::Tile tile_from_pattern(const QImage& pattern, std::uint32_t background);

class HeadlessTarget : public stereo::ConversionTarget {
public:
    explicit HeadlessTarget(stereo::Tile tile) : tile_(tile) {}

    stereo::Tile pattern_tile() override { return tile_; }
    stereo::Raster output_picture() override;
    void set_output_visible(bool visible) override { visible_ = visible; }
    void set_progress(int percent) override { progress_ = percent; }

    // The output picture as drawn so far; null before the first request.
    const QImage& output() const { return output_; }
    bool output_visible() const { return visible_; }
    int progress() const { return progress_; }

private:
    stereo::Tile tile_;
    QImage output_;
    bool visible_ = true;
    int progress_ = 0;
};

} // namespace kovrel
