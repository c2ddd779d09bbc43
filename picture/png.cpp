#include "picture/png.h"

#include "picture/bmp_format.h"
#include "picture/errors.h"
#include "picture/input.h"
#include "picture/png_decoder.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace picture {
namespace {

using png_reading::Decoder;

const char* colour_type_name(int colour_type)
{
    switch (colour_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE: return "gray";
    case SPNG_COLOR_TYPE_TRUECOLOR: return "RGB";
    case SPNG_COLOR_TYPE_INDEXED: return "palette";
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return "gray with alpha";
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return "RGB with alpha";
    default: return "unknown colour type";
    }
}

} // namespace

namespace png_reading {

const Libspng& libspng()
{
    static ReaderLibrary library("PNG", "libkovrel-spng.so", KOVREL_SPNG_LIBRARY);
    static const Libspng functions{library};
    return functions;
}

} // namespace png_reading

bool has_png_signature(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= png_signature.size() && std::equal(png_signature.begin(), png_signature.end(), bytes.begin());
}

std::string describe_png(std::uint32_t width, std::uint32_t height, int colour_type, int bit_depth)
{
    return std::to_string(width) + " x " + std::to_string(height) + " " + colour_type_name(colour_type) + ", "
        + std::to_string(bit_depth) + (bit_depth == 1 ? " bit" : " bits");
}

Raster read_png(Input& input)
{
    Decoder decoder(input);
    const spng_ihdr header = decoder.header();
    // RGBA8 has the picture's own four bytes a pixel: decoded in place, then
    // turned into 0xFFRRGGBB.
    auto picture = Raster::unset(static_cast<int>(header.width), static_cast<int>(header.height));
    const std::size_t size = picture.pixel_count() * sizeof(std::uint32_t);
    if (decoder.decoded_size(SPNG_FMT_RGBA8) != size)
        throw EUnsuitablePicture("PNG image is not valid (unexpected decoded size)");
    decoder.decode(picture.data(), size, SPNG_FMT_RGBA8);
    auto* bytes = reinterpret_cast<std::uint8_t*>(picture.data());
    for (std::size_t i = 0; i < picture.pixel_count(); ++i) {
        const std::uint8_t* rgba = bytes + 4 * i;
        picture.data()[i] = 0xFF000000u | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
    }
    return picture;
}

void read_png_gray(Input& input, int width, int height, std::span<std::uint8_t> levels)
{
    Decoder decoder(input);
    const spng_ihdr header = decoder.header();
    const bool suitable = header.width == static_cast<std::uint32_t>(width)
        && header.height == static_cast<std::uint32_t>(height) && header.color_type == SPNG_COLOR_TYPE_GRAYSCALE
        && (header.bit_depth == 8 || header.bit_depth == 16);
    if (!suitable)
        throw EUnsuitableDepthMap("PNG depth map is " + describe_png(header.width, header.height, header.color_type, header.bit_depth)
                                 + "; a depth map must be " + std::to_string(width) + " x " + std::to_string(height)
                                 + " gray, 8 or 16 bits");
    const std::size_t samples = std::size_t(width) * std::size_t(height);
    if (levels.size() != samples)
        throw std::invalid_argument("the levels do not fit the depth map");
    // As stored: one byte a sample, decoded where the levels go, or two with
    // the high byte first, decoded aside and halved.
    const std::size_t bytes_per_sample = header.bit_depth / 8;
    if (decoder.decoded_size(SPNG_FMT_RAW) != samples * bytes_per_sample)
        throw EUnsuitablePicture("PNG image is not valid (unexpected decoded size)");
    if (bytes_per_sample == 1) {
        decoder.decode(levels.data(), levels.size(), SPNG_FMT_RAW);
        return;
    }
    const auto stored = std::make_unique_for_overwrite<std::uint8_t[]>(2 * samples);
    decoder.decode(stored.get(), 2 * samples, SPNG_FMT_RAW);
    for (std::size_t i = 0; i < samples; ++i)
        levels[i] = stored[2 * i];
}

std::vector<std::uint8_t> read_png_gray(Input& input, int width, int height)
{
    std::vector<std::uint8_t> levels(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)));
    read_png_gray(input, width, height, levels);
    return levels;
}

} // namespace picture
