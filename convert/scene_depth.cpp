/*
 * Turns text and models into depth images, and carries depth between those images, fitted maps and
 * PNG files. A scene image keeps 16-bit levels even when it is marked as 8 bits deep; fitted_from
 * narrows them to 8 bits, while drawn_depth goes the other way and keeps 16-bit levels where the
 * map has them. Saving runs through depth_png, which encodes in memory before anything is written.
 * The functions share no state, so they need no order of calls beyond handing on their results.
 */
#include "convert/scene_depth.h"

#include "convert/parallel.h"
#include "picture/errors.h"
#include "picture/picture_file.h"
#include "picture/png.h"
#include "scene/text_depth.h"

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <span>

namespace kovrel::convert {

FittedDepthMap fitted_from(const scene::DepthImage& image)
{
    FittedDepthMap fitted;
    fitted.levels.width = image.width;
    fitted.levels.height = image.height;
    fitted.levels.samples.resize(image.levels.size());
    for (std::size_t i = 0; i < image.levels.size(); ++i)
        fitted.levels.samples[i] = scene::level_8(image.levels[i]);
    // The map fills the whole output with no margins, so inverting this result in drawn_depth
    // turns every sample.
    fitted.place = {image.width, image.height, 0, 0};
    fitted.map_width = image.width;
    fitted.map_height = image.height;
    return fitted;
}

scene::DepthImage text_depth_image(const std::string& text, const std::string& font, stereo::OutputSize size)
{
    return scene::text_depth(text, font, size.width, size.height, usable_cores());
}

scene::DepthImage model_depth_image(const scene::Model& model, const scene::View& view, stereo::OutputSize size,
                                    int threads)
{
    // A thread count of 0 or less means every core the process may use.
    return scene::model_depth(model, view, size.width, size.height, threads > 0 ? threads : usable_cores());
}

std::optional<scene::View> parse_view(std::string_view text)
{
    std::vector<double> angles;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        double angle = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), angle);
        // The whole part must be one number: "30," fails on its empty second part and "30x" on
        // what is left over. from_chars also reads "inf" and "nan", which the last test refuses.
        if (part.empty() || error != std::errc{} || end != part.data() + part.size() || !std::isfinite(angle))
            return std::nullopt;
        angles.push_back(angle);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (angles.size() != 2 && angles.size() != 3)
        return std::nullopt;
    return scene::View{angles[0], angles[1], angles.size() == 3 ? angles[2] : 0};
}

scene::View turntable_view(const scene::View& start, int frame, int frames)
{
    scene::View view = start;
    // With 4 frames the yaw grows by 0, 90, 180 and 270 degrees; frame 4 would repeat the start,
    // so the turn loops without a doubled picture. `frames` must not be 0.
    view.yaw += 360.0 * frame / frames;
    return view;
}

scene::DepthImage drawn_depth(const FittedDepthMap& depth, bool invert)
{
    const bool wide = !depth.levels_16.empty();
    scene::DepthImage image = scene::blank_depth_image(depth.levels.width, depth.levels.height, wide ? 16 : 8);
    const picture::Placement& place = depth.place;
    for (int y = 0; y < image.height; ++y) {
        const std::size_t start = std::size_t(y) * std::size_t(image.width);
        const std::uint8_t* in = depth.levels.row(y);
        const std::uint16_t* in_16 = wide ? depth.levels_16.data() + start : nullptr;
        std::uint16_t* out = image.row(y);
        const bool on_map = y >= place.top && y < place.top + place.height;
        for (int x = 0; x < image.width; ++x) {
            // Only samples inside the placed map are inverted; the margins around it keep their
            // level.
            const bool turned = invert && on_map && x >= place.left && x < place.left + place.width;
            const std::uint16_t level = wide ? in_16[x] : std::uint16_t(in[x] * scene::level_8_to_16);
            out[x] = turned ? std::uint16_t(65535 - level) : level;
        }
    }
    return image;
}

std::vector<std::uint8_t> depth_png(const scene::DepthImage& image, bool invert)
{
    const bool wide = image.bits > 8;
    // The rows in the PNG's own layout, 16-bit samples in the machine's
    // order (libspng's SPNG_FMT_PNG puts them in the file's).
    std::vector<std::uint16_t> wide_rows;
    std::vector<std::uint8_t> narrow_rows;
    for (const std::uint16_t stored : image.levels) {
        // Every sample is inverted here, margins included, and before narrowing. An image that
        // drawn_depth already inverted would be turned back.
        const std::uint16_t level = invert ? std::uint16_t(65535 - stored) : stored;
        if (wide)
            wide_rows.push_back(level);
        else
            narrow_rows.push_back(scene::level_8(level));
    }
    const void* rows = wide ? static_cast<const void*>(wide_rows.data()) : static_cast<const void*>(narrow_rows.data());
    // The size is in bytes, two for each wide sample.
    const std::size_t rows_size = wide ? wide_rows.size() * 2 : narrow_rows.size();
    return picture::encode_gray_png(image.width, image.height, wide ? 16 : 8, rows, rows_size);
}

std::string frame_depth_name(const std::string& file, std::size_t frame)
{
    if (frame == 0)
        return file;
    // The extension: after the last dot of the last part of the name, if
    // that dot does not start it.
    const std::size_t slash = file.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = file.rfind('.');
    // In "maps.d/face" the last dot belongs to the directory, and in ".depth" it starts the name:
    // both count as having no extension, so the number goes at the end.
    if (dot == std::string::npos || dot <= base)
        dot = file.size();
    // Numbers count from 1, so frame 1 of "map.png" is "map_000002.png", and frame 0 keeps the
    // plain name. Longer numbers are not cut.
    std::string number = std::to_string(frame + 1);
    if (number.size() < 6)
        number.insert(0, 6 - number.size(), '0');
    return file.substr(0, dot) + "_" + number + file.substr(dot);
}

void save_depth_png(const std::string& file, const scene::DepthImage& image, bool invert)
{
    const std::vector<std::uint8_t> bytes = depth_png(image, invert);
    const std::array<std::span<const std::uint8_t>, 1> pieces{std::span<const std::uint8_t>(bytes)};
    picture::save_file(file, pieces);
}

} // namespace kovrel::convert
