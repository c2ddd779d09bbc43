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
    // Running out of memory says nothing about the picture, so it leaves as bad_alloc before
    // not_valid, whose argument this is, can be called.
    case VP8_STATUS_OUT_OF_MEMORY: throw std::bad_alloc();
    case VP8_STATUS_BITSTREAM_ERROR: return "bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported feature";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "the file ends in its WebP data";
    default: return "it does not decode";
    }
}

[[noreturn]] void not_valid(std::string_view why)
{
    throw EUnsuitablePicture("WebP image is not valid (" + std::string(why) + ")");
}

// The file's bytes and what its header says of them; both decoding paths take their sizes from
// features.
struct WebpFile {
    WholePicture whole;
    WebPBitstreamFeatures features{};
};

WebpFile open_webp(Input& input)
{
    WebpFile file;
    // The lambda is called with the bytes read so far and fills file.features as a side effect.
    // Too few bytes ask for more as long as the input may have them; with the whole file there,
    // the same status is an error.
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

struct AnimDecoderDeleter {
    // unique_ptr does not call this for a null pointer, so a decoder that could not be made needs
    // no case of its own.
    void operator()(WebPAnimDecoder* decoder) const { webp().decoder_delete(decoder); }
};

// An animation's first frame, composed on its canvas, as BGRA bytes (the
// raster's own order): copied into `out`, which holds the canvas. Adds a
// note when there are more frames.
void first_frame(const WebpFile& file, std::uint8_t* out, std::vector<std::string>& notes)
{
    WebPAnimDecoderOptions options;
    const WebpDecoder& demux = webp();
    if (!demux.options_init(&options, WEBP_DEMUX_ABI_VERSION))
        not_valid("libwebpdemux of another version");
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    // Only refers to the file's bytes, which the decoder goes on reading: `file` has to outlive
    // it.
    const WebPData data{file.whole.bytes.data(), file.whole.bytes.size()};
    const std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(demux.decoder_new(&data, &options, WEBP_DEMUX_ABI_VERSION));
    WebPAnimInfo info{};
    if (!decoder || !demux.get_info(decoder.get(), &info))
        not_valid("its animation does not decode");
    // `out` was sized from the header's features, while the copy below takes its length from the
    // canvas; the two must agree or the copy would run past the buffer.
    if (int(info.canvas_width) != file.features.width || int(info.canvas_height) != file.features.height)
        not_valid("its canvas is not the size its header says");
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    if (!demux.get_next(decoder.get(), &frame, &timestamp))
        not_valid("its first frame does not decode");
    // The frame's memory belongs to the decoder and goes with it on return, hence the copy. Four
    // bytes a pixel without gaps: a 10 x 5 canvas is 200 bytes.
    std::memcpy(out, frame, std::size_t(info.canvas_width) * info.canvas_height * 4);
    if (info.frame_count > 1)
        notes.push_back("an animated WebP of " + std::to_string(info.frame_count) + " frames: the first is read");
}

// The picture decoded as BGRA, which is a raster's bytes.
void decode_bgra(const WebpFile& file, Raster& picture, std::vector<std::string>& notes)
{
    auto* out = reinterpret_cast<std::uint8_t*>(picture.data());
    const std::size_t size = picture.pixel_count() * 4;
    // Bytes in the order B, G, R, A are the word 0xAARRGGBB on a little-endian machine. The stride
    // is exactly one row, so the rows fill `size` without gaps.
    if (file.features.has_animation)
        first_frame(file, out, notes);
    else if (webp().decode_bgra_into(file.whole.bytes.data(), file.whole.bytes.size(), out, size, picture.width() * 4) == nullptr)
        not_valid("its data does not decode");
}

// The decoded samples handed out as levels row by row: RGB, or BGRA for a
// picture that has alpha or frames (where the alpha is dropped).
class WebpLumaRows : public LumaRows {
public:
    // Everything is decoded here and nothing of `file` is kept, so the caller may drop it
    // afterwards. channels_ is 4 for an animation, whose frames come as BGRA, and 3 for any other
    // picture.
    WebpLumaRows(const WebpFile& file, std::vector<std::string>& notes)
        : width_(file.features.width), height_(file.features.height),
          channels_(file.features.has_animation ? 4 : 3)
    {
        const std::size_t size = std::size_t(width_) * std::size_t(height_) * channels_;
        samples_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        if (file.features.has_animation)
            first_frame(file, samples_.get(), notes);
        else if (webp().decode_rgb_into(file.whole.bytes.data(), file.whole.bytes.size(), samples_.get(), size, width_ * 3) == nullptr)
            not_valid("its data does not decode");
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void read(std::span<std::uint32_t> row) override
    {
        // Each call takes the next row, so there may be at most height_ calls, with a row no
        // longer than width_. With RGB and a width of 5, the third row starts at byte 2 * 5 * 3 =
        // 30.
        const std::uint8_t* stored = samples_.get() + std::size_t(next_++) * std::size_t(width_) * channels_;
        // RGB, or blue, green, red and alpha.
        const std::size_t red = channels_ == 4 ? 2 : 0;
        const std::size_t blue = channels_ == 4 ? 0 : 2;
        for (std::size_t x = 0; x < row.size(); ++x) {
            const std::uint8_t* sample = stored + channels_ * x;
            // Times 257 repeats the byte in both halves of 16 bits: 0x80 becomes 0x8080, and 255
            // becomes 65535, the full range.
            row[x] = luma(sample[red] * 257u, sample[1] * 257u, sample[blue] * 257u);
        }
    }

private:
    int width_;
    int height_;
    std::size_t channels_;
    std::unique_ptr<std::uint8_t[]> samples_;
    int next_ = 0;
};

} // namespace

bool has_webp_signature(std::span<const std::uint8_t> start)
{
    // The length is tested first, so short input is never read past its end. Bytes 4 to 7, the
    // RIFF size, are not looked at.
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
        // Sets the alpha byte and leaves the colour alone: 0x80102030 becomes 0xFF102030.
        std::for_each(pixels, pixels + picture.pixel_count(), [](std::uint32_t& pixel) { pixel |= 0xFF000000u; });
    }
    return picture;
}

std::unique_ptr<LumaRows> webp_luma_rows(Input& input, std::vector<std::string>& notes)
{
    const WebpFile file = open_webp(input);
    // Tested before the rows are made, since their constructor turns both sides into size_t, where
    // a negative one would become huge.
    if (file.features.width <= 0 || file.features.height <= 0)
        not_valid("no pixels");
    return std::make_unique<WebpLumaRows>(file, notes);
}

} // namespace picture
