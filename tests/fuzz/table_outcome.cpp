/*
 * Turns one input into a line of text by reading it twice with the same format's reader: first as
 * a pattern, then, if that gave a size, as a depth map. The size text of the first read is handed
 * to the second and compared there as a string. A picture::Exception means something different in
 * each read: in the first it is an ordinary refusal whose message is the outcome, in the second it
 * is a fault.
 */
#include "table_outcome.h"

#include "picture/bmp_format.h"
#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/formats.h"
#include "picture/input.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace kovrel::fuzz {
namespace {

constexpr std::uint32_t alpha_mask = 0xFF000000u;

// The depth map's levels, fitted at a size small enough for every input.
constexpr stereo::OutputSize fitted_size{32, 24};

std::string check_pattern(const picture::Raster& picture)
{
    if (picture.empty())
        return "fault: an empty picture";
    // The width is widened to 64 bits before multiplying, so a huge size cannot overflow int and
    // slip under the limit.
    if (std::int64_t{picture.width()} * picture.height() > picture::bmp::max_pixels)
        return "fault: over the pixel limit";
    // The targets fill fresh allocations with a byte that is not 0xFF, so
    // memory the reader never wrote shows up here.
    if (!std::all_of(picture.data(), picture.data() + picture.pixel_count(),
                     [](std::uint32_t pixel) { return (pixel & alpha_mask) == alpha_mask; }))
        return "fault: a pixel left unset or transparent";
    return std::to_string(picture.width()) + " x " + std::to_string(picture.height());
}

std::string check_depth_map(const picture::PictureFormat& format, std::span<const std::uint8_t> bytes, const std::string& pattern)
{
    // A new MemoryInput for the second read, so nothing the pattern read did to its own input
    // carries over.
    picture::MemoryInput input(bytes);
    std::vector<std::string> notes;
    const std::unique_ptr<picture::LumaRows> rows = format.read_depth_map(input, notes);
    if (pattern != std::to_string(rows->width()) + " x " + std::to_string(rows->height()))
        return "fault: a depth map of " + std::to_string(rows->width()) + " x " + std::to_string(rows->height())
            + " from a pattern of " + pattern;
    const stereo::DepthLevels levels = picture::fit_depth_map(*rows, {fitted_size});
    if (levels.samples.size() != std::size_t(fitted_size.width) * fitted_size.height)
        return "fault: fitted levels of another size";
    return pattern;
}

} // namespace

std::string table_outcome(std::string_view format_name, std::span<const std::uint8_t> bytes)
{
    const picture::PictureFormat* format = picture::format_called(format_name);
    // A wrong format name is the caller's mistake, not a property of the input, so it throws
    // instead of becoming an outcome.
    if (format == nullptr || !format->is_read())
        throw std::invalid_argument("no reader for " + std::string(format_name));
    std::string pattern;
    try {
        picture::MemoryInput input(bytes);
        std::vector<std::string> notes;
        pattern = check_pattern(format->read_pattern(input, notes));
    } catch (const picture::Exception& error) {
        return error.what();
    }
    // A good result starts with a digit, as in "16 x 16", so the prefix cannot be confused with a
    // size.
    if (pattern.starts_with("fault:"))
        return pattern;
    // What reads as a pattern reads as a depth map too.
    try {
        return check_depth_map(*format, bytes, pattern);
    } catch (const picture::Exception& error) {
        return std::string("fault: read as a pattern, refused as a depth map: ") + error.what();
    }
}

} // namespace kovrel::fuzz
