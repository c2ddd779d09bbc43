// Run-length encoded BMP pixels (8 bits a pixel, or 4), drawn bottom row
// first into a picture that already shows palette entry 0 everywhere, so
// pixels the runs skip keep that colour.
#pragma once

#include "vcl/bmp_cursor.h"
#include "vcl/bmp_header.h"

#include <QImage>

#include <cstdint>
#include <span>

namespace vcl::bmp {

class RunLengthDecoder {
public:
    // file: the whole file; the runs are read from layout.pixel_offset on.
    RunLengthDecoder(std::span<const std::uint8_t> file, const BmpLayout& layout, QImage& picture);

    // Reads runs until the end-of-bitmap mark or until the position has
    // passed the top row; a file that ends first throws EReadError. Each run
    // costs at most 255 pixel steps for its two bytes, so the time stays
    // linear in the file's size.
    void decode();

private:
    void repeat(int count, std::uint8_t value);
    void copy_absolute(int count);
    void move_by_delta();
    void next_row();
    void put(unsigned index);
    void select_row();

    ByteCursor cursor_;
    const Palette& palette_;
    QImage& picture_;
    bool four_bits_;
    int x_ = 0;     // never beyond the width: later pixels of the row fall off
    int row_ = 0;   // stored row, 0 = bottom
    std::uint32_t* line_ = nullptr;
};

} // namespace vcl::bmp
