#include "picture/webp_writer.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <climits>
#include <string>

namespace picture {
namespace {

class WebpWriter : public AnimationWriter {
public:
    WebpWriter(int width, int height, AnimationTiming timing, WebpSettings settings);
    ~WebpWriter() override { WebPAnimEncoderDelete(encoder_); }
    WebpWriter(const WebpWriter&) = delete;
    WebpWriter& operator=(const WebpWriter&) = delete;

    void add_frame(Raster frame) override;
    std::vector<std::uint8_t> finish() override;
    int frame_count() const override { return frames_; }

private:
    [[noreturn]] void fail(const std::string& what);
    int next_timestamp() const;

    int width_;
    int height_;
    int duration_ = 0;  // of each frame, in milliseconds
    WebPConfig config_;
    WebPAnimEncoder* encoder_ = nullptr;
    bool done_ = false;
    int frames_ = 0;
};

WebpWriter::WebpWriter(int width, int height, AnimationTiming timing, WebpSettings settings)
    : width_(width), height_(height)
{
    check_timing(timing);
    duration_ = frame_milliseconds(timing.fps);
    if (width < 1 || height < 1 || width > webp_max_side || height > webp_max_side)
        throw EAnimationError("a WebP picture is 1 to " + std::to_string(webp_max_side) + " pixels a side, not "
                              + std::to_string(width) + " x " + std::to_string(height));
    if (settings.effort < 0 || settings.effort > 9)
        throw EAnimationError("the WebP effort must be from 0 to 9, not " + std::to_string(settings.effort));

    // Lossless and never mixed with lossy frames; the exact colours kept
    // even where a frame blends transparent pixels over the one before.
    // Key frames are left out (kmin 0): each frame is then stored as soon
    // as it is encoded, and a frame's rectangle can only be smaller.
    if (!WebPConfigInit(&config_) || !WebPConfigLosslessPreset(&config_, settings.effort))
        throw EAnimationError("WebP encoder: the library does not match its headers");
    config_.exact = 1;
    if (!WebPValidateConfig(&config_))
        throw EAnimationError("WebP encoder: the settings are not valid");
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        throw EAnimationError("WebP encoder: the library does not match its headers");
    options.anim_params.loop_count = timing.loop_count;
    options.anim_params.bgcolor = 0xFFFFFFFFu;
    options.minimize_size = 0;
    options.kmin = 0;
    options.kmax = 0;
    options.allow_mixed = 0;
    options.verbose = 0;
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    if (encoder_ == nullptr)
        throw EAnimationError("WebP encoder: out of memory");
}

void WebpWriter::fail(const std::string& what)
{
    done_ = true;
    const char* reason = WebPAnimEncoderGetError(encoder_);
    throw EAnimationError("WebP encoder: " + what
                          + (reason != nullptr && *reason != '\0' ? std::string(": ") + reason : std::string()));
}

int WebpWriter::next_timestamp() const
{
    if (frames_ > INT_MAX / duration_)
        throw EAnimationError("the WebP animation is too long");
    return frames_ * duration_;
}

void WebpWriter::add_frame(Raster frame)
{
    if (done_)
        throw EAnimationError("the WebP takes no more frames");
    if (frame.width() != width_ || frame.height() != height_) {
        done_ = true;
        throw EAnimationError("frame " + std::to_string(frames_ + 1) + " is " + std::to_string(frame.width())
                              + " x " + std::to_string(frame.height()) + ", the animation "
                              + std::to_string(width_) + " x " + std::to_string(height_));
    }
    // The frame's own pixels, not a copy: libwebp's ARGB is 0xAARRGGBB in a
    // 32-bit word, as a raster's pixels are. The encoder copies what it keeps.
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        fail("the library does not match its headers");
    picture.use_argb = 1;
    picture.width = width_;
    picture.height = height_;
    picture.argb = frame.data();
    picture.argb_stride = width_;
    const int timestamp = next_timestamp();
    const bool added = WebPAnimEncoderAdd(encoder_, &picture, timestamp, &config_) != 0;
    if (!added)
        fail("frame " + std::to_string(frames_ + 1));
    ++frames_;
}

std::vector<std::uint8_t> WebpWriter::finish()
{
    if (done_)
        throw EAnimationError("the WebP cannot be finished after an error or twice");
    if (frames_ == 0)
        throw EAnimationError("an animation needs one frame at least");
    done_ = true;
    // The end of the last frame, so that it shows as long as the others.
    if (!WebPAnimEncoderAdd(encoder_, nullptr, next_timestamp(), nullptr))
        fail("the last frame's end");
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder_, &data))
        fail("assembling the file");
    std::vector<std::uint8_t> bytes(data.bytes, data.bytes + data.size);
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
