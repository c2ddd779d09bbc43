/*
 * Encodes gray samples to a PNG in memory and decodes PNGs to opaque 0xFFRRGGBB rasters, both
 * through libspng. The encoder calls the library's function table directly, while reading goes
 * through the Decoder, whose header sizes the raster that the pixels are decoded into.
 */
#include "picture/png.h"

#include "picture/bmp_format.h"
#include "picture/errors.h"
#include "picture/input.h"
#include "picture/png_decoder.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace picture {

using png_reading::Decoder;

namespace png_reading {

const Libspng& libspng()
{
    // Both statics are made once, on the first call; the function table is built from the library
    // object, so that must come first.
    static ReaderLibrary library("PNG", "libkovrel-spng.so", KOVREL_SPNG_LIBRARY);
    static const Libspng functions{library};
    return functions;
}

} // namespace png_reading

std::vector<std::uint8_t> encode_gray_png(int width, int height, int bits, const void* samples, std::size_t size)
{
    const png_reading::Libspng& spng = png_reading::libspng();
    struct ContextDeleter {
        const png_reading::Libspng& spng;
        void operator()(spng_ctx* context) const { spng.spng_ctx_free(context); }
    };
    // The context is freed on every way out, the throws included.
    const std::unique_ptr<spng_ctx, ContextDeleter> context{spng.spng_ctx_new(SPNG_CTX_ENCODER), ContextDeleter{spng}};
    if (!context)
        throw EWriteError();
    // Makes libspng collect the PNG in its own memory, which is fetched below once encoding has
    // finalized it.
    spng.spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = std::uint32_t(width);
    header.height = std::uint32_t(height);
    header.bit_depth = std::uint8_t(bits);
    header.color_type = SPNG_COLOR_TYPE_GRAYSCALE;
    if (spng.spng_set_ihdr(context.get(), &header) != 0
        || spng.spng_encode_image(context.get(), samples, size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
        throw EWriteError();
    std::size_t length = 0;
    int error = 0;
    void* buffer = spng.spng_get_png_buffer(context.get(), &length, &error);
    if (!buffer || error)
        throw EWriteError();
    // The buffer now belongs to the caller and came from malloc, so free releases it, even if
    // copying it into the vector throws.
    const std::unique_ptr<void, decltype(&std::free)> owned{buffer, &std::free};
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    return {bytes, bytes + length};
}

bool has_png_signature(std::span<const std::uint8_t> bytes)
{
    // The length is tested first because the comparison reads as many bytes as the signature has.
    return bytes.size() >= png_signature.size() && std::equal(png_signature.begin(), png_signature.end(), bytes.begin());
}


Raster read_png(Input& input)
{
    Decoder decoder(input);
    const spng_ihdr header = decoder.header();
    // RGBA8 has the picture's own four bytes a pixel: decoded in place, then
    // turned into 0xFFRRGGBB.
    auto picture = Raster::unset(static_cast<int>(header.width), static_cast<int>(header.height));
    const std::size_t size = picture.pixel_count() * sizeof(std::uint32_t);
    // Checked before decoding, so that the decoder's idea of the size and the raster's memory
    // agree.
    if (decoder.decoded_size(SPNG_FMT_RGBA8) != size)
        throw EUnsuitablePicture("PNG image is not valid", "unexpected decoded size");
    decoder.decode(picture.data(), size, SPNG_FMT_RGBA8);
    auto* bytes = reinterpret_cast<std::uint8_t*>(picture.data());
    for (std::size_t i = 0; i < picture.pixel_count(); ++i) {
        const std::uint8_t* rgba = bytes + 4 * i;
        // Reads and writes the same four bytes: the whole value is computed before it is stored.
        // Bytes 10 20 30 80 (hex) become 0xFF102030, the alpha dropped.
        picture.data()[i] = 0xFF000000u | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
    }
    return picture;
}

} // namespace picture
