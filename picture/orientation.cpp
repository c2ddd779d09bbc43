/*
 * Turns a stored picture into the one shown, either as a finished raster or as rows of levels
 * handed out one at a time. Both ways rest on one mapping, which gives for a shown row the stored
 * pixel it starts at and the stored step for each move right. The raster path applies it row by
 * row to a second raster. The level path passes rows through, reverses them, or first collects the
 * whole stored picture, depending on the orientation.
 */
#include "picture/orientation.h"

#include "picture/depth_map.h"

#include <algorithm>
#include <span>
#include <vector>

namespace picture {

Orientation orientation_of(std::uint32_t value)
{
    return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : Orientation::top_left;
}

bool swaps_sides(Orientation orientation)
{
    // Relies on the four side-swapping values, 5 to 8, being numbered after the four that keep the
    // sides.
    return static_cast<int>(orientation) >= static_cast<int>(Orientation::left_top);
}

ShownSize shown_size(Orientation orientation, int stored_width, int stored_height)
{
    if (swaps_sides(orientation))
        return {stored_height, stored_width};
    return {stored_width, stored_height};
}

StoredWalk stored_walk(Orientation orientation, int stored_width, int stored_height, int y)
{
    // The last column and row, where mirrored walks start. For a 3 x 2 picture and right_top,
    // shown row 0 starts at stored (0, 1) and steps up to (0, 0), so the shown picture is 2 x 3.
    const int right = stored_width - 1;
    const int bottom = stored_height - 1;
    switch (orientation) {
    case Orientation::top_left: break;
    case Orientation::top_right: return {right, y, -1, 0};
    case Orientation::bottom_right: return {right, bottom - y, -1, 0};
    case Orientation::bottom_left: return {0, bottom - y, 1, 0};
    case Orientation::left_top: return {y, 0, 0, 1};
    case Orientation::right_top: return {y, bottom, 0, -1};
    case Orientation::right_bottom: return {right - y, bottom, 0, -1};
    case Orientation::left_bottom: return {right - y, 0, 0, 1};
    }
    return {0, y, 1, 0};
}

Raster oriented(Raster stored, Orientation orientation)
{
    if (orientation == Orientation::top_left || stored.empty())
        return stored;
    const ShownSize size = shown_size(orientation, stored.width(), stored.height());
    Raster shown = Raster::unset(size.width, size.height);
    for (int y = 0; y < size.height; ++y) {
        const StoredWalk walk = stored_walk(orientation, stored.width(), stored.height(), y);
        std::uint32_t* out = shown.row(y);
        // Rows that stay rows are copied whole, forwards or reversed; only walks down or up a
        // column need the pixel loop below.
        if (walk.dy == 0) {
            const std::uint32_t* in = stored.row(walk.y0);
            if (walk.dx > 0)
                std::copy_n(in, size.width, out);
            else
                std::reverse_copy(in, in + size.width, out);
            continue;
        }
        const std::uint32_t* in = stored.data() + walk.x0;
        const auto stride = static_cast<std::ptrdiff_t>(stored.width());
        // Kept as an index, not a pointer: after the last pixel it steps outside the picture,
        // below zero when walking up, and is not used again.
        std::ptrdiff_t at = walk.y0 * stride;
        for (int x = 0; x < size.width; ++x, at += walk.dy * stride)
            out[x] = in[at];
    }
    return shown;
}

namespace {

// A mirrored picture's rows, each reversed as it comes.
class MirroredRows : public LumaRows {
public:
    explicit MirroredRows(std::unique_ptr<LumaRows> stored) : stored_(std::move(stored)) {}
    int width() const override { return stored_->width(); }
    int height() const override { return stored_->height(); }
    void read(std::span<std::uint32_t> row) override
    {
        // Reversing in place works because a mirrored row has exactly the stored row's pixels.
        stored_->read(row);
        std::reverse(row.begin(), row.end());
    }

private:
    std::unique_ptr<LumaRows> stored_;
};

// The stored levels held whole, handed out along each shown row's walk.
class TurnedRows : public LumaRows {
public:
    // The size is taken from stored_, not from the moved-from parameter, so stored_ must stay
    // declared before size_.
    TurnedRows(std::unique_ptr<LumaRows> stored, Orientation orientation)
        : stored_(std::move(stored)), orientation_(orientation),
          size_(shown_size(orientation, stored_->width(), stored_->height()))
    {
    }
    int width() const override { return size_.width; }
    int height() const override { return size_.height; }
    void read(std::span<std::uint32_t> row) override
    {
        const int stored_width = stored_->width();
        const int stored_height = stored_->height();
        // The first call drains the stored rows in order; later calls find the levels filled and
        // only walk them.
        if (levels_.empty()) {
            levels_.resize(std::size_t(stored_width) * std::size_t(stored_height));
            for (int y = 0; y < stored_height; ++y)
                stored_->read(std::span(levels_.data() + std::size_t(y) * std::size_t(stored_width), std::size_t(stored_width)));
        }
        // Each call moves on one shown row, so the caller may ask for at most height() rows.
        const StoredWalk walk = stored_walk(orientation_, stored_width, stored_height, next_++);
        // The walk as one offset into the levels: 3 wide with right_top, row 0 starts at 3 and
        // steps by -3 to 0.
        const std::ptrdiff_t step = walk.dx + std::ptrdiff_t{walk.dy} * stored_width;
        std::ptrdiff_t at = walk.x0 + std::ptrdiff_t{walk.y0} * stored_width;
        for (std::size_t x = 0; x < row.size(); ++x, at += step)
            row[x] = levels_[std::size_t(at)];
    }

private:
    std::unique_ptr<LumaRows> stored_;
    Orientation orientation_;
    ShownSize size_;
    std::vector<std::uint32_t> levels_;
    int next_ = 0;
};

} // namespace

std::unique_ptr<LumaRows> oriented_rows(std::unique_ptr<LumaRows> stored, Orientation orientation)
{
    switch (orientation) {
    case Orientation::top_left: return stored;
    case Orientation::top_right: return std::make_unique<MirroredRows>(std::move(stored));
    default: return std::make_unique<TurnedRows>(std::move(stored), orientation);
    }
}

} // namespace picture
