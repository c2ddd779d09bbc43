// A compressed picture read whole into memory, for the libraries that decode
// from a buffer (TurboJPEG, libwebp), without trusting the file: the header
// is asked for the picture's size as soon as the bytes read hold it, and
// that size is checked against picture::max_pixels (or max_reduced_pixels,
// for a reduced decode) before the rest is read or
// anything of its size allocated; the file's bytes are bounded too, so that
// an endless stream cannot fill the memory.
#pragma once

#include "picture/orientation.h"
#include "picture/picture_size.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace picture {

class Input;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The least size a picture is wanted at, from its size as shown (turned as
// its orientation says): a reader that can decode at a reduced scale
// decodes at the smallest that still gives at least this. None: the
// picture's own size.
using WantedSize = std::function<PictureSize(PictureSize shown)>;

// The reductions a picture may be decoded at, as TurboJPEG scales (and
// libwebp is asked to scale): each side divided by 1, 2, 4 or 8 and
// rounded up.
inline constexpr int largest_reduction = 8;
PictureSize reduced_size(PictureSize stored, int reduction);
// The largest reduction whose size still is at least `wanted` both ways.
int reduction_for(PictureSize stored, PictureSize wanted);
// The reduction a picture stored at `stored` and shown turned by its
// orientation is decoded at for a use that wants `wanted` of it as shown
// (1 without one); refused as too large (check_pixel_count) when what is
// decoded would be beyond picture::max_pixels.
int reduction_for_use(const std::string& format, PictureSize stored, Orientation orientation, const WantedSize& wanted);

// What the header says of the size: none while the bytes do not hold it
// yet. Throws the format's error for a header that is wrong.
using SizeOfHeader = std::function<std::optional<PictureSize>(std::span<const std::uint8_t> bytes, bool whole)>;

// The most bytes read before a header gives the size (metadata comes first
// in some formats), and, after it, the most a pixel may take.
inline constexpr std::size_t header_search_limit = std::size_t{16} << 20;
inline constexpr std::size_t bytes_per_pixel_limit = 8;

struct WholePicture {
    std::vector<std::uint8_t> bytes;
    PictureSize size;
};

// Reads the input to its end. Throws EUnsuitablePicture naming `format` when
// the size is beyond the pixels allowed or the bytes beyond their bound,
// EInvalidGraphic when the input ends before a header gives the size, and
// what reading the input or size_of throws.
// `pixel_limit` is the most the size may say: picture::max_pixels but for
// a picture decoded at a reduced scale (max_reduced_pixels).
WholePicture read_whole_picture(Input& input, const std::string& format, const SizeOfHeader& size_of);
WholePicture read_whole_picture(Input& input, const std::string& format, const SizeOfHeader& size_of,
                                std::int64_t pixel_limit);

} // namespace picture
