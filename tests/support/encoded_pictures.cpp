/*
 * Turns rasters, level maps and pixel lists in memory into complete JPEG and WebP files, also in
 * memory. The JPEG functions differ in pixel layout, chroma subsampling and flags and meet in one
 * TurboJPEG call. The still WebP functions meet in one libwebp call, told apart by the lossless
 * flag and the quality, while the animated one goes through picture::make_webp_writer. An encoder
 * that fails in either shared helper ends in std::runtime_error.
 */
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
    // A null buffer makes tjCompress2 allocate one itself, so it has to be given back with tjFree
    // once its bytes are copied.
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
    // Without exact, libwebp may change the colour under fully transparent pixels to compress
    // better, and webp_with_alpha could not keep it.
    config.exact = 1;
    // Set before the import, so that the pixels stay ARGB; converted to YUV they would lose colour
    // even in a lossless file.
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
    // The encoded bytes are in the writer, so the picture can go now. Both are released before the
    // throw, and a failure leaks neither.
    WebPPictureFree(&frame);
    Bytes bytes(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    if (!encoded)
        throw std::runtime_error("WebPEncode failed");
    return bytes;
}

} // namespace

Bytes jpeg_of(const picture::Raster& picture, JpegKind kind, int quality)
{
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(picture.data());
    switch (kind) {
    // On a little-endian machine a 0xAARRGGBB word lies in memory as B, G, R, A; the X in the
    // format makes TurboJPEG skip the alpha byte.
    case JpegKind::colour: return compressed(pixels, picture.width(), picture.height(), TJPF_BGRX, TJSAMP_444, quality, 0);
    case JpegKind::colour_420: return compressed(pixels, picture.width(), picture.height(), TJPF_BGRX, TJSAMP_420, quality, 0);
    case JpegKind::progressive:
        return compressed(pixels, picture.width(), picture.height(), TJPF_BGRX, TJSAMP_444, quality, TJFLAG_PROGRESSIVE);
    case JpegKind::cmyk: {
        // C, M, Y and K from the colour as print would have them, roughly.
        std::vector<std::uint8_t> cmyk;
        for (std::size_t i = 0; i < picture.pixel_count(); ++i) {
            const std::uint32_t p = picture.data()[i];
            // For 0xFF204060 this gives C 223, M 191, Y 159 and K 0: the complement of each
            // channel, with no black taken out.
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
    // For lossless files libwebp reads the quality as effort: 100 costs time, not colours.
    return encoded_webp(picture, true, 100);
}

Bytes lossy_webp(const picture::Raster& picture, int quality)
{
    return encoded_webp(picture, false, quality);
}

Bytes webp_with_alpha(int width, int height, const std::vector<std::uint32_t>& argb)
{
    picture::Raster picture = picture::Raster::unset(width, height);
    // The copy is bounded by the list alone, so argb must hold no more than width * height words.
    std::copy(argb.begin(), argb.end(), picture.data());
    return encoded_webp(picture, true, 100);
}

Bytes animated_webp(const std::vector<picture::Raster>& frames)
{
    picture::MemorySink sink;
    // The canvas takes the first frame's size, so there must be at least one frame.
    const auto writer = picture::make_webp_writer(sink, frames.front().width(), frames.front().height(), {10, 0});
    for (const picture::Raster& frame : frames)
        writer->add_frame(frame);
    writer->finish();
    return sink.take();
}

picture::Raster gray_picture(const GrayMap& map)
{
    picture::Raster picture = picture::Raster::unset(map.width, map.height);
    for (std::size_t i = 0; i < picture.pixel_count(); ++i) {
        // Level 0x80 becomes 0xFF808080, opaque and equal in all three channels.
        const std::uint32_t v = map.levels[i];
        picture.data()[i] = 0xFF000000u | v << 16 | v << 8 | v;
    }
    return picture;
}

} // namespace testing_support
