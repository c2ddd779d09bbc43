/*
 * Loads a compressed picture into memory under two bounds, pixels and bytes, and picks the scale
 * it is decoded at. The reading loop grows one buffer and shows it to the caller's size_of until
 * that gives a size; the size is checked at once and sets the byte bound for the rest. The
 * reduction functions work on sizes alone, so a caller can choose a scale before decoding.
 */
#include "picture/whole_picture.h"

#include "picture/errors.h"
#include "picture/input.h"
#include "picture/picture_size.h"

#include <algorithm>

namespace picture {
namespace {

constexpr std::size_t first_read = std::size_t{64} << 10;

// Reads up to `count` more bytes onto the end; false at the input's end.
bool read_more(Input& input, std::vector<std::uint8_t>& bytes, std::size_t count)
{
    const std::size_t had = bytes.size();
    bytes.resize(had + count);
    const std::size_t got = input.read(bytes.data() + had, count);
    bytes.resize(had + got);
    // A short count is taken as the end, so input.read must fill the request whenever more bytes
    // follow.
    return got == count;
}

} // namespace

PictureSize reduced_size(PictureSize stored, int reduction)
{
    // Summed in 64 bits, since a side near INT_MAX would overflow; 1001 at 8 gives 1008 / 8 = 126.
    return {int((std::int64_t{stored.width} + reduction - 1) / reduction),
            int((std::int64_t{stored.height} + reduction - 1) / reduction)};
}

int reduction_for(PictureSize stored, PictureSize wanted)
{
    // Largest first, so the first fit wins: 1000 x 800 wanted at 300 x 200 fails at 8 (125 x 100)
    // and 4 (250 x 200), and gets 2.
    for (int reduction = largest_reduction; reduction > 1; reduction /= 2) {
        const PictureSize size = reduced_size(stored, reduction);
        if (size.width >= wanted.width && size.height >= wanted.height)
            return reduction;
    }
    return 1;
}

int reduction_for_use(const std::string& format, PictureSize stored, Orientation orientation, const WantedSize& wanted)
{
    int reduction = 1;
    if (wanted) {
        const ShownSize shown = shown_size(orientation, stored.width, stored.height);
        const PictureSize want = wanted(PictureSize{shown.width, shown.height});
        // Back to the stored picture's sides.
        reduction = reduction_for(stored, swaps_sides(orientation) ? PictureSize{want.height, want.width} : want);
    }
    const PictureSize decoded = reduced_size(stored, reduction);
    check_pixel_count(format, decoded.width, decoded.height);
    return reduction;
}

WholePicture read_whole_picture(Input& input, const std::string& format, const SizeOfHeader& size_of)
{
    return read_whole_picture(input, format, size_of, max_pixels);
}

WholePicture read_whole_picture(Input& input, const std::string& format, const SizeOfHeader& size_of,
                                std::int64_t pixel_limit)
{
    WholePicture picture;
    std::vector<std::uint8_t>& bytes = picture.bytes;
    std::optional<PictureSize> size;
    std::size_t limit = header_search_limit;
    bool more = true;
    while (more) {
        // Doubling: the header is asked again after each read, a few times in all.
        std::size_t want = std::max(first_read, bytes.size());
        if (size) {
            if (const auto left = input.remaining())
                want = std::size_t(std::min<std::uint64_t>(*left, limit - bytes.size())) + 1;  // one more finds the end
        }
        // Cannot wrap: the check ending each round keeps bytes.size() within limit. The byte
        // beyond it lets that check notice a longer input.
        want = std::min(want, limit + 1 - bytes.size());
        more = read_more(input, bytes, want);
        if (!size) {
            size = size_of(bytes, !more);
            if (!size && !more)
                throw EInvalidGraphic("the file ends in its " + format + " header");
            if (size) {
                check_pixel_count(format, size->width, size->height, pixel_limit);
                // 4000 x 3000 allows 96,000,000 bytes; 1000 x 1000 keeps the 16 MiB.
                limit = std::max(header_search_limit,
                                 std::size_t(size->width) * std::size_t(size->height) * bytes_per_pixel_limit);
            }
        }
        if (bytes.size() > limit)
            throw EUnsuitablePicture(format + " file of more than " + std::to_string(limit) + " bytes");
    }
    // Set by now, as input ending without a size has thrown.
    picture.size = *size;
    return picture;
}

} // namespace picture
