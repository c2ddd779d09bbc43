// The stereogram conversion: seeding the centre strip with the pattern tile,
// rendering rows outwards from it, and the whole run over a depth-map file.
#pragma once

#include "stereo/layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace stereo {

// A 32-bit raster the conversion draws into, addressed by row pointers.
struct Raster {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;  // in pixels

    std::uint32_t* row(int y) const { return pixels + y * stride; }
};

using Tile = std::array<std::uint32_t, tile_width * tile_height>;  // row by row
using DepthRow = std::array<std::uint8_t, depth_row_size>;

// What the conversion needs of the window, and nothing more.
class ConversionTarget {
public:
    virtual ~ConversionTarget() = default;

    // The 60 x 40 block that the pattern view shows, as displayed.
    virtual Tile pattern_tile() = 0;
    // The output picture: created white on first request, the same one after.
    virtual Raster output_picture() = 0;
    virtual void set_output_visible(bool visible) = 0;
    // A whole percentage; the gauge clamps it and repaints only on change.
    virtual void set_progress(int percent) = 0;
};

// Where a run takes its depth rows from, in the order a depth-map file
// stores them: the bottom row first.
class DepthRows {
public:
    virtual ~DepthRows() = default;
    // Called once before the first row; may throw.
    virtual void open() {}
    // The next stored row; may throw, and the run ends with the error.
    virtual void read(DepthRow& row) = 0;
    // The same row where it is held, for rows already in memory: by default
    // read into scratch.
    virtual const DepthRow& next(DepthRow& scratch)
    {
        read(scratch);
        return scratch;
    }
    // Called once after the last row; may throw.
    virtual void close() {}
};

// Rows held in memory, the bottom row first.
class MemoryDepthRows : public DepthRows {
public:
    explicit MemoryDepthRows(std::span<const DepthRow> rows) : rows_(rows) {}
    void read(DepthRow& row) override;

private:
    std::span<const DepthRow> rows_;
    std::size_t next_ = 0;
};

// The chosen depth map's full path; empty until one is opened.
extern std::string bmp_name;

// Stacks the pattern tile twelve times down the centre strip.
void zobrazpole(ConversionTarget& target);
// Renders output row y from its depth row, in place, around the seeded strip.
void proved_radek(const Raster& picture, int y, const DepthRow& depth);
// Progress after stored row i of 480: i * 100 / 480, rounded half to even.
int progress_after_row(int i);
// The whole conversion run over the depth-map file at path; does nothing when
// path is empty. Input/output failures propagate as rtl::EInOutError, after
// the file is closed; the output stays hidden and the progress as it was.
void convert(ConversionTarget& target, const std::string& path);
// The same run over rows from anywhere: 480 are read, and a failure to give
// one ends the run as a failing file does.
void convert(ConversionTarget& target, DepthRows& rows);

} // namespace stereo
