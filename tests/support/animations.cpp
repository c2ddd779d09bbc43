/*
 * Decodes GIF and WebP bytes into whole-canvas frames that tests can compare pixel by pixel. For a
 * GIF the library gives only the raw frames, so the canvas is composed here: the frame before is
 * disposed of, the canvas is saved if the new frame will need it back, and then the new frame is
 * drawn. For a WebP libwebp composes the canvas and the code copies it out and turns end times
 * into durations. The route through ImageMagick goes by files in a temporary folder and reports
 * failure as an empty result, where the library decoders throw.
 */
#include "animations.h"

#include "pixels.h"
#include "temp_folder.h"

#include <gif_lib.h>
#include <webp/demux.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace testing_support {
namespace {

// A read position over bytes that belong to the caller, who must keep them alive while the GIF is
// open. The position never passes the end, so the subtraction in read_memory cannot wrap.
struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

// The callback giflib reads through. Near the end it gives fewer bytes than asked, and then 0,
// which giflib takes as a failed read; a truncated file thus ends in an error and not in a read
// past the span.
int read_memory(GifFileType* gif, GifByteType* to, int length)
{
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const std::size_t count = std::min(std::size_t(length), reader->bytes.size() - reader->position);
    std::memcpy(to, reader->bytes.data() + reader->position, count);
    reader->position += count;
    return static_cast<int>(count);
}

// Lets a unique_ptr close the GIF on every way out, exceptions included. DGifCloseFile wants a
// place for its error code, so it cannot be the deleter itself; the code is dropped, as a
// destructor has nobody to tell.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Red 0x12, green 0x34 and blue 0x56 give 0xFF123456, the word layout of a raster's pixels.
std::uint32_t opaque(const GifColorType& colour)
{
    return 0xFF000000u | std::uint32_t(colour.Red) << 16 | std::uint32_t(colour.Green) << 8 | colour.Blue;
}

// The NETSCAPE2.0 application extension among the blocks: its loop count.
std::optional<int> netscape_loop_count(const ExtensionBlock* blocks, int count)
{
    // The count sits in the block after the name, so the search stops one short of the end; with
    // no blocks it does not run at all.
    for (int i = 0; i + 1 < count; ++i) {
        // The following block must be three bytes: a 1, then the count with its low byte first, so
        // E8 03 gives 1000. A stored 0 is returned as 0, which is not the same as no extension.
        if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11
            && std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0 && blocks[i + 1].Function == CONTINUE_EXT_FUNC_CODE
            && blocks[i + 1].ByteCount == 3 && blocks[i + 1].Bytes[0] == 1)
            return blocks[i + 1].Bytes[1] | blocks[i + 1].Bytes[2] << 8;
    }
    return std::nullopt;
}

} // namespace

DecodedAnimation decode_gif(std::span<const std::uint8_t> bytes)
{
    MemoryReader reader{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, read_memory, &error));
    if (!gif)
        throw std::runtime_error(std::string("DGifOpen: ") + GifErrorString(error));
    if (DGifSlurp(gif.get()) != GIF_OK)
        throw std::runtime_error(std::string("DGifSlurp: ") + GifErrorString(gif->Error));

    DecodedAnimation out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    const ColorMapObject* global = gif->SColorMap;
    if (global != nullptr) {
        for (int i = 0; i < global->ColorCount; ++i)
            out.global_palette.push_back(opaque(global->Colors[i]));
    }
    // Without a global palette, or with a background index past its end, the canvas starts opaque
    // black.
    const std::uint32_t background = global != nullptr && gif->SBackGroundColor < global->ColorCount
        ? opaque(global->Colors[gif->SBackGroundColor])
        : 0xFF000000u;
    picture::Raster canvas = picture::Raster::unset(out.width, out.height);
    canvas.fill(background);
    picture::Raster restore;  // for a frame to be disposed to what was before it
    // This and the rectangle below carry the last frame's wishes into the next round. Their first
    // values ask for nothing, so frame 0 is drawn on the plain background.
    int dispose = DISPOSAL_UNSPECIFIED;
    GifImageDesc last{};

    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // Only the extensions stored ahead of the first frame are searched; a loop count placed
        // later in the file is not found.
        if (i == 0)
            out.loop_count = netscape_loop_count(image.ExtensionBlocks, image.ExtensionBlockCount);
        // The frame before goes as it asked.
        if (dispose == DISPOSE_BACKGROUND) {
            // No bounds check is needed here: the rectangle passed the canvas check when its frame
            // was drawn.
            for (int y = last.Top; y < last.Top + last.Height; ++y)
                for (int x = last.Left; x < last.Left + last.Width; ++x)
                    canvas.set_pixel(x, y, background);
        } else if (dispose == DISPOSE_PREVIOUS) {
            canvas = restore;
        }
        // A frame without a graphics control extension is left with these values: no disposal, no
        // delay and no transparent colour.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif.get(), i, &control);
        // Must come after the last frame's disposal and before this one's drawing; any other place
        // would bring back the wrong picture.
        if (control.DisposalMode == DISPOSE_PREVIOUS)
            restore = canvas;

        const GifImageDesc& d = image.ImageDesc;
        // Guards both the drawing below and the clearing in the next round, which write to the
        // canvas without looking.
        if (d.Left < 0 || d.Top < 0 || d.Left + d.Width > out.width || d.Top + d.Height > out.height)
            throw std::runtime_error("frame " + std::to_string(i) + " lies outside the canvas");
        const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : global;
        if (d.ColorMap != nullptr)
            ++out.local_palettes;
        if (map == nullptr)
            throw std::runtime_error("frame " + std::to_string(i) + " has no palette");
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[std::size_t(y) * std::size_t(d.Width) + std::size_t(x)];
                // Tested before the palette's size, so a transparent index may lie past the
                // palette's end. Skipped pixels keep what earlier frames left there.
                if (index == control.TransparentColor)
                    continue;
                if (index >= map->ColorCount)
                    throw std::runtime_error("frame " + std::to_string(i) + " has an index past its palette");
                canvas.set_pixel(d.Left + x, d.Top + y, opaque(map->Colors[index]));
            }
        }
        // A copy, since the next rounds go on changing the canvas. It is taken before this frame's
        // disposal, which waits for the next round and for the last frame never happens.
        out.frames.push_back(canvas);
        out.durations.push_back(control.DelayTime);
        dispose = control.DisposalMode;
        last = d;
    }
    return out;
}

// The demuxer works on the caller's bytes without copying them, and it is gone before the function
// returns.
AnimationShape webp_shape(std::span<const std::uint8_t> bytes)
{
    const WebPData data{bytes.data(), bytes.size()};
    std::unique_ptr<WebPDemuxer, decltype(&WebPDemuxDelete)> demuxer(WebPDemux(&data), WebPDemuxDelete);
    if (!demuxer)
        throw std::runtime_error("WebPDemux cannot read the file");
    return {static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH)),
            static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT)),
            static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT))};
}

DecodedAnimation decode_webp(std::span<const std::uint8_t> bytes)
{
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        throw std::runtime_error("libwebp's demuxer does not match its headers");
    options.color_mode = MODE_BGRA;  // little-endian 0xAARRGGBB words, as a raster's pixels
    options.use_threads = 0;
    const WebPData data{bytes.data(), bytes.size()};
    std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)> decoder(WebPAnimDecoderNew(&data, &options),
                                                                                WebPAnimDecoderDelete);
    if (!decoder)
        throw std::runtime_error("WebPAnimDecoderNew cannot read the file");
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info))
        throw std::runtime_error("WebPAnimDecoderGetInfo failed");

    DecodedAnimation out;
    out.width = static_cast<int>(info.canvas_width);
    out.height = static_cast<int>(info.canvas_height);
    out.loop_count = static_cast<int>(info.loop_count);
    // The decoder tells when each frame ends, counted from the start, so a duration is the
    // difference of two ends: ends of 100 and 250 give 100 and 150.
    int previous_end = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
        // Will point into a buffer of the decoder's own, which the next call overwrites; that is
        // why the pixels are copied out and must not be freed.
        std::uint8_t* pixels = nullptr;
        int end = 0;  // when the frame stops showing
        if (!WebPAnimDecoderGetNext(decoder.get(), &pixels, &end))
            throw std::runtime_error("WebPAnimDecoderGetNext failed at frame " + std::to_string(out.frames.size()));
        // Its pixels need no first value, as the copy below fills them all, four bytes each.
        picture::Raster frame = picture::Raster::unset(out.width, out.height);
        std::memcpy(frame.data(), pixels, frame.pixel_count() * sizeof(std::uint32_t));
        out.frames.push_back(std::move(frame));
        out.durations.push_back(end - previous_end);
        previous_end = end;
    }
    return out;
}

std::optional<std::vector<picture::Raster>> coalesce_with_imagemagick(std::span<const std::uint8_t> bytes,
                                                                      const std::string& name)
{
    if (!have_imagemagick())
        return std::nullopt;
    TempFolder folder;
    const std::string file = folder.write(name, Bytes(bytes.begin(), bytes.end()));
    const std::string command =
        "convert '" + file + "' -coalesce -depth 8 '" + folder.file("frame-%d.ppm") + "' 2>/dev/null";
    // A failed command gives nothing, the same answer as a missing program, so callers cannot tell
    // the two apart.
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    std::vector<picture::Raster> frames;
    // The names are numbered from 0 without padding, so the first number with no file marks the
    // end.
    for (int i = 0; std::filesystem::exists(folder.file("frame-" + std::to_string(i) + ".ppm")); ++i) {
        auto frame = read_with_imagemagick(folder.file("frame-" + std::to_string(i) + ".ppm"));
        // One unreadable frame discards them all, so that a partial list is never taken for the
        // whole animation.
        if (!frame)
            return std::nullopt;
        frames.push_back(std::move(*frame));
    }
    return frames;
}

} // namespace testing_support
