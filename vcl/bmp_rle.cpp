/*
 * Turns a stream of two-byte codes into pixels of a picture. decode reads each pair and either
 * stops or hands it to a helper that draws pixels or moves the position. Drawing goes through put,
 * which writes at x_ through line_, the scan line cached for row_; a change to row_ must therefore
 * be followed by select_row, or put would keep writing to the old row.
 */
#include "vcl/bmp_rle.h"

#include "vcl/bmp_format.h"

#include <algorithm>

namespace vcl::bmp {
namespace {

constexpr unsigned nibble_bits = 4;
constexpr unsigned nibble_mask = 0x0F;

} // namespace

RunLengthDecoder::RunLengthDecoder(std::span<const std::uint8_t> file, const BmpLayout& layout, QImage& picture)
    : cursor_(file, layout.pixel_offset),
      palette_(layout.palette),
      picture_(picture),
      four_bits_(layout.compression == compression_rle4)
{
    select_row();
}

void RunLengthDecoder::decode()
{
    while (row_ < picture_.height()) {
        const std::uint8_t count = cursor_.read_u8();
        const std::uint8_t code = cursor_.read_u8();
        if (count != rle_escape)
            repeat(count, code);
        else if (code == rle_end_of_line)
            next_row();
        else if (code == rle_end_of_bitmap)
            return;
        else if (code == rle_delta)
            move_by_delta();
        else
            copy_absolute(code);
    }
}

// With 4 bits the run alternates the value's two nibbles, high one first.
void RunLengthDecoder::repeat(int count, std::uint8_t value)
{
    for (int i = 0; i < count; ++i) {
        if (four_bits_)
            put(i % 2 == 0 ? value >> nibble_bits : value & nibble_mask);
        else
            put(value);
    }
}

void RunLengthDecoder::copy_absolute(int count)
{
    // Two 4-bit pixels share a byte, so an odd count rounds up: 5 pixels take (5 + 1) / 2 = 3
    // bytes.
    const std::size_t size = four_bits_ ? static_cast<std::size_t>(count + 1) / 2 : static_cast<std::size_t>(count);
    const auto bytes = cursor_.read_bytes(size);
    for (int i = 0; i < count; ++i) {
        if (four_bits_) {
            const std::uint8_t byte = bytes[static_cast<std::size_t>(i / 2)];
            put(i % 2 == 0 ? byte >> nibble_bits : byte & nibble_mask);
        } else {
            put(bytes[static_cast<std::size_t>(i)]);
        }
    }
    // The padding has to be consumed too, or the next count and code would be read out of step.
    if (size % rle_absolute_alignment != 0)
        cursor_.skip(1);
}

void RunLengthDecoder::move_by_delta()
{
    const int right = cursor_.read_u8();
    const int up = cursor_.read_u8();
    x_ = std::min(x_ + right, picture_.width());
    row_ += up;  // stays small: decoding stops once it passes the top row
    select_row();
}

void RunLengthDecoder::next_row()
{
    x_ = 0;
    ++row_;
    select_row();
}

void RunLengthDecoder::put(unsigned index)
{
    // At the right edge pixels are dropped while their run is still consumed, so a long run cannot
    // spill into another row.
    if (x_ >= picture_.width() || line_ == nullptr)
        return;
    line_[x_++] = palette_[index];
}

void RunLengthDecoder::select_row()
{
    line_ = row_ < picture_.height()
                ? reinterpret_cast<std::uint32_t*>(picture_.scanLine(picture_.height() - 1 - row_))
                : nullptr;
}

} // namespace vcl::bmp
