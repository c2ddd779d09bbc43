#include "picture/png.h"

#include "picture/bmp_format.h"
#include "picture/errors.h"
#include "picture/input.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace picture {
namespace {

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

Context new_context(int flags)
{
    Context context(spng_ctx_new(flags));
    if (!context)
        throw std::bad_alloc();
    return context;
}

// Ancillary chunks (text, colour profiles) held in memory at most; the
// image data is never held whole, only inflated into the picture.
constexpr std::size_t chunk_size_limit = std::size_t{4} << 20;
constexpr std::size_t chunk_cache_limit = std::size_t{16} << 20;

// ---------------------------------------------------------------------------
// Reading.

class Decoder {
public:
    explicit Decoder(Input& input) : input_(input), context_(new_context(0))
    {
        check(spng_set_png_stream(context_.get(), read, this));
        check(spng_set_chunk_limits(context_.get(), chunk_size_limit, chunk_cache_limit));
    }

    // The header, read and checked against the pixel limit.
    spng_ihdr header()
    {
        spng_ihdr header{};
        check(spng_get_ihdr(context_.get(), &header));
        if (!bmp::fits_pixel_limit(header.width, header.height, bmp::max_pixels))
            throw EUnsuitablePicture("PNG image of " + std::to_string(header.width) + " x "
                                     + std::to_string(header.height) + " pixels is larger than the "
                                     + std::to_string(bmp::max_pixels) + " pixels allowed");
        return header;
    }

    std::size_t decoded_size(int format)
    {
        std::size_t size = 0;
        check(spng_decoded_image_size(context_.get(), format, &size));
        return size;
    }

    void decode(void* out, std::size_t size, int format) { check(spng_decode_image(context_.get(), out, size, format, 0)); }

private:
    static int read(spng_ctx*, void* user, void* destination, std::size_t length)
    {
        auto& self = *static_cast<Decoder*>(user);
        try {
            if (self.input_.read(static_cast<std::uint8_t*>(destination), length) < length) {
                self.ended_ = true;
                return SPNG_IO_EOF;
            }
            return 0;
        } catch (...) {
            self.error_ = std::current_exception();
            return SPNG_IO_ERROR;
        }
    }

    void check(int status)
    {
        if (status == 0)
            return;
        if (error_)
            std::rethrow_exception(error_);
        if (ended_ || status == SPNG_IO_EOF)
            throw EReadError();
        throw EUnsuitablePicture(std::string("PNG image is not valid (") + spng_strerror(status) + ")");
    }

    Input& input_;
    Context context_;
    bool ended_ = false;
    std::exception_ptr error_;
};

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

// ---------------------------------------------------------------------------
// Writing.

int append(spng_ctx*, void* user, void* source, std::size_t length)
{
    try {
        auto& out = *static_cast<std::vector<std::uint8_t>*>(user);
        const auto* bytes = static_cast<const std::uint8_t*>(source);
        out.insert(out.end(), bytes, bytes + length);
        return 0;
    } catch (...) {
        return SPNG_IO_ERROR;
    }
}

void check_encoding(int status)
{
    if (status != 0 && status != SPNG_EOI)
        throw EWriteError();
}

} // namespace

bool has_png_signature(std::span<const std::uint8_t> bytes)
{
    static constexpr std::array<std::uint8_t, png_signature_size> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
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

std::vector<std::uint8_t> read_png_gray(Input& input, int width, int height)
{
    Decoder decoder(input);
    const spng_ihdr header = decoder.header();
    const bool suitable = header.width == static_cast<std::uint32_t>(width)
        && header.height == static_cast<std::uint32_t>(height) && header.color_type == SPNG_COLOR_TYPE_GRAYSCALE
        && (header.bit_depth == 8 || header.bit_depth == 16);
    if (!suitable)
        throw EUnsuitablePicture("PNG depth map is " + describe_png(header.width, header.height, header.color_type, header.bit_depth)
                                 + "; a depth map must be " + std::to_string(width) + " x " + std::to_string(height)
                                 + " gray, 8 or 16 bits");
    // As stored: one byte a sample, or two with the high byte first.
    const std::size_t bytes_per_sample = header.bit_depth / 8;
    const std::size_t samples = std::size_t(width) * std::size_t(height);
    std::vector<std::uint8_t> stored(samples * bytes_per_sample);
    if (decoder.decoded_size(SPNG_FMT_RAW) != stored.size())
        throw EUnsuitablePicture("PNG image is not valid (unexpected decoded size)");
    decoder.decode(stored.data(), stored.size(), SPNG_FMT_RAW);
    if (bytes_per_sample == 1)
        return stored;
    std::vector<std::uint8_t> levels(samples);
    for (std::size_t i = 0; i < samples; ++i)
        levels[i] = stored[2 * i];
    return levels;
}

std::vector<std::uint8_t> encode_png(const Raster& picture, PngCompression compression)
{
    if (picture.empty())
        throw EWriteError();  // PNG has no empty picture
    std::vector<std::uint8_t> out;
    out.reserve(picture.pixel_count() + 1024);
    const Context context = new_context(SPNG_CTX_ENCODER);
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(picture.width());
    header.height = static_cast<std::uint32_t>(picture.height());
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    check_encoding(spng_set_png_stream(context.get(), append, &out));
    check_encoding(spng_set_ihdr(context.get(), &header));
    check_encoding(spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, compression.level));
    check_encoding(spng_set_option(context.get(), SPNG_FILTER_CHOICE, compression.filters));
    check_encoding(spng_encode_image(context.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
    std::vector<std::uint8_t> row(std::size_t(picture.width()) * 3);
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint32_t* pixels = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            row[3 * std::size_t(x)] = static_cast<std::uint8_t>(pixels[x] >> 16);
            row[3 * std::size_t(x) + 1] = static_cast<std::uint8_t>(pixels[x] >> 8);
            row[3 * std::size_t(x) + 2] = static_cast<std::uint8_t>(pixels[x]);
        }
        check_encoding(spng_encode_row(context.get(), row.data(), row.size()));
    }
    return out;
}

} // namespace picture
