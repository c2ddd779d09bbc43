#include "picture/orientation.h"

#include <optional>
#include <utility>

namespace picture {
namespace {

// The TIFF structure's facts that the Orientation is found by.
constexpr std::size_t tiff_header_size = 8;  // byte order, 42, first directory's offset
constexpr std::size_t directory_entry_size = 12;
constexpr std::uint16_t orientation_tag = 274;
constexpr std::uint16_t short_type = 3;

// Reads of the structure's numbers in its byte order, each bounded by the
// data's end: none past it.
class TiffCursor {
public:
    TiffCursor(std::span<const std::uint8_t> bytes, bool big_endian) : bytes_(bytes), big_endian_(big_endian) {}

    std::optional<std::uint32_t> u16(std::size_t at) const { return number(at, 2); }
    std::optional<std::uint32_t> u32(std::size_t at) const { return number(at, 4); }

private:
    std::optional<std::uint32_t> number(std::size_t at, std::size_t size) const
    {
        if (at > bytes_.size() || bytes_.size() - at < size)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint32_t byte = bytes_[at + (big_endian_ ? i : size - 1 - i)];
            value = value << 8 | byte;
        }
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    bool big_endian_;
};

} // namespace

bool swaps_axes(int orientation)
{
    return orientation >= orientation_transposed && orientation <= orientation_quarter_left;
}

StoredWalk stored_walk(int orientation, int width, int height)
{
    const std::ptrdiff_t w = width;
    const std::ptrdiff_t last_row = (std::ptrdiff_t{height} - 1) * w;
    const std::ptrdiff_t last_column = w - 1;
    switch (orientation) {
    case orientation_mirrored: return {last_column, -1, w};
    case orientation_turned_over: return {last_row + last_column, -1, -w};
    case orientation_flipped: return {last_row, 1, -w};
    case orientation_transposed: return {0, w, 1};
    case orientation_quarter_right: return {last_row, -w, 1};
    case orientation_transversed: return {last_row + last_column, -w, -1};
    case orientation_quarter_left: return {last_column, w, -1};
    default: return {0, 1, w};
    }
}

Raster shown_picture(Raster stored, int orientation)
{
    const StoredWalk walk = stored_walk(orientation, stored.width(), stored.height());
    if (stored.empty() || (walk.across == 1 && walk.down == stored.width()))
        return stored;
    const bool swapped = swaps_axes(orientation);
    Raster shown = Raster::unset(swapped ? stored.height() : stored.width(), swapped ? stored.width() : stored.height());
    const std::uint32_t* pixels = stored.data();
    for (int y = 0; y < shown.height(); ++y) {
        const std::uint32_t* from = pixels + walk.origin + y * walk.down;
        std::uint32_t* to = shown.row(y);
        for (int x = 0; x < shown.width(); ++x)
            to[x] = from[x * walk.across];
    }
    return shown;
}

int exif_orientation(std::span<const std::uint8_t> tiff)
{
    if (tiff.size() < tiff_header_size)
        return orientation_normal;
    const bool big_endian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big_endian && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return orientation_normal;
    const TiffCursor cursor(tiff, big_endian);
    const auto directory = cursor.u32(4);
    const auto count = directory ? cursor.u16(*directory) : std::nullopt;
    if (!count)
        return orientation_normal;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::size_t entry = std::size_t{*directory} + 2 + i * directory_entry_size;
        const auto tag = cursor.u16(entry);
        if (!tag)
            break;
        if (*tag != orientation_tag)
            continue;
        const auto type = cursor.u16(entry + 2);
        const auto values = cursor.u32(entry + 4);
        const auto value = cursor.u16(entry + 8);  // a short sits at the start of the value's four bytes
        if (type == short_type && values == 1u && value && *value >= orientation_normal && *value <= orientation_quarter_left)
            return int(*value);
        break;
    }
    return orientation_normal;
}

} // namespace picture
