#include "picture/exif.h"

#include <optional>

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
        for (std::size_t i = 0; i < size; ++i)
            value = value << 8 | bytes_[at + (big_endian_ ? i : size - 1 - i)];
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    bool big_endian_;
};

} // namespace

Orientation exif_orientation(std::span<const std::uint8_t> tiff)
{
    if (tiff.size() < tiff_header_size)
        return Orientation::top_left;
    const bool big_endian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big_endian && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return Orientation::top_left;
    const TiffCursor cursor(tiff, big_endian);
    const auto directory = cursor.u32(4);
    const auto count = directory ? cursor.u16(*directory) : std::nullopt;
    if (!count)
        return Orientation::top_left;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::size_t entry = std::size_t{*directory} + 2 + i * directory_entry_size;
        const auto tag = cursor.u16(entry);
        if (!tag)
            break;
        if (*tag != orientation_tag)
            continue;
        const auto type = cursor.u16(entry + 2);
        const auto values = cursor.u32(entry + 4);
        const auto value = cursor.u16(entry + 8);  // a short sits first in the entry's four bytes of value
        if (type == short_type && values == 1u && value)
            return orientation_of(*value);
        break;
    }
    return Orientation::top_left;
}

} // namespace picture
