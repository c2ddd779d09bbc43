#include "picture/formats.h"

#include "picture/bmp_format.h"
#include "picture/bmp_reader.h"
#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/gif.h"
#include "picture/jpeg.h"
#include "picture/png.h"
#include "picture/tiff.h"
#include "picture/webp.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace picture {
namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view start, std::size_t at = 0)
{
    return bytes.size() >= at + start.size()
        && std::equal(start.begin(), start.end(), bytes.begin() + std::ptrdiff_t(at),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool has_bmp_signature(std::span<const std::uint8_t> start)
{
    return start.size() >= 2 && start[0] == bmp::signature_first && start[1] == bmp::signature_second;
}

// Formats that are known but not read, so that an error can say what a file is.
// A JP2 file's signature box, or a bare codestream's SOC and SIZ markers.
bool has_jpeg2000_signature(std::span<const std::uint8_t> start)
{
    return starts_with(start, std::string_view("\0\0\0\x0CjP  \r\n\x87\n", 12)) || starts_with(start, "\xFF\x4F\xFF\x51");
}

// An ISO media file's first box, "ftyp", with one of the brands given.
bool has_brand(std::span<const std::uint8_t> start, std::initializer_list<std::string_view> brands)
{
    return starts_with(start, "ftyp", 4)
        && std::any_of(brands.begin(), brands.end(), [&](std::string_view brand) { return starts_with(start, brand, 8); });
}

bool has_heif_signature(std::span<const std::uint8_t> start)
{
    return has_brand(start, {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"});
}

bool has_avif_signature(std::span<const std::uint8_t> start)
{
    return has_brand(start, {"avif", "avis"});
}

// A BMP's pixels as levels: the picture is read whole, then handed out row
// by row.
class BmpLumaRows : public LumaRows {
public:
    explicit BmpLumaRows(Raster picture) : picture_(std::move(picture)), rows_(picture_) {}
    int width() const override { return rows_.width(); }
    int height() const override { return rows_.height(); }
    void read(std::span<std::uint32_t> row) override { rows_.read(row); }
    void next_row() override { rows_.next_row(); }
    void lumas(std::size_t first, std::span<std::uint32_t> out) override { rows_.lumas(first, out); }

private:
    Raster picture_;
    RasterLumaRows rows_;
};

Raster bmp_pattern(Input& input, std::vector<std::string>&)
{
    return read_bmp(input);
}

std::unique_ptr<LumaRows> bmp_depth_map(Input& input, std::vector<std::string>&)
{
    Raster picture = read_bmp(input);
    if (picture.empty())
        throw EInvalidGraphic("the file is empty");  // no map to fit
    return std::make_unique<BmpLumaRows>(std::move(picture));
}

Raster png_pattern(Input& input, std::vector<std::string>&)
{
    return read_png(input);
}

std::unique_ptr<LumaRows> png_depth_map(Input& input, std::vector<std::string>&)
{
    return png_luma_rows(input);
}

// A row a format: its name, its endings, its signature test and its readers
// (none for a format only recognised). Messages list the formats in this
// order; BMP comes first, as the reader of bytes no other row claims.
constexpr PictureFormat formats[]{
    {"BMP", ".bmp", has_bmp_signature, bmp_pattern, bmp_depth_map, nullptr, nullptr},
    {"PNG", ".png", has_png_signature, png_pattern, png_depth_map, nullptr, nullptr},
    {"JPEG", ".jpg .jpeg", has_jpeg_signature, read_jpeg, jpeg_luma_rows, read_reduced_jpeg, reduced_jpeg_luma_rows},
    {"WebP", ".webp", has_webp_signature, read_webp, webp_luma_rows, read_reduced_webp, reduced_webp_luma_rows},
    {"TIFF", ".tif .tiff", has_tiff_signature, read_tiff, tiff_luma_rows, nullptr, nullptr},
    {"GIF", ".gif", has_gif_signature, read_gif, gif_luma_rows, nullptr, nullptr},
    {"JPEG 2000", ".jp2 .j2k", has_jpeg2000_signature, nullptr, nullptr, nullptr, nullptr},
    {"HEIF", ".heic .heif", has_heif_signature, nullptr, nullptr, nullptr, nullptr},
    {"AVIF", ".avif", has_avif_signature, nullptr, nullptr, nullptr, nullptr},
};

std::string lower_case(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Each of the space-separated words, in order.
template <typename Visit>
void for_each_extension(std::string_view extensions, Visit visit)
{
    while (!extensions.empty()) {
        const std::size_t space = extensions.find(' ');
        visit(extensions.substr(0, space));
        extensions = space == std::string_view::npos ? std::string_view() : extensions.substr(space + 1);
    }
}

// "a", "a or b", "a, b or c", with `last` before the last one.
std::string listed(const std::vector<std::string_view>& items, std::string_view last)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? " " + std::string(last) + " " : ", ";
        text += items[i];
    }
    return text;
}

} // namespace

std::span<const PictureFormat> picture_formats()
{
    return formats;
}

const PictureFormat* format_of(std::span<const std::uint8_t> start)
{
    for (const PictureFormat& format : formats) {
        if (format.has_signature(start))
            return &format;
    }
    return nullptr;
}

const PictureFormat* format_named_by(std::string_view file_name)
{
    const std::string name = lower_case(file_name);
    for (const PictureFormat& format : formats) {
        bool named = false;
        for_each_extension(format.extensions, [&](std::string_view extension) {
            named = named || std::string_view(name).ends_with(extension);
        });
        if (named)
            return &format;
    }
    return nullptr;
}

const PictureFormat* format_called(std::string_view name)
{
    for (const PictureFormat& format : formats) {
        if (format.name == name)
            return &format;
    }
    return nullptr;
}

std::string_view main_extension(const PictureFormat& format)
{
    return format.extensions.substr(0, format.extensions.find(' '));
}

const PictureFormat& bmp_format()
{
    return formats[0];
}

std::string read_format_names(std::string_view last)
{
    std::vector<std::string_view> names;
    for (const PictureFormat& format : formats) {
        if (format.is_read())
            names.push_back(format.name);
    }
    return listed(names, last);
}

std::string extensions_except(std::span<const std::string_view> except)
{
    std::vector<std::string_view> endings;
    for (const PictureFormat& format : formats) {
        if (std::find(except.begin(), except.end(), format.name) == except.end())
            for_each_extension(format.extensions, [&](std::string_view extension) { endings.push_back(extension); });
    }
    return listed(endings, "or");
}

void refuse_unread_format(std::span<const std::uint8_t> start)
{
    const PictureFormat* format = format_of(start);
    if (format != nullptr && !format->is_read())
        throw EInvalidGraphic(std::string(format->name) + " data; " + read_format_names() + " pictures are read");
}

} // namespace picture
