#include "picture/webp_writer.h"

#include "picture/changed_rectangle.h"
#include "picture/reader_library.h"

#include <webp/encode.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>

namespace picture {
namespace {

// libwebp's encoder, from the library loaded on the first WebP animation.
struct WebpEncoder {
    ReaderLibrary& library;
#include "picture/libraries/webp_encoder.def"
};

const WebpEncoder& encoder()
{
    static ReaderLibrary library("WebP", "libkovrel-webp_encoder.so", KOVREL_WEBP_ENCODER_LIBRARY);
    static const WebpEncoder functions{library};
    return functions;
}

// The container's facts: chunks of a four-letter tag, a 32-bit size and
// the payload, padded to an even length; numbers little-endian.
constexpr std::size_t riff_header_size = 12;  // "RIFF", the size of what follows, "WEBP"
constexpr std::size_t chunk_header_size = 8;
constexpr std::size_t frame_header_size = 16;  // of an ANMF chunk's payload, before the frame's chunks
constexpr std::uint32_t animation_flag = 0x02;
// Set for every animation of lossless frames, which may all have alpha.
constexpr std::uint32_t alpha_flag = 0x10;
constexpr std::uint32_t background = 0xFFFFFFFFu;  // opaque white, for players that clear to it
constexpr std::uint8_t no_blending = 0x02;        // in an ANMF chunk's flags; nothing disposed
constexpr int max_duration = (1 << 24) - 1;        // 24 bits of milliseconds
constexpr std::uint64_t max_riff_payload = 0xFFFFFFFFu - 1;

void put_le(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void put_chunk_header(std::vector<std::uint8_t>& out, const char (&tag)[5], std::uint32_t size)
{
    out.insert(out.end(), tag, tag + 4);
    put_le(out, size, 4);
}

// From this many pixels (a 64 MiB raster) on, a frame's memory counts more
// than its file's size and than encoding several frames at once.
constexpr std::int64_t large_frame_pixels = std::int64_t{1} << 24;

// The encoder's reasons for failing, by its error code.
const char* encoder_error(WebPEncodingError code)
{
    switch (code) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
        return "out of memory";
    case VP8_ENC_ERROR_BAD_DIMENSION:
        return "the picture's size is out of range";
    case VP8_ENC_ERROR_FILE_TOO_BIG:
        return "the picture is too large for a WebP";
    case VP8_ENC_ERROR_BAD_WRITE:
        return "its bytes could not be kept";
    default:
        return "the encoder failed";
    }
}

// The encoder's bytes straight into the frame's.
int keep_bytes(const std::uint8_t* data, std::size_t size, const WebPPicture* picture)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(picture->custom_ptr);
    try {
        bytes->insert(bytes->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

// Where two frames differ, from an even column and row (where a WebP frame
// can start); none when nowhere.
std::optional<Rectangle> changed_even_rectangle(const Raster& before, const Raster& after)
{
    std::optional<Rectangle> changed = changed_rectangle(before.data(), after.data(), after.width(), after.height());
    if (changed) {
        const int right = changed->left + changed->width;
        const int bottom = changed->top + changed->height;
        changed->left &= ~1;
        changed->top &= ~1;
        changed->width = right - changed->left;
        changed->height = bottom - changed->top;
    }
    return changed;
}

// Each frame is encoded as a still lossless picture of the rectangle that
// changed, on whichever thread encodes it, and put in its ANMF chunk after
// the ones before as it is appended. A rectangle is stored over the frame
// before as it is (no blending, nothing disposed): its pixels are the
// frame's own.
//
// The last frame stored is held back until the next one differs, since a
// frame equal to it lengthens it; the header (RIFF, VP8X, ANIM) goes out
// with the second frame stored, since a file of one frame is that frame's
// still picture alone. finish writes the last frame and the RIFF size.
class WebpWriter : public AnimationWriter {
public:
    WebpWriter(FileSink& out, int width, int height, AnimationTiming timing, WebpSettings settings);

    PreparedFrame prepare(std::size_t frame, Raster picture) const override;
    EncodedFrame encode(std::size_t frame, const PreparedFrame* before, const PreparedFrame& current) const override;
    void append(EncodedFrame frame) override;
    void finish() override;
    int frame_count() const override { return frame_count_; }

private:
    void write_header();
    void write_held();  // the held frame's ANMF chunk

    FileSink& out_;
    int width_;
    int height_;
    int duration_ = 0;  // of each frame, in milliseconds
    int loop_count_ = 0;
    WebPConfig config_;
    std::optional<EncodedFrame> held_;
    int held_duration_ = 0;
    bool header_written_ = false;
    std::vector<std::uint8_t> chunk_header_;  // reused for each frame
    int frame_count_ = 0;
    bool done_ = false;
    bool failed_ = false;  // the sink refused bytes: the file is not whole
    // Frames of many pixels are stored as they are, without the copy that
    // blending takes, and encoded one at a time: libwebp's own working
    // memory for a frame is about two rasters of it.
    bool large_ = false;
    mutable std::mutex one_large_frame_;
};

WebpWriter::WebpWriter(FileSink& out, int width, int height, AnimationTiming timing, WebpSettings settings)
    : out_(out), width_(width), height_(height)
{
    check_timing(timing);
    duration_ = frame_milliseconds(timing.fps);
    loop_count_ = timing.loop_count;
    large_ = std::int64_t{width} * height > large_frame_pixels;
    if (width < 1 || height < 1 || width > webp_max_side || height > webp_max_side)
        throw EAnimationError("a WebP picture is 1 to " + std::to_string(webp_max_side) + " pixels a side, not "
                              + std::to_string(width) + " x " + std::to_string(height));
    if (settings.effort < 0 || settings.effort > 9)
        throw EAnimationError("the WebP effort must be from 0 to 9, not " + std::to_string(settings.effort));

    // Lossless, with the exact colours kept, so that every frame decodes to
    // its pixels.
    if (!encoder().config_init(&config_, WEBP_PRESET_DEFAULT, 75.f, WEBP_ENCODER_ABI_VERSION)
        || !encoder().lossless_preset(&config_, settings.effort))
        throw EAnimationError("WebP encoder: the library does not match its headers");
    config_.exact = 1;
    if (!encoder().validate_config(&config_))
        throw EAnimationError("WebP encoder: the settings are not valid");
}

PreparedFrame WebpWriter::prepare(std::size_t frame, Raster picture) const
{
    if (picture.width() != width_ || picture.height() != height_)
        throw EAnimationError("frame " + std::to_string(frame + 1) + " is " + std::to_string(picture.width())
                              + " x " + std::to_string(picture.height()) + ", the animation "
                              + std::to_string(width_) + " x " + std::to_string(height_));
    return PreparedFrame{std::move(picture), {}};
}

EncodedFrame WebpWriter::encode(std::size_t frame, const PreparedFrame* before, const PreparedFrame& current) const
{
    const Raster& pixels = current.pixels;
    Rectangle rect{0, 0, width_, height_};
    if (before != nullptr) {
        const std::optional<Rectangle> changed = changed_even_rectangle(before->pixels, pixels);
        if (!changed)
            return EncodedFrame{{}, 0, 0, false, true};
        rect = *changed;
    }
    // Inside the rectangle, pixels left as the frame before had them become
    // transparent in a copy, blended over it: runs of one value, which the
    // encoder packs tightly (a third smaller files). The first frame and
    // large ones are stored as they are, from their own pixels: libwebp's
    // ARGB is 0xAARRGGBB in a 32-bit word, as a raster's pixels are, and
    // with exact colours the encoder leaves the pixels as they are. No
    // frame pixel is 0: they are all opaque.
    WebPPicture picture;
    if (!encoder().picture_init(&picture, WEBP_ENCODER_ABI_VERSION))
        throw EAnimationError("WebP encoder: the library does not match its headers");
    EncodedFrame encoded{{}, rect.left, rect.top, false};
    encoded.blend = before != nullptr && !large_;
    std::vector<std::uint32_t> changes;
    picture.use_argb = 1;
    picture.width = rect.width;
    picture.height = rect.height;
    if (encoded.blend) {
        changes.resize(std::size_t(rect.width) * std::size_t(rect.height));
        for (int y = 0; y < rect.height; ++y) {
            const std::uint32_t* was = before->pixels.row(rect.top + y) + rect.left;
            const std::uint32_t* is = pixels.row(rect.top + y) + rect.left;
            std::uint32_t* out = changes.data() + std::size_t(y) * std::size_t(rect.width);
            for (int x = 0; x < rect.width; ++x)
                out[x] = is[x] == was[x] ? 0u : is[x];
        }
        picture.argb = changes.data();
        picture.argb_stride = rect.width;
    } else {
        picture.argb = const_cast<std::uint32_t*>(pixels.row(rect.top) + rect.left);
        picture.argb_stride = width_;
    }
    picture.writer = keep_bytes;
    picture.custom_ptr = &encoded.bytes;
    std::unique_lock<std::mutex> alone(one_large_frame_, std::defer_lock);
    if (large_)
        alone.lock();
    const bool made = encoder().encode(&config_, &picture) != 0;
    const WebPEncodingError error = picture.error_code;
    encoder().picture_free(&picture);  // the encoder's own buffers; the pixels stay the frame's
    if (!made)
        throw EAnimationError("WebP encoder: frame " + std::to_string(frame + 1) + ": " + encoder_error(error));
    return encoded;
}

void WebpWriter::write_header()
{
    std::vector<std::uint8_t> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    put_le(header, 0, 4);  // the size, written by finish
    header.insert(header.end(), {'W', 'E', 'B', 'P'});
    put_chunk_header(header, "VP8X", 10);
    put_le(header, animation_flag | alpha_flag, 4);
    put_le(header, static_cast<std::uint32_t>(width_ - 1), 3);
    put_le(header, static_cast<std::uint32_t>(height_ - 1), 3);
    put_chunk_header(header, "ANIM", 6);
    put_le(header, background, 4);
    put_le(header, static_cast<std::uint32_t>(loop_count_), 2);
    out_.append(header);
    header_written_ = true;
}

// The ANMF chunk: the rectangle (offsets halved, sizes less one), the
// duration, the flags, then the still picture's chunks as the encoder made
// them (already padded), without its RIFF header.
void WebpWriter::write_held()
{
    const EncodedFrame& frame = *held_;
    if (frame.bytes.size() < riff_header_size + chunk_header_size)
        throw EAnimationError("WebP encoder: a frame's picture is cut short");
    const std::span<const std::uint8_t> chunks = std::span(frame.bytes).subspan(riff_header_size);
    // The rectangle's size, from the VP8L header after the chunk's: a
    // signature byte, then 14 bits of width less one and 14 of height less one.
    const std::uint8_t* vp8l = chunks.data() + chunk_header_size;
    if (std::memcmp(chunks.data(), "VP8L", 4) != 0 || chunks.size() < chunk_header_size + 5)
        throw EAnimationError("WebP encoder: a frame is not a lossless picture");
    const std::uint32_t bits = std::uint32_t(vp8l[1]) | std::uint32_t(vp8l[2]) << 8 | std::uint32_t(vp8l[3]) << 16
        | std::uint32_t(vp8l[4]) << 24;
    const std::uint32_t width_less_one = bits & 0x3FFF;
    const std::uint32_t height_less_one = (bits >> 14) & 0x3FFF;
    chunk_header_.clear();
    put_chunk_header(chunk_header_, "ANMF", static_cast<std::uint32_t>(frame_header_size + chunks.size()));
    put_le(chunk_header_, static_cast<std::uint32_t>(frame.left / 2), 3);
    put_le(chunk_header_, static_cast<std::uint32_t>(frame.top / 2), 3);
    put_le(chunk_header_, width_less_one, 3);
    put_le(chunk_header_, height_less_one, 3);
    put_le(chunk_header_, static_cast<std::uint32_t>(held_duration_), 3);
    chunk_header_.push_back(frame.blend ? 0 : no_blending);
    if (out_.size() + chunk_header_.size() + chunks.size() - chunk_header_size > max_riff_payload)
        throw EAnimationError("the WebP animation is too large for its file");
    out_.append(chunk_header_);
    out_.append(chunks);
}

void WebpWriter::append(EncodedFrame frame)
{
    if (done_ || failed_ || refused())
        throw EAnimationError("the WebP takes no more frames");
    try {
        // A frame equal to the one before lengthens it instead of being
        // stored again.
        if (frame.same_as_before && held_) {
            if (held_duration_ > max_duration - duration_)
                throw EAnimationError("a frame of the WebP animation shows too long");
            held_duration_ += duration_;
        } else {
            if (held_) {
                if (!header_written_)
                    write_header();
                write_held();
            }
            held_ = std::move(frame);
            held_duration_ = duration_;
        }
    } catch (...) {
        failed_ = true;
        throw;
    }
    ++frame_count_;
}

void WebpWriter::finish()
{
    if (done_ || failed_ || refused())
        throw EAnimationError("the WebP cannot be finished after an error or twice");
    if (frame_count_ == 0)
        throw EAnimationError("an animation needs one frame at least");
    done_ = true;
    if (!header_written_) {
        // One frame stored, which covers the canvas: the still picture as
        // it was encoded is the file.
        out_.append(held_->bytes);
        held_.reset();
        return;
    }
    write_held();
    held_.reset();
    std::vector<std::uint8_t> size;
    put_le(size, static_cast<std::uint32_t>(out_.size() - chunk_header_size), 4);
    out_.overwrite(4, size);
}

} // namespace

std::unique_ptr<AnimationWriter> make_webp_writer(FileSink& out, int width, int height, AnimationTiming timing,
                                                  WebpSettings settings)
{
    return std::make_unique<WebpWriter>(out, width, height, timing, settings);
}

} // namespace picture
