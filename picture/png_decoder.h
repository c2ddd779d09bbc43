// Reading a PNG through libspng, shared by the room's PNG readers: the
// picture's bytes handed to libspng from an Input with the metadata the
// program does not use stepped over, the header checked against the pixel
// limit before anything of its size is allocated, and every libspng status
// turned into the room's errors with their reasons.
#pragma once

#include "picture/bmp_format.h"
#include "picture/errors.h"
#include "picture/input.h"
#include "picture/png.h"
#include "picture/reader_library.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace picture::png_reading {

// libspng's functions, from the library loaded on the first PNG read.
struct Libspng {
    ReaderLibrary& library;
#include "picture/libraries/spng.def"
};
const Libspng& libspng();

struct ContextDeleter {
    void operator()(spng_ctx* context) const { libspng().spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

inline Context new_context(int flags)
{
    Context context(libspng().spng_ctx_new(flags));
    if (!context)
        throw std::bad_alloc();
    return context;
}

// Ancillary chunks (text, colour profiles) held in memory at most; the
// image data is never held whole, only inflated into the picture.
inline constexpr std::size_t chunk_size_limit = std::size_t{4} << 20;
inline constexpr std::size_t chunk_cache_limit = std::size_t{16} << 20;
// libspng's own limit on the chunks it holds (in 0.7.3 it can be set on an
// encoder only).
inline constexpr std::uint32_t chunk_count_limit = 1000;

inline constexpr std::size_t chunk_header_size = 8;  // length and type
inline constexpr std::size_t chunk_crc_size = 4;
inline constexpr std::uint32_t longest_chunk = 0x7FFFFFFF;

// The metadata the program does not use and libspng would hold in memory:
// text of any kind and colour profiles. They are stepped over before libspng
// sees them, so that no text or profile, however long or however many, keeps
// a picture from being read.
inline bool is_skipped_chunk(const std::array<std::uint8_t, 4>& type)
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
        check(libspng().spng_set_png_stream(context_.get(), read, this));
        check(libspng().spng_set_chunk_limits(context_.get(), chunk_size_limit, chunk_cache_limit));
    }

    // The header, read and checked against the pixel limit.
    spng_ihdr header()
    {
        spng_ihdr header{};
        check(libspng().spng_get_ihdr(context_.get(), &header));
        if (!bmp::fits_pixel_limit(header.width, header.height, bmp::max_pixels))
            throw EUnsuitablePicture("PNG image of " + std::to_string(header.width) + " x "
                                     + std::to_string(header.height) + " pixels is larger than the "
                                     + std::to_string(bmp::max_pixels) + " pixels allowed");
        return header;
    }

    std::size_t decoded_size(int format)
    {
        std::size_t size = 0;
        check(libspng().spng_decoded_image_size(context_.get(), format, &size));
        return size;
    }

    // The whole picture into out, or with SPNG_DECODE_PROGRESSIVE (and no
    // out) the start of a decoding row by row.
    void decode(void* out, std::size_t size, int format, int flags = 0)
    {
        check(libspng().spng_decode_image(context_.get(), out, size, format, flags));
    }

    // The next row of a progressive decoding; false when it was the last.
    // An interlaced picture's rows come pass by pass, each pass's pixels
    // put in their places in out and the others left as they are.
    bool decode_row(void* out, std::size_t size)
    {
        const int status = libspng().spng_decode_row(context_.get(), out, size);
        if (status == SPNG_EOI)  // the last row
            return false;
        check(status);
        return true;
    }

    // Which row the next decode_row gives: its pass (0 to 6 for an
    // interlaced picture) and its row in the whole picture; nothing when
    // the picture is done (libspng may say so only here, after the last
    // row of a pass that ends it).
    std::optional<spng_row_info> next_row_info()
    {
        spng_row_info info{};
        const int status = libspng().spng_get_row_info(context_.get(), &info);
        if (status == SPNG_EOI)
            return std::nullopt;
        check(status);
        return info;
    }

    spng_plte palette()
    {
        spng_plte palette{};
        check(libspng().spng_get_plte(context_.get(), &palette));
        return palette;
    }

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
        throw EUnsuitablePicture(std::string("PNG image is not valid (") + libspng().spng_strerror(status) + ")");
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

} // namespace picture::png_reading
