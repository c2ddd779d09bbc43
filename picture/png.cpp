#include "picture/png.h"

#include "picture/bmp_format.h"
#include "picture/errors.h"
#include "picture/input.h"

#include <spng.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace picture {
namespace {

// ---------------------------------------------------------------------------
// libspng, loaded on first use.

struct Spng {
    decltype(&spng_ctx_new) ctx_new;
    decltype(&spng_ctx_free) ctx_free;
    decltype(&spng_set_png_stream) set_png_stream;
    decltype(&spng_set_chunk_limits) set_chunk_limits;
    decltype(&spng_get_ihdr) get_ihdr;
    decltype(&spng_decoded_image_size) decoded_image_size;
    decltype(&spng_decode_image) decode_image;
    decltype(&spng_set_ihdr) set_ihdr;
    decltype(&spng_set_option) set_option;
    decltype(&spng_encode_image) encode_image;
    decltype(&spng_encode_row) encode_row;
    decltype(&spng_strerror) strerror;
};

template <typename Function>
bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::optional<Spng> load_spng()
{
    // Kept loaded for the life of the process.
    void* library = dlopen("libspng.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return std::nullopt;
    Spng s{};
    const bool all = resolve(library, "spng_ctx_new", s.ctx_new) && resolve(library, "spng_ctx_free", s.ctx_free)
        && resolve(library, "spng_set_png_stream", s.set_png_stream)
        && resolve(library, "spng_set_chunk_limits", s.set_chunk_limits)
        && resolve(library, "spng_get_ihdr", s.get_ihdr)
        && resolve(library, "spng_decoded_image_size", s.decoded_image_size)
        && resolve(library, "spng_decode_image", s.decode_image) && resolve(library, "spng_set_ihdr", s.set_ihdr)
        && resolve(library, "spng_set_option", s.set_option) && resolve(library, "spng_encode_image", s.encode_image)
        && resolve(library, "spng_encode_row", s.encode_row) && resolve(library, "spng_strerror", s.strerror);
    if (!all)
        return std::nullopt;
    return s;
}

const Spng& spng()
{
    static const std::optional<Spng> loaded = load_spng();  // once, whatever the threads
    if (!loaded)
        throw EUnsuitablePicture("PNG pictures need libspng (libspng.so.0), which cannot be loaded");
    return *loaded;
}

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng().ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

Context new_context(int flags)
{
    Context context(spng().ctx_new(flags));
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
        check(spng().set_png_stream(context_.get(), read, this));
        check(spng().set_chunk_limits(context_.get(), chunk_size_limit, chunk_cache_limit));
    }

    // The header, read and checked against the pixel limit.
    spng_ihdr header()
    {
        spng_ihdr header{};
        check(spng().get_ihdr(context_.get(), &header));
        if (!bmp::fits_pixel_limit(header.width, header.height, bmp::max_pixels))
            throw EUnsuitablePicture("PNG image of " + std::to_string(header.width) + " x "
                                     + std::to_string(header.height) + " pixels is larger than the "
                                     + std::to_string(bmp::max_pixels) + " pixels allowed");
        return header;
    }

    std::size_t decoded_size(int format)
    {
        std::size_t size = 0;
        check(spng().decoded_image_size(context_.get(), format, &size));
        return size;
    }

    void decode(void* out, std::size_t size, int format) { check(spng().decode_image(context_.get(), out, size, format, 0)); }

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
        throw EUnsuitablePicture(std::string("PNG image is not valid (") + spng().strerror(status) + ")");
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

} // namespace picture
