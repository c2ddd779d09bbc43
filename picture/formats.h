// The one table of picture formats: for each, how its first bytes are known,
// its name, the file-name endings that stand for it and, when it is read, its
// readers as a pattern (0xFFRRGGBB pixels) and as a depth map (16-bit luma
// kept whole). Every place that decides by format asks here, so that a new
// format is one row, and every message that lists formats is made from it.
#pragma once

#include "picture/raster.h"
#include "picture/whole_picture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace picture {

class Input;
class LumaRows;

// A reader takes the whole picture, its first bytes included. What it has
// to say besides the picture ("the first frame of 12") goes into notes; the
// caller names the file.
using PatternReader = Raster (*)(Input& input, std::vector<std::string>& notes);
using DepthReader = std::unique_ptr<LumaRows> (*)(Input& input, std::vector<std::string>& notes);
// The same for a use that wants no more than `wanted` (whole_picture.h):
// the picture as shown at a reduced scale, when the format decodes at one.
using ReducedPatternReader = Raster (*)(Input& input, std::vector<std::string>& notes, const WantedSize& wanted);
using ReducedDepthReader = std::unique_ptr<LumaRows> (*)(Input& input, std::vector<std::string>& notes,
                                                         const WantedSize& wanted);

struct PictureFormat {
    std::string_view name;             // "JPEG"
    std::string_view extensions;       // the name endings, lower case, space apart: ".jpg .jpeg"
    bool (*has_signature)(std::span<const std::uint8_t> start);
    PatternReader read_pattern;        // none: known by its bytes, not read
    DepthReader read_depth_map;
    ReducedPatternReader read_reduced_pattern = nullptr;  // none: read whole
    ReducedDepthReader read_reduced_depth_map = nullptr;

    bool is_read() const { return read_pattern != nullptr; }
};

// The most first bytes a signature test looks at (a WebP is known by its
// twelfth).
inline constexpr std::size_t format_signature_size = 12;

// Every row, read or only recognised, BMP and PNG first.
std::span<const PictureFormat> picture_formats();

// The format whose signature the bytes start with; none for bytes that start
// no known format (which the BMP reader is given, to say what is wrong).
const PictureFormat* format_of(std::span<const std::uint8_t> start);
// The format a file name's ending stands for, in any case; none for others.
const PictureFormat* format_named_by(std::string_view file_name);
// The row named so; none for a name that is not in the table.
const PictureFormat* format_called(std::string_view name);
// The first of the format's name endings, the one a file of it is given: ".jpg".
std::string_view main_extension(const PictureFormat& format);
// The BMP row, the reader of any bytes no other row claims.
const PictureFormat& bmp_format();

// The formats that are read, as a message lists them: "BMP, PNG, JPEG,
// WebP, TIFF and GIF", or with `last` before the last one.
std::string read_format_names(std::string_view last = "and");
// The name endings of the formats that are not in `except` (names, as the
// table has them), as a message lists them: ".jpg, .jpeg, .gif or .webp".
std::string extensions_except(std::span<const std::string_view> except);

// Throws EInvalidGraphic for bytes that start a format that is only
// recognised: "HEIF data; BMP, PNG, JPEG, WebP, TIFF and GIF pictures are read".
void refuse_unread_format(std::span<const std::uint8_t> start);

} // namespace picture
