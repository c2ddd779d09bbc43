// The conversion's view of a window that is not there: the tile comes from a
// pattern picture laid on the window's background, the output is a plain
// picture, and visibility and progress go nowhere.
#pragma once

#include "picture/raster.h"
#include "stereo/conversion.h"

#include <utility>

namespace kovrel {

class HeadlessTarget : public stereo::ConversionTarget {
public:
    explicit HeadlessTarget(stereo::Tile tile) : tile_(tile) {}

    stereo::Tile pattern_tile() override { return tile_; }
    stereo::Raster output_picture() override;
    void set_output_visible(bool visible) override { visible_ = visible; }
    void set_progress(int percent) override { progress_ = percent; }

    // The output picture as drawn so far; empty before the first request.
    const picture::Raster& output() const { return output_; }
    // The output picture, handed over; the target holds none afterwards.
    picture::Raster take_output() { return std::move(output_); }
    bool output_visible() const { return visible_; }
    int progress() const { return progress_; }

private:
    stereo::Tile tile_;
    picture::Raster output_;
    bool visible_ = true;
    int progress_ = 0;
};

} // namespace kovrel
