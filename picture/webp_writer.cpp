#include "picture/webp_writer.h"

#include "picture/changed_rectangle.h"

#include <webp/encode.h>
#include <webp/mux.h>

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
// changed, on whichever thread encodes it, and the frames are put together
// with libwebp's mux at the end. A rectangle is stored over the frame
// before as it is (no blending, nothing disposed): its pixels are the
// frame's own.
class WebpWriter : public AnimationWriter {
public:
    WebpWriter(int width, int height, AnimationTiming timing, WebpSettings settings);

    PreparedFrame prepare(std::size_t frame, Raster picture) const override;
    EncodedFrame encode(std::size_t frame, const PreparedFrame* before, const PreparedFrame& current) const override;
    void append(EncodedFrame frame) override;
    std::vector<std::uint8_t> finish() override;
    int frame_count() const override { return frame_count_; }

private:
    struct Stored {
        EncodedFrame frame;
        int duration = 0;
    };

    int width_;
    int height_;
    int duration_ = 0;  // of each frame, in milliseconds
    int loop_count_ = 0;
    WebPConfig config_;
    std::vector<Stored> stored_;
    int frame_count_ = 0;
    bool done_ = false;
    // Frames of many pixels are stored as they are, without the copy that
    // blending takes, and encoded one at a time: libwebp's own working
    // memory for a frame is about two rasters of it.
    bool large_ = false;
    mutable std::mutex one_large_frame_;
};

WebpWriter::WebpWriter(int width, int height, AnimationTiming timing, WebpSettings settings)
    : width_(width), height_(height)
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
    if (!WebPConfigInit(&config_) || !WebPConfigLosslessPreset(&config_, settings.effort))
        throw EAnimationError("WebP encoder: the library does not match its headers");
    config_.exact = 1;
    if (!WebPValidateConfig(&config_))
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
    if (!WebPPictureInit(&picture))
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
    const bool made = WebPEncode(&config_, &picture) != 0;
    const WebPEncodingError error = picture.error_code;
    WebPPictureFree(&picture);  // the encoder's own buffers; the pixels stay the frame's
    if (!made)
        throw EAnimationError("WebP encoder: frame " + std::to_string(frame + 1) + ": " + encoder_error(error));
    return encoded;
}

void WebpWriter::append(EncodedFrame frame)
{
    if (done_ || refused())
        throw EAnimationError("the WebP takes no more frames");
    if (frame_count_ >= INT_MAX / duration_)
        throw EAnimationError("the WebP animation is too long");
    // A frame equal to the one before lengthens it instead of being
    // stored again.
    if (frame.same_as_before && !stored_.empty())
        stored_.back().duration += duration_;
    else
        stored_.push_back({std::move(frame), duration_});
    ++frame_count_;
}

std::vector<std::uint8_t> WebpWriter::finish()
{
    if (done_ || refused())
        throw EAnimationError("the WebP cannot be finished after an error or twice");
    if (frame_count_ == 0)
        throw EAnimationError("an animation needs one frame at least");
    done_ = true;
    const std::unique_ptr<WebPMux, void (*)(WebPMux*)> mux(WebPMuxNew(), WebPMuxDelete);
    if (!mux)
        throw EAnimationError("WebP encoder: out of memory");
    const auto check = [](WebPMuxError result, const char* what) {
        if (result == WEBP_MUX_MEMORY_ERROR)
            throw EAnimationError(std::string("WebP encoder: ") + what + ": out of memory");
        if (result != WEBP_MUX_OK)
            throw EAnimationError(std::string("WebP encoder: ") + what + ": error " + std::to_string(result));
    };
    check(WebPMuxSetCanvasSize(mux.get(), width_, height_), "the canvas");
    const WebPMuxAnimParams params{0xFFFFFFFFu, loop_count_};
    check(WebPMuxSetAnimationParams(mux.get(), &params), "the loop count");
    for (const Stored& stored : stored_) {
        WebPMuxFrameInfo info{};
        info.bitstream = {stored.frame.bytes.data(), stored.frame.bytes.size()};
        info.x_offset = stored.frame.left;
        info.y_offset = stored.frame.top;
        info.duration = stored.duration;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = stored.frame.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
        check(WebPMuxPushFrame(mux.get(), &info, 0), "a frame");  // the mux refers to the frame's bytes
    }
    WebPData data;
    WebPDataInit(&data);
    check(WebPMuxAssemble(mux.get(), &data), "assembling the file");
    stored_ = {};
    std::vector<std::uint8_t> bytes;
    try {
        bytes.assign(data.bytes, data.bytes + data.size);
    } catch (...) {
        WebPDataClear(&data);
        throw;
    }
    WebPDataClear(&data);
    return bytes;
}

} // namespace

std::unique_ptr<AnimationWriter> make_webp_writer(int width, int height, AnimationTiming timing,
                                                  WebpSettings settings)
{
    return std::make_unique<WebpWriter>(width, height, timing, settings);
}

} // namespace picture
