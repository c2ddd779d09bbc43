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
#include <stdexcept>
#include <string_view>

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
// libspng's own limit on the chunks it holds (in 0.7.3 it can be set on an
// encoder only).
constexpr std::uint32_t chunk_count_limit = 1000;

// ---------------------------------------------------------------------------
// Reading.

constexpr std::size_t chunk_header_size = 8;  // length and type
constexpr std::size_t chunk_crc_size = 4;
constexpr std::uint32_t longest_chunk = 0x7FFFFFFF;

// The metadata the program does not use and libspng would hold in memory:
// text of any kind and colour profiles. They are stepped over before libspng
// sees them, so that no text or profile, however long or however many, keeps
// a picture from being read.
bool is_skipped_chunk(const std::array<std::uint8_t, 4>& type)
{
    static constexpr std::array<std::string_view, 4> skipped{"tEXt", "zTXt", "iTXt", "iCCP"};
    const std::string_view name(reinterpret_cast<const char*>(type.data()), type.size());
    return std::find(skipped.begin(), skipped.end(), name) != skipped.end();
}

// The PNG's bytes as libspng is given them: the signature, then every chunk
// but the skipped ones. Remembers the largest chunk passed on and how many,
// to say which limit a picture met.
class ChunkFilter {
public:
    explicit ChunkFilter(Input& input) : input_(input) {}

    // Fills out as far as the input goes; fewer bytes only at its end.
    std::size_t read(std::uint8_t* out, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size) {
            if (held_begin_ < held_.size()) {
                const std::size_t count = std::min(size - done, held_.size() - held_begin_);
                std::copy_n(held_.begin() + std::ptrdiff_t(held_begin_), count, out + done);
                held_begin_ += count;
                done += count;
            } else if (pass_left_ > 0) {
                const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, pass_left_));
                const std::size_t got = input_.read(out + done, want);
                done += got;
                pass_left_ -= got;
                if (got < want)
                    return done;
            } else if (!next_chunk()) {
                return done;
            }
        }
        return done;
    }

    std::uint32_t largest_chunk() const { return largest_; }
    std::uint32_t chunks() const { return chunks_; }
    std::array<std::uint8_t, 4> largest_type() const { return largest_type_; }

private:
    // Reads the next chunk's header and steps over skipped chunks; false at
    // the end of the input.
    bool next_chunk()
    {
        if (!signature_passed_) {
            signature_passed_ = true;
            pass_left_ = png_signature_size;
            return true;
        }
        for (;;) {
            std::array<std::uint8_t, chunk_header_size> header;
            const std::size_t got = input_.read(header.data(), header.size());
            held_.assign(header.begin(), header.begin() + std::ptrdiff_t(got));
            held_begin_ = 0;
            if (got < header.size())
                return got > 0;
            const std::uint32_t length = std::uint32_t{header[0]} << 24 | std::uint32_t{header[1]} << 16
                | std::uint32_t{header[2]} << 8 | header[3];
            const std::array<std::uint8_t, 4> type{header[4], header[5], header[6], header[7]};
            // The header chunk comes first: whatever stands in its place is
            // left for libspng to refuse.
            if (chunks_ > 0 && length <= longest_chunk && is_skipped_chunk(type)) {
                held_.clear();
                if (!input_.skip(std::uint64_t{length} + chunk_crc_size))
                    return false;  // libspng meets the end where the chunk is missing
                continue;
            }
            ++chunks_;
            if (length >= largest_) {
                largest_ = length;
                largest_type_ = type;
            }
            pass_left_ = std::uint64_t{length} + chunk_crc_size;
            return true;
        }
    }

    Input& input_;
    bool signature_passed_ = false;
    std::vector<std::uint8_t> held_;  // a chunk header read, to hand on
    std::size_t held_begin_ = 0;
    std::uint64_t pass_left_ = 0;
    std::uint32_t largest_ = 0;
    std::array<std::uint8_t, 4> largest_type_{};
    std::uint32_t chunks_ = 0;
};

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
            throw EReadError("the file ends in its PNG data");
        if (status == SPNG_ECHUNK_LIMITS)
            throw EUnsuitablePicture("PNG metadata is over a limit", limit_reached());
        throw EUnsuitablePicture(std::string("PNG image is not valid (") + spng_strerror(status) + ")");
    }

    // Which of the limits set above a picture met: its own data is never
    // held whole, so it is always its metadata.
    std::string limit_reached() const
    {
        const auto type = input_.largest_type();
        const std::string name(type.begin(), type.end());
        std::string which;
        if (input_.largest_chunk() > chunk_size_limit)
            which = "one " + name + " chunk of " + std::to_string(input_.largest_chunk()) + " bytes, over the "
                + std::to_string(chunk_size_limit >> 20) + " MiB held for one";
        else if (input_.chunks() > chunk_count_limit)
            which = "more than " + std::to_string(chunk_count_limit) + " chunks";
        else
            which = "more than the " + std::to_string(chunk_cache_limit >> 20) + " MiB held for all chunks, or "
                + std::to_string(chunk_size_limit >> 20) + " MiB for one";
        return which + "; the picture's data is not at fault";
    }

    ChunkFilter input_;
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

std::optional<std::string> unread_picture_format(std::span<const std::uint8_t> bytes)
{
    const auto starts_with = [&](std::string_view start, std::size_t at = 0) {
        return bytes.size() >= at + start.size() && std::equal(start.begin(), start.end(), bytes.begin() + std::ptrdiff_t(at),
                                                              [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    };
    if (starts_with("\xFF\xD8\xFF"))
        return "JPEG";
    if (starts_with("GIF87a") || starts_with("GIF89a"))
        return "GIF";
    if (starts_with(std::string_view("II*\0", 4)) || starts_with(std::string_view("MM\0*", 4)))
        return "TIFF";
    if (starts_with("RIFF") && starts_with("WEBP", 8))
        return "WebP";
    return std::nullopt;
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
        throw EUnsuitablePicture("PNG depth map is " + describe_png(header.width, header.height, header.color_type, header.bit_depth)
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
