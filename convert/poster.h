// A poster drawn as its depth map is decoded: bands of rows are drawn on
// the maker's row threads as soon as the map's rows under them are fitted,
// the picture is made present meanwhile, and each band is handed on as it
// is done (to be written, say), so that little is left once the last row of
// the map is read.
#pragma once

#include "picture/depth_map.h"
#include "picture/picture_file.h"
#include "picture/raster.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kovrel::convert {

class StereogramMaker;

// From this size on, a picture is a poster: its picture is made present
// beside the reading of its map, and its rows are drawn as the map is read.
inline constexpr std::size_t poster_picture_size = std::size_t{8} << 20;

// A poster's depth levels, all 0, cleared in huge pages where the kernel
// gives them: megabytes of fresh small pages would cost the thread that
// decodes the map a fault each before its first row.
stereo::DepthLevels cleared_levels(int width, int height);

// Where a picture's rows go once they are drawn: told of bands of rows,
// first_row to end_row - 1, in any order and from several threads at once.
class RowsDone {
public:
    virtual ~RowsDone() = default;
    virtual void rows_done(const picture::Raster& picture, int first_row, int end_row) = 0;
};

// A BMP output written as a poster's rows are done, each band at its place
// in the file from the thread that drew it, and kept as write_output keeps
// a file once every row is there.
class BmpByRows : public RowsDone {
public:
    // Nothing for standard output, or for a file not saved in parts (see
    // picture::PartedSave), which is then written whole.
    static std::unique_ptr<BmpByRows> begin(const std::string& name);

    void rows_done(const picture::Raster& picture, int first_row, int end_row) override;
    // When every row of the picture was told: writes the headers and keeps
    // the file, throwing EWriteError or EFCreateError as write_output does,
    // and says true. Otherwise false, and what was written goes: the
    // picture is then to be written whole.
    bool finish(const picture::Raster& picture);

private:
    explicit BmpByRows(std::unique_ptr<picture::PartedSave> save) : save_(std::move(save)) {}
    std::unique_ptr<picture::PartedSave> save_;
    std::atomic<std::int64_t> rows_told_{0};
};

// The maker's stereogram of the map's rows, whose header is read: fitted as
// `how` says (the output's size, the fit, whether inverted) while its bands
// are drawn, each told to `done` when given. Throws what reading the map
// throws, before anything that drawing throws.
picture::Raster draw_while_fitting(const StereogramMaker& maker, picture::LumaRows& rows, const picture::DepthFit& how,
                                   RowsDone* done);

} // namespace kovrel::convert
