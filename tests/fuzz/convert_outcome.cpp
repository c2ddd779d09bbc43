/*
 * Splits one fuzz input into a pattern and a depth map, writes both to disk and converts them on a
 * target that has no window. The pattern's tile is made before the target, which is built from it.
 * What the target holds afterwards decides the outcome's text.
 */
#include "convert_outcome.h"

#include "picture/colors.h"
#include "picture/errors.h"
#include "picture/headless_target.h"
#include "picture/picture_file.h"
#include "picture/stereo_view.h"
#include "rtl/in_out_error.h"
#include "stereo/conversion.h"

#include <cstdio>
#include <memory>

namespace kovrel::fuzz {
namespace {

constexpr std::size_t length_field_size = 4;

void write_file(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // Mode "wb" empties what an earlier input left under the same name. The file is closed on
    // return, which flushes it before anything reads it.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw std::runtime_error("cannot write " + path);
}

stereo::Tile pattern_tile(const std::string& pattern_path)
{
    picture::Raster pattern;
    try {
        pattern = picture::load_bmp_file(pattern_path);
    } catch (const picture::Exception&) {
        // The window reports the error and goes on with an empty pattern view.
    }
    return picture::pattern_tile(pattern, picture::standard_button_face);
}

std::string check_converted(const HeadlessTarget& target)
{
    const picture::Raster& output = target.output();
    if (output.width() != stereo::picture_width || output.height() != stereo::picture_height)
        return "fault: the output is not 640 x 480";
    if (!target.output_visible() || target.progress() != 0)
        return "fault: the output hidden or the progress left over after a conversion";
    return "converted";
}

} // namespace

ConvertFiles split_convert_input(std::span<const std::uint8_t> bytes)
{
    // Too short for a length: the pattern is empty and the depth map gets every byte.
    if (bytes.size() < length_field_size)
        return {{}, bytes};
    const std::uint32_t stated = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8
                                 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    const auto rest = bytes.subspan(length_field_size);
    // A stated 5 with 3 bytes left is cut to 3, leaving the depth map empty. Both spans view the
    // caller's bytes, which must outlive them.
    const std::size_t pattern_size = std::min<std::size_t>(stated, rest.size());
    return {rest.first(pattern_size), rest.subspan(pattern_size)};
}

std::string convert_outcome(std::span<const std::uint8_t> bytes, const std::string& folder)
{
    const ConvertFiles files = split_convert_input(bytes);
    const std::string pattern_path = folder + "/pattern.bmp";
    const std::string depth_path = folder + "/depth.bmp";
    write_file(pattern_path, files.pattern);
    write_file(depth_path, files.depth_map);

    HeadlessTarget target(pattern_tile(pattern_path));
    // Only this error counts as a refusal; other exceptions pass on to the caller.
    try {
        stereo::convert(target, depth_path);
    } catch (const rtl::EInOutError& error) {
        if (target.output_visible())
            return "fault: the output shown after a failed conversion";
        return error.what();
    }
    return check_converted(target);
}

} // namespace kovrel::fuzz
