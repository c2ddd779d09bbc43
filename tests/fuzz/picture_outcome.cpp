#include "picture_outcome.h"

#include "picture/picture_size.h"
#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/formats.h"
#include "picture/input.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace kovrel::fuzz {
namespace {

using Notes = std::vector<std::string>;

constexpr std::uint32_t alpha_mask = 0xFF000000u;
// What a fitted depth map is made at: small, so that the reading is what
// the search spends its time on.
constexpr stereo::OutputSize fitted_size{48, 36};
// What a reader's levels are fitted at besides.
constexpr stereo::OutputSize reader_fitted_size{32, 24};

// The size and the notes, or the error, as the outcome shows them.
struct Reading {
    std::string text;
    std::string fault;
    bool read = false;  // a picture, not an error
};

std::string with_notes(std::string text, const Notes& notes)
{
    for (const auto& note : notes)
        text += "; " + note;
    return text;
}

std::string size_of(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string check_size(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return "fault: a picture of no pixels";
    if (!picture::fits_pixel_limit(width, height))
        return "fault: over the pixel limit";
    return {};
}

// What a reduced decode is asked for: a little of whatever picture, as a
// photograph is for a small output.
picture::PictureSize small_use(picture::PictureSize)
{
    return {8, 8};
}

// reduced: read as a format that decodes at a reduced scale reads for a
// small use, when it does.
Reading read_pixels(std::span<const std::uint8_t> bytes, const picture::PictureFormat& format, bool reduced = false)
{
    Notes notes;
    picture::Raster picture;
    try {
        picture::MemoryInput input(bytes);
        picture = reduced ? format.read_reduced_pattern(input, notes, small_use) : format.read_pattern(input, notes);
    } catch (const picture::Exception& error) {
        return {picture::detailed_error_message(error), {}};
    }
    std::string fault = check_size(picture.width(), picture.height());
    // Memory the reader never wrote shows up here too: the fuzz targets have
    // fresh allocations filled with a byte that is not 0xFF.
    if (fault.empty() && !std::all_of(picture.data(), picture.data() + picture.pixel_count(),
                                      [](std::uint32_t pixel) { return (pixel & alpha_mask) == alpha_mask; }))
        fault = "fault: a pixel left unset or transparent";
    return {with_notes(size_of(picture.width(), picture.height()), notes), fault, true};
}

Reading read_levels(std::span<const std::uint8_t> bytes, const picture::PictureFormat& format, bool reduced = false)
{
    Notes notes;
    try {
        picture::MemoryInput input(bytes);
        const std::unique_ptr<picture::LumaRows> rows
            = reduced ? format.read_reduced_depth_map(input, notes, small_use) : format.read_depth_map(input, notes);
        std::string fault = check_size(rows->width(), rows->height());
        if (!fault.empty())
            return {size_of(rows->width(), rows->height()), fault};
        std::vector<std::uint32_t> row(std::size_t(rows->width()));
        for (int y = 0; y < rows->height(); ++y) {
            // Past the levels' largest, so that a level left unset shows.
            std::fill(row.begin(), row.end(), picture::max_luma + 1);
            rows->read(row);
            if (std::any_of(row.begin(), row.end(), [](std::uint32_t level) { return level > picture::max_luma; }))
                return {size_of(rows->width(), rows->height()), "fault: a level left unset or past 16-bit luma"};
        }
        return {with_notes(size_of(rows->width(), rows->height()), notes), {}, true};
    } catch (const picture::Exception& error) {
        return {picture::detailed_error_message(error), {}};
    }
}

// The levels read once more, as a depth map is when it is fitted.
std::string check_fitted(std::span<const std::uint8_t> bytes, const picture::PictureFormat& format)
{
    try {
        picture::MemoryInput input(bytes);
        Notes notes;
        const std::unique_ptr<picture::LumaRows> rows = format.read_depth_map(input, notes);
        const stereo::DepthLevels levels = picture::fit_depth_map(*rows, {reader_fitted_size});
        if (levels.samples.size() != std::size_t(reader_fitted_size.width) * std::size_t(reader_fitted_size.height))
            return "fault: fitted levels of another size";
    } catch (const picture::Exception& error) {
        return "fault: read as levels, refused when fitted: " + picture::detailed_error_message(error);
    }
    return {};
}

} // namespace

std::string reader_outcome(std::string_view format_name, std::span<const std::uint8_t> bytes)
{
    const picture::PictureFormat* format = picture::format_called(format_name);
    if (format == nullptr || !format->is_read())
        throw std::invalid_argument("no reader for " + std::string(format_name));
    const Reading as_pattern = read_pixels(bytes, *format);
    if (!as_pattern.fault.empty())
        return as_pattern.fault;
    const Reading as_depth_map = read_levels(bytes, *format);
    if (!as_depth_map.fault.empty())
        return as_depth_map.fault;
    // What reads as a pattern reads as a depth map too, and what is refused
    // is refused for the same reason.
    if (as_pattern.text != as_depth_map.text)
        return "fault: read as pixels, " + as_pattern.text + "; as levels, " + as_depth_map.text;
    if (as_depth_map.read) {
        if (std::string fault = check_fitted(bytes, *format); !fault.empty())
            return fault;
    }
    // Read reduced, the same bytes give no fault either, and the same
    // size as pixels and as levels.
    if (format->read_reduced_pattern != nullptr) {
        const Reading reduced_pattern = read_pixels(bytes, *format, true);
        if (!reduced_pattern.fault.empty())
            return reduced_pattern.fault + " (reduced)";
        const Reading reduced_levels = read_levels(bytes, *format, true);
        if (!reduced_levels.fault.empty())
            return reduced_levels.fault + " (reduced)";
        if (reduced_pattern.text != reduced_levels.text)
            return "fault: read reduced as pixels, " + reduced_pattern.text + "; as levels, " + reduced_levels.text;
    }
    return as_pattern.text;
}

std::string fitted_depth_outcome(std::span<const std::uint8_t> bytes)
{
    stereo::DepthLevels levels;
    try {
        picture::MemoryInput input(bytes);
        levels = picture::read_depth_map(input, picture::DepthFit{fitted_size, picture::Fit::keep_aspect, false});
    } catch (const picture::Exception& error) {
        return picture::detailed_error_message(error);
    }
    if (levels.width != fitted_size.width || levels.height != fitted_size.height
        || levels.samples.size() != std::size_t(fitted_size.width) * std::size_t(fitted_size.height))
        return "fault: the levels are not of the output's size";
    return "fitted";
}

} // namespace kovrel::fuzz
