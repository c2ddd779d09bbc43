#include "picture/webp.h"

#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/reader_library.h"
#include "picture/whole_picture.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

namespace picture {
namespace {

// libwebp's decoder and libwebpdemux's, for animations, from the libraries
// loaded on the first WebP.
struct WebpDecoder {
    decltype(&WebPGetFeaturesInternal) get_features;
    decltype(&WebPDecodeBGRAInto) decode_bgra_into;
    decltype(&WebPDecodeRGBInto) decode_rgb_into;
    decltype(&WebPDemuxInternal) demux;
    decltype(&WebPDemuxGetI) demux_get;
    decltype(&WebPDemuxGetFrame) get_frame;
    decltype(&WebPDemuxReleaseIterator) release_iterator;
    decltype(&WebPDemuxDelete) demux_delete;
};

const WebpDecoder& webp()
{
    static ReaderLibrary library("WebP", "libkovrel-webp.so", KOVREL_WEBP_LIBRARY);
    static const WebpDecoder functions{
        library.function_as<std::remove_pointer_t<decltype(&WebPGetFeaturesInternal)>>("WebPGetFeaturesInternal"),
        library.function_as<std::remove_pointer_t<decltype(&WebPDecodeBGRAInto)>>("WebPDecodeBGRAInto"),
        library.function_as<std::remove_pointer_t<decltype(&WebPDecodeRGBInto)>>("WebPDecodeRGBInto"),
        library.function_as<std::remove_pointer_t<decltype(&WebPDemuxInternal)>>("WebPDemuxInternal"),
        library.function_as<std::remove_pointer_t<decltype(&WebPDemuxGetI)>>("WebPDemuxGetI"),
        library.function_as<std::remove_pointer_t<decltype(&WebPDemuxGetFrame)>>("WebPDemuxGetFrame"),
        library.function_as<std::remove_pointer_t<decltype(&WebPDemuxReleaseIterator)>>("WebPDemuxReleaseIterator"),
        library.function_as<std::remove_pointer_t<decltype(&WebPDemuxDelete)>>("WebPDemuxDelete"),
    };
    return functions;
}

// WebPBitstreamFeatures::format of a lossy picture.
constexpr int lossy_format = 1;

const char* status_text(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: throw std::bad_alloc();
    case VP8_STATUS_BITSTREAM_ERROR: return "its data does not decode";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "it uses a feature that is not read";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "the file ends in its WebP data";
    default: return "it does not decode";
    }
}

[[noreturn]] void not_valid(std::string_view why)
{
    throw EUnsuitablePicture("WebP image is not valid", std::string(why));
}

struct WebpFile {
    WholePicture whole;
    WebPBitstreamFeatures features{};
};

WebpFile open_webp(Input& input)
{
    WebpFile file;
    file.whole = read_whole_picture(input, "WebP", [&](std::span<const std::uint8_t> bytes, bool whole) -> std::optional<PictureSize> {
        const VP8StatusCode status = webp().get_features(bytes.data(), bytes.size(), &file.features, WEBP_DECODER_ABI_VERSION);
        if (status == VP8_STATUS_NOT_ENOUGH_DATA && !whole)
            return std::nullopt;
        if (status != VP8_STATUS_OK)
            not_valid(status_text(status));
        return PictureSize{file.features.width, file.features.height};
    });
    return file;
}

struct DemuxDeleter {
    void operator()(WebPDemuxer* demuxer) const { webp().demux_delete(demuxer); }
};

// An animation's first frame: where it lies on the canvas, and its own
// data within the file's. The first frame is drawn on a canvas of
// transparent black, with nothing to blend with, as every player shows it;
// so it is decoded alone, without the two canvases of its own size that
// libwebp's animation decoder keeps for the frames after it.
struct FirstFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> bytes;
};

FirstFrame first_frame(const WebpFile& file, std::vector<std::string>& notes)
{
    const WebpDecoder& library = webp();
    const WebPData data{file.whole.bytes.data(), file.whole.bytes.size()};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demuxer(library.demux(&data, 0, nullptr, WEBP_DEMUX_ABI_VERSION));
    if (!demuxer)
        not_valid("its animation does not decode");
    if (int(library.demux_get(demuxer.get(), WEBP_FF_CANVAS_WIDTH)) != file.features.width
        || int(library.demux_get(demuxer.get(), WEBP_FF_CANVAS_HEIGHT)) != file.features.height)
        not_valid("its canvas is not the size its header says");
    WebPIterator frame{};
    if (!library.get_frame(demuxer.get(), 1, &frame))
        not_valid("its first frame does not decode");
    const FirstFrame first{frame.x_offset, frame.y_offset, frame.width, frame.height,
                           {frame.fragment.bytes, frame.fragment.size}};
    library.release_iterator(&frame);
    WebPBitstreamFeatures features{};
    if (webp().get_features(first.bytes.data(), first.bytes.size(), &features, WEBP_DECODER_ABI_VERSION) != VP8_STATUS_OK
        || features.width != first.width || features.height != first.height || first.left < 0 || first.top < 0
        || first.left + first.width > file.features.width || first.top + first.height > file.features.height)
        not_valid("its first frame does not decode");
    const std::uint32_t frames = library.demux_get(demuxer.get(), WEBP_FF_FRAME_COUNT);
    if (frames > 1)
        notes.push_back("an animated WebP of " + std::to_string(frames) + " frames: the first is read");
    return first;
}

// The first frame's pixels as BGRA into `out`, rows `stride` bytes apart.
void decode_frame(const FirstFrame& frame, std::uint8_t* out, std::size_t size, int stride)
{
    if (webp().decode_bgra_into(frame.bytes.data(), frame.bytes.size(), out, size, stride) == nullptr)
        not_valid("its first frame does not decode");
}

// The picture decoded as BGRA, which is a raster's bytes.
void decode_bgra(const WebpFile& file, Raster& picture, std::vector<std::string>& notes)
{
    auto* out = reinterpret_cast<std::uint8_t*>(picture.data());
    const std::size_t size = picture.pixel_count() * 4;
    if (file.features.has_animation) {
        const FirstFrame frame = first_frame(file, notes);
        picture.fill(0);
        const std::size_t at = (std::size_t(frame.top) * std::size_t(picture.width()) + std::size_t(frame.left)) * 4;
        decode_frame(frame, out + at, size - at, picture.width() * 4);
    } else if (webp().decode_bgra_into(file.whole.bytes.data(), file.whole.bytes.size(), out, size, picture.width() * 4) == nullptr) {
        not_valid("its data does not decode");
    }
}

// The decoded samples handed out as levels row by row: RGB, or for an
// animation the first frame's BGRA (its alpha dropped), the canvas black
// around it.
class WebpLumaRows : public LumaRows {
public:
    WebpLumaRows(const WebpFile& file, std::vector<std::string>& notes)
        : width_(file.features.width), height_(file.features.height), frame_{0, 0, width_, height_, {}},
          channels_(file.features.has_animation ? 4 : 3)
    {
        if (file.features.has_animation)
            frame_ = first_frame(file, notes);
        const std::size_t size = std::size_t(frame_.width) * std::size_t(frame_.height) * channels_;
        samples_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        if (file.features.has_animation)
            decode_frame(frame_, samples_.get(), size, frame_.width * 4);
        else if (webp().decode_rgb_into(file.whole.bytes.data(), file.whole.bytes.size(), samples_.get(), size, width_ * 3) == nullptr)
            not_valid("its data does not decode");
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void read(std::span<std::uint32_t> row) override
    {
        const int y = next_++ - frame_.top;
        std::fill(row.begin(), row.end(), 0);
        if (y < 0 || y >= frame_.height)
            return;
        const std::uint8_t* stored = samples_.get() + std::size_t(y) * std::size_t(frame_.width) * channels_;
        // RGB, or blue, green, red and alpha.
        const std::size_t red = channels_ == 4 ? 2 : 0;
        const std::size_t blue = channels_ == 4 ? 0 : 2;
        for (std::size_t x = 0; x < std::size_t(frame_.width); ++x) {
            const std::uint8_t* sample = stored + channels_ * x;
            row[std::size_t(frame_.left) + x] = luma8(sample[red], sample[1], sample[blue]);
        }
    }

private:
    int width_;
    int height_;
    FirstFrame frame_;
    std::size_t channels_;
    std::unique_ptr<std::uint8_t[]> samples_;
    int next_ = 0;
};

} // namespace

bool has_webp_signature(std::span<const std::uint8_t> start)
{
    return start.size() >= 12 && std::memcmp(start.data(), "RIFF", 4) == 0 && std::memcmp(start.data() + 8, "WEBP", 4) == 0;
}

Raster read_webp(Input& input, std::vector<std::string>& notes)
{
    const WebpFile file = open_webp(input);
    Raster picture = Raster::unset(file.features.width, file.features.height);
    if (picture.empty())
        not_valid("no pixels");
    decode_bgra(file, picture, notes);
    // Alpha dropped: every pixel opaque, its colour as stored. Only a lossy
    // picture without an alpha chunk comes out opaque already (libwebp counts
    // the chunk as alpha whatever the header's flag); a lossless picture's
    // alpha comes from its data, of which its header's flag is only a hint.
    const bool opaque = file.features.format == lossy_format && !file.features.has_alpha && !file.features.has_animation;
    if (!opaque) {
        std::uint32_t* pixels = picture.data();
        std::for_each(pixels, pixels + picture.pixel_count(), [](std::uint32_t& pixel) { pixel |= 0xFF000000u; });
    }
    return picture;
}

std::unique_ptr<LumaRows> webp_luma_rows(Input& input, std::vector<std::string>& notes)
{
    const WebpFile file = open_webp(input);
    if (file.features.width <= 0 || file.features.height <= 0)
        not_valid("no pixels");
    return std::make_unique<WebpLumaRows>(file, notes);
}

} // namespace picture
