#include "encoded_pictures.h"

#include "picture/webp_writer.h"

#include <turbojpeg.h>
#include <webp/encode.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace testing_support {
namespace {

Bytes compressed(const std::uint8_t* pixels, int width, int height, int pixel_format, int subsampling, int quality,
                 int flags)
{
    const std::unique_ptr<void, decltype(&tjDestroy)> handle(tjInitCompress(), &tjDestroy);
    if (!handle)
        throw std::runtime_error("tjInitCompress failed");
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle.get(), pixels, width, 0, height, pixel_format, &out, &size, subsampling, quality, flags) != 0)
        throw std::runtime_error(std::string("tjCompress2: ") + tjGetErrorStr2(handle.get()));
    Bytes bytes(out, out + size);
    tjFree(out);
    return bytes;
}

Bytes encoded_webp(const picture::Raster& picture, bool lossless, int quality)
{
    WebPConfig config;
    WebPPicture frame;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&frame))
        throw std::runtime_error("libwebp of another version");
    config.lossless = lossless ? 1 : 0;
    config.quality = float(quality);
    config.exact = 1;
    frame.use_argb = 1;
    frame.width = picture.width();
    frame.height = picture.height();
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    frame.writer = WebPMemoryWrite;
    frame.custom_ptr = &writer;
    // A raster's pixels are 0xAARRGGBB words, as libwebp's ARGB picture.
    const bool imported = WebPPictureImportBGRA(&frame, reinterpret_cast<const std::uint8_t*>(picture.data()), picture.width() * 4) != 0;
    const bool encoded = imported && WebPEncode(&config, &frame) != 0;
    WebPPictureFree(&frame);
    Bytes bytes(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    if (!encoded)
        throw std::runtime_error("WebPEncode failed");
    return bytes;
}

// A little TIFF structure as EXIF data holds it: its header and a first
// directory of one entry, Orientation (274), a short.
Bytes exif_tiff(int orientation, bool big_endian)
{
    const auto number = [&](Bytes& out, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (big_endian ? size - 1 - i : i);
            out.push_back(std::uint8_t(value >> shift));
        }
    };
    Bytes tiff;
    tiff.push_back(big_endian ? 'M' : 'I');
    tiff.push_back(big_endian ? 'M' : 'I');
    number(tiff, 42, 2);
    number(tiff, 8, 4);  // the directory right after the header
    number(tiff, 1, 2);  // one entry
    number(tiff, 274, 2);
    number(tiff, 3, 2);  // a short
    number(tiff, 1, 4);  // one of it
    number(tiff, std::uint32_t(orientation), 2);
    number(tiff, 0, 2);  // the rest of the value's four bytes
    number(tiff, 0, 4);  // no next directory
    return tiff;
}

void little_endian(Bytes& out, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

} // namespace

Bytes with_exif_orientation(const Bytes& jpeg, int orientation, bool big_endian)
{
    const Bytes tiff = exif_tiff(orientation, big_endian);
    Bytes segment{0xFF, 0xE1};
    const std::size_t length = 2 + 6 + tiff.size();
    segment.push_back(std::uint8_t(length >> 8));
    segment.push_back(std::uint8_t(length));
    for (const char c : {'E', 'x', 'i', 'f', '\0', '\0'})
        segment.push_back(std::uint8_t(c));
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    Bytes out(jpeg.begin(), jpeg.begin() + 2);  // the start of image
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

Bytes webp_with_exif_orientation(const Bytes& webp, int width, int height, int orientation)
{
    constexpr std::uint8_t exif_flag = 0x08;
    Bytes chunks;
    for (const char c : {'V', 'P', '8', 'X'})
        chunks.push_back(std::uint8_t(c));
    little_endian(chunks, 10, 4);
    chunks.push_back(exif_flag);
    little_endian(chunks, 0, 3);
    little_endian(chunks, std::uint32_t(width - 1), 3);
    little_endian(chunks, std::uint32_t(height - 1), 3);
    chunks.insert(chunks.end(), webp.begin() + 12, webp.end());  // the picture's own chunk
    const Bytes tiff = exif_tiff(orientation, false);
    for (const char c : {'E', 'X', 'I', 'F'})
        chunks.push_back(std::uint8_t(c));
    little_endian(chunks, std::uint32_t(tiff.size()), 4);
    chunks.insert(chunks.end(), tiff.begin(), tiff.end());
    if (tiff.size() % 2 != 0)
        chunks.push_back(0);
    Bytes out{'R', 'I', 'F', 'F'};
    little_endian(out, std::uint32_t(4 + chunks.size()), 4);
    for (const char c : {'W', 'E', 'B', 'P'})
        out.push_back(std::uint8_t(c));
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

Bytes jpeg_of(const picture::Raster& picture, JpegKind kind, int quality)
{
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(picture.data());
    switch (kind) {
    case JpegKind::colour: return compressed(pixels, picture.width(), picture.height(), TJPF_BGRX, TJSAMP_444, quality, 0);
    case JpegKind::colour_420: return compressed(pixels, picture.width(), picture.height(), TJPF_BGRX, TJSAMP_420, quality, 0);
    case JpegKind::progressive:
        return compressed(pixels, picture.width(), picture.height(), TJPF_BGRX, TJSAMP_444, quality, TJFLAG_PROGRESSIVE);
    case JpegKind::cmyk: {
        // C, M, Y and K from the colour as print would have them, roughly.
        std::vector<std::uint8_t> cmyk;
        for (std::size_t i = 0; i < picture.pixel_count(); ++i) {
            const std::uint32_t p = picture.data()[i];
            cmyk.insert(cmyk.end(), {std::uint8_t(255 - (p >> 16 & 0xFF)), std::uint8_t(255 - (p >> 8 & 0xFF)),
                                     std::uint8_t(255 - (p & 0xFF)), 0});
        }
        return compressed(cmyk.data(), picture.width(), picture.height(), TJPF_CMYK, TJSAMP_444, quality, 0);
    }
    }
    throw std::logic_error("unknown JPEG kind");
}

Bytes gray_jpeg(const GrayMap& map, int quality)
{
    return compressed(map.levels.data(), map.width, map.height, TJPF_GRAY, TJSAMP_GRAY, quality, 0);
}

Bytes lossless_webp(const picture::Raster& picture)
{
    return encoded_webp(picture, true, 100);
}

Bytes lossy_webp(const picture::Raster& picture, int quality)
{
    return encoded_webp(picture, false, quality);
}

Bytes webp_with_alpha(int width, int height, const std::vector<std::uint32_t>& argb)
{
    picture::Raster picture = picture::Raster::unset(width, height);
    std::copy(argb.begin(), argb.end(), picture.data());
    return encoded_webp(picture, true, 100);
}

Bytes animated_webp(const std::vector<picture::Raster>& frames)
{
    picture::MemorySink sink;
    const auto writer = picture::make_webp_writer(sink, frames.front().width(), frames.front().height(), {10, 0});
    for (const picture::Raster& frame : frames)
        writer->add_frame(frame);
    writer->finish();
    return sink.take();
}

namespace {

void append_u24(Bytes& bytes, std::uint32_t value)
{
    for (int k = 0; k < 3; ++k)
        bytes.push_back(std::uint8_t(value >> (8 * k)));
}

void append_chunk(Bytes& bytes, const char* name, const Bytes& payload)
{
    bytes.insert(bytes.end(), name, name + 4);
    append_u24(bytes, std::uint32_t(payload.size()));
    bytes.push_back(std::uint8_t(payload.size() >> 24));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    if (payload.size() % 2 != 0)
        bytes.push_back(0);
}

} // namespace

Bytes webp_frames_on_a_canvas(int width, int height, const std::vector<PlacedFrame>& frames)
{
    constexpr std::uint8_t animation_flag = 0x02;
    constexpr std::uint8_t no_blending = 0x02;
    Bytes chunks;
    Bytes header{animation_flag, 0, 0, 0};
    append_u24(header, std::uint32_t(width - 1));
    append_u24(header, std::uint32_t(height - 1));
    append_chunk(chunks, "VP8X", header);
    append_chunk(chunks, "ANIM", Bytes{0, 0, 0, 0, 0, 0});  // a transparent background, played for ever
    for (const PlacedFrame& frame : frames) {
        Bytes payload;
        append_u24(payload, std::uint32_t(frame.left / 2));
        append_u24(payload, std::uint32_t(frame.top / 2));
        append_u24(payload, std::uint32_t(frame.picture.width() - 1));
        append_u24(payload, std::uint32_t(frame.picture.height() - 1));
        append_u24(payload, 100);
        payload.push_back(no_blending);
        // A still lossless WebP's chunks after its RIFF header.
        const Bytes still = lossless_webp(frame.picture);
        payload.insert(payload.end(), still.begin() + 12, still.end());
        append_chunk(chunks, "ANMF", payload);
    }
    Bytes file{'R', 'I', 'F', 'F'};
    const auto size = std::uint32_t(chunks.size() + 4);
    for (int k = 0; k < 4; ++k)
        file.push_back(std::uint8_t(size >> (8 * k)));
    file.insert(file.end(), {'W', 'E', 'B', 'P'});
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

picture::Raster gray_picture(const GrayMap& map)
{
    picture::Raster picture = picture::Raster::unset(map.width, map.height);
    for (std::size_t i = 0; i < picture.pixel_count(); ++i) {
        const std::uint32_t v = map.levels[i];
        picture.data()[i] = 0xFF000000u | v << 16 | v << 8 | v;
    }
    return picture;
}

} // namespace testing_support
