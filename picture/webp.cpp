#include "picture/webp.h"

#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/exif.h"
#include "picture/orientation.h"
#include "picture/picture_size.h"
#include "picture/reader_library.h"
#include "picture/whole_picture.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace picture {
namespace {

// libwebp's decoder and libwebpdemux's, for animations, from the libraries
// loaded on the first WebP.
struct WebpDecoder {
    ReaderLibrary& library;
#include "picture/libraries/webp.def"
};

const WebpDecoder& webp()
{
    static ReaderLibrary library("WebP", "libkovrel-webp.so", KOVREL_WEBP_LIBRARY);
    static const WebpDecoder functions{library};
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

// The RIFF container's facts that its chunks are found by.
constexpr std::size_t riff_header_size = 12;  // "RIFF", the size, "WEBP"
constexpr std::size_t chunk_header_size = 8;  // its name and its payload's size
constexpr std::string_view exif_chunk = "EXIF";
// Some writers put APP1's name in front of the EXIF data, as in a JPEG.
constexpr std::string_view exif_name("Exif\0\0", 6);

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view start)
{
    return bytes.size() >= start.size()
        && std::equal(start.begin(), start.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The EXIF Orientation of the file's EXIF chunk; 1 when it has none. Each
// chunk's size is checked against the bytes there are.
Orientation webp_orientation(std::span<const std::uint8_t> bytes)
{
    std::size_t at = riff_header_size;
    while (at <= bytes.size() && bytes.size() - at >= chunk_header_size) {
        const std::size_t size = std::size_t{bytes[at + 4]} | std::size_t{bytes[at + 5]} << 8
            | std::size_t{bytes[at + 6]} << 16 | std::size_t{bytes[at + 7]} << 24;
        if (bytes.size() - at - chunk_header_size < size)
            break;
        std::span<const std::uint8_t> payload = bytes.subspan(at + chunk_header_size, size);
        if (starts_with(bytes.subspan(at), exif_chunk)) {
            if (starts_with(payload, exif_name))
                payload = payload.subspan(exif_name.size());
            return exif_orientation(payload);
        }
        at += chunk_header_size + size + (size & 1);  // payloads are padded to an even size
    }
    return Orientation::top_left;
}

struct WebpFile {
    WholePicture whole;
    WebPBitstreamFeatures features{};
    Orientation orientation = Orientation::top_left;
};

// `pixel_limit`: the most pixels its header may say.
WebpFile open_webp(Input& input, std::int64_t pixel_limit = max_pixels)
{
    WebpFile file;
    file.whole = read_whole_picture(input, "WebP", [&](std::span<const std::uint8_t> bytes, bool whole) -> std::optional<PictureSize> {
        const VP8StatusCode status = webp().get_features(bytes.data(), bytes.size(), &file.features, WEBP_DECODER_ABI_VERSION);
        if (status == VP8_STATUS_NOT_ENOUGH_DATA && !whole)
            return std::nullopt;
        if (status != VP8_STATUS_OK)
            not_valid(status_text(status));
        // Beyond the pixels a picture decoded whole may have, only a lossy
        // still picture without alpha is decoded in memory that follows what
        // is decoded: libwebp holds a lossless picture whole, four bytes a
        // pixel, and an alpha plane whole, whatever the scale.
        const bool follows_output = file.features.format == lossy_format && !file.features.has_alpha
            && !file.features.has_animation;
        if (pixel_limit > max_pixels && !follows_output)
            check_pixel_count("WebP", file.features.width, file.features.height);
        return PictureSize{file.features.width, file.features.height};
    }, pixel_limit);
    if (file.features.width <= 0 || file.features.height <= 0)
        not_valid("no pixels");
    file.orientation = webp_orientation(file.whole.bytes);
    return file;
}

// The reduction the picture is decoded at for a use that wants `wanted` of
// it: an animation's first frame is composed at its own size.
int reduction_of(const WebpFile& file, const WantedSize& wanted)
{
    return reduction_for_use("WebP", {file.features.width, file.features.height}, file.orientation,
                             file.features.has_animation ? WantedSize() : wanted);
}

// A still picture decoded through libwebp's scaling to 1 / reduction of
// each side, into `out` of `size` bytes, rows of `stride` bytes.
void decode_reduced(const WebpFile& file, int reduction, WEBP_CSP_MODE mode, std::uint8_t* out, std::size_t size, int stride)
{
    WebPDecoderConfig config;
    if (!webp().init_config(&config, WEBP_DECODER_ABI_VERSION))
        not_valid("libwebp of another version");
    const PictureSize scaled = reduced_size({file.features.width, file.features.height}, reduction);
    config.options.use_scaling = 1;
    config.options.scaled_width = scaled.width;
    config.options.scaled_height = scaled.height;
    config.output.colorspace = mode;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out;
    config.output.u.RGBA.stride = stride;
    config.output.u.RGBA.size = size;
    const VP8StatusCode status = webp().decode(file.whole.bytes.data(), file.whole.bytes.size(), &config);
    if (status != VP8_STATUS_OK)
        not_valid(status == VP8_STATUS_NOT_ENOUGH_DATA ? status_text(status) : "its data does not decode");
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

// The picture decoded as BGRA, which is a raster's bytes, at the reduction.
void decode_bgra(const WebpFile& file, int reduction, Raster& picture, std::vector<std::string>& notes)
{
    auto* out = reinterpret_cast<std::uint8_t*>(picture.data());
    const std::size_t size = picture.pixel_count() * 4;
    if (file.features.has_animation) {
        const FirstFrame frame = first_frame(file, notes);
        picture.fill(0);
        const std::size_t at = (std::size_t(frame.top) * std::size_t(picture.width()) + std::size_t(frame.left)) * 4;
        decode_frame(frame, out + at, size - at, picture.width() * 4);
    } else if (reduction > 1) {
        decode_reduced(file, reduction, MODE_BGRA, out, size, picture.width() * 4);
    } else if (webp().decode_bgra_into(file.whole.bytes.data(), file.whole.bytes.size(), out, size, picture.width() * 4) == nullptr) {
        not_valid("its data does not decode");
    }
}

// A still picture's decoded RGB handed out as levels row by row as the
// picture is shown.
class WebpLumaRows : public LumaRows {
public:
    WebpLumaRows(const WebpFile& file, int reduction)
        : stored_(reduced_size({file.features.width, file.features.height}, reduction)),
          orientation_(file.orientation), shown_(shown_size(orientation_, stored_.width, stored_.height))
    {
        const std::size_t size = std::size_t(stored_.width) * std::size_t(stored_.height) * channels;
        samples_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        const int stride = stored_.width * int(channels);
        if (reduction > 1)
            decode_reduced(file, reduction, MODE_RGB, samples_.get(), size, stride);
        else if (webp().decode_rgb_into(file.whole.bytes.data(), file.whole.bytes.size(), samples_.get(), size, stride) == nullptr)
            not_valid("its data does not decode");
    }
    int width() const override { return shown_.width; }
    int height() const override { return shown_.height; }
    void read(std::span<std::uint32_t> row) override
    {
        // Along the shown row's walk through the stored samples.
        const StoredWalk walk = stored_walk(orientation_, stored_.width, stored_.height, next_++);
        const std::uint8_t* first = samples_.get() + (walk.x0 + std::ptrdiff_t{walk.y0} * stored_.width) * channels;
        const std::ptrdiff_t step = (walk.dx + std::ptrdiff_t{walk.dy} * stored_.width) * channels;
        for (std::size_t x = 0; x < row.size(); ++x) {
            const std::uint8_t* sample = first + std::ptrdiff_t(x) * step;
            row[x] = luma8(sample[0], sample[1], sample[2]);
        }
    }

private:
    static constexpr std::ptrdiff_t channels = 3;  // red, green, blue
    PictureSize stored_;
    Orientation orientation_;
    ShownSize shown_;
    std::unique_ptr<std::uint8_t[]> samples_;
    int next_ = 0;
};

// An animation's first frame, its BGRA (the alpha dropped) handed out as
// levels row by row, the canvas black around it, as stored.
class FirstFrameRows : public LumaRows {
public:
    FirstFrameRows(const WebpFile& file, std::vector<std::string>& notes)
        : width_(file.features.width), height_(file.features.height), frame_(first_frame(file, notes))
    {
        const std::size_t size = std::size_t(frame_.width) * std::size_t(frame_.height) * 4;
        samples_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        decode_frame(frame_, samples_.get(), size, frame_.width * 4);
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void read(std::span<std::uint32_t> row) override
    {
        const int y = next_++ - frame_.top;
        std::fill(row.begin(), row.end(), 0);
        if (y < 0 || y >= frame_.height)
            return;
        const std::uint8_t* stored = samples_.get() + std::size_t(y) * std::size_t(frame_.width) * 4;
        for (std::size_t x = 0; x < std::size_t(frame_.width); ++x) {
            const std::uint8_t* sample = stored + 4 * x;  // blue, green, red and alpha
            row[std::size_t(frame_.left) + x] = luma8(sample[2], sample[1], sample[0]);
        }
    }

private:
    int width_;
    int height_;
    FirstFrame frame_;
    std::unique_ptr<std::uint8_t[]> samples_;
    int next_ = 0;
};

// The levels at the reduction, as the picture is shown.
std::unique_ptr<LumaRows> shown_rows(const WebpFile& file, int reduction, std::vector<std::string>& notes)
{
    if (file.features.has_animation)
        return oriented_rows(std::make_unique<FirstFrameRows>(file, notes), file.orientation);
    return std::make_unique<WebpLumaRows>(file, reduction);
}

// The picture as shown, opaque, decoded at the reduction.
Raster decoded_picture(const WebpFile& file, int reduction, std::vector<std::string>& notes)
{
    const PictureSize size = reduced_size({file.features.width, file.features.height}, reduction);
    Raster picture = Raster::unset(size.width, size.height);
    decode_bgra(file, reduction, picture, notes);
    // Alpha dropped: every pixel opaque, its colour as stored. Only a lossy
    // picture without an alpha chunk comes out opaque already (libwebp counts
    // the chunk as alpha whatever the header's flag); a lossless picture's
    // alpha comes from its data, of which its header's flag is only a hint.
    const bool opaque = file.features.format == lossy_format && !file.features.has_alpha && !file.features.has_animation;
    if (!opaque) {
        std::uint32_t* pixels = picture.data();
        std::for_each(pixels, pixels + picture.pixel_count(), [](std::uint32_t& pixel) { pixel |= 0xFF000000u; });
    }
    return oriented(std::move(picture), file.orientation);
}

} // namespace

bool has_webp_signature(std::span<const std::uint8_t> start)
{
    return start.size() >= 12 && std::memcmp(start.data(), "RIFF", 4) == 0 && std::memcmp(start.data() + 8, "WEBP", 4) == 0;
}

Raster read_webp(Input& input, std::vector<std::string>& notes)
{
    const WebpFile file = open_webp(input);
    return decoded_picture(file, 1, notes);
}

std::unique_ptr<LumaRows> webp_luma_rows(Input& input, std::vector<std::string>& notes)
{
    const WebpFile file = open_webp(input);
    return shown_rows(file, 1, notes);
}

Raster read_reduced_webp(Input& input, std::vector<std::string>& notes, const WantedSize& wanted)
{
    const WebpFile file = open_webp(input, max_reduced_pixels);
    return decoded_picture(file, reduction_of(file, wanted), notes);
}

std::unique_ptr<LumaRows> reduced_webp_luma_rows(Input& input, std::vector<std::string>& notes, const WantedSize& wanted)
{
    const WebpFile file = open_webp(input, max_reduced_pixels);
    return shown_rows(file, reduction_of(file, wanted), notes);
}

} // namespace picture
