#include "picture/gif.h"

#include "picture/bmp_format.h"
#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/input.h"
#include "picture/reader_library.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>

namespace picture {
namespace {

// giflib's functions, from the library loaded on the first GIF read, so
// that what never reads one (the classic window) does not load it.
struct Giflib {
    ReaderLibrary& library;
#include "picture/libraries/gif.def"
};

const Giflib& giflib()
{
    static ReaderLibrary library("GIF", "libkovrel-gif.so", KOVREL_GIF_LIBRARY);
    static const Giflib functions{library};
    return functions;
}


constexpr std::uint32_t black = 0xFF000000u;
constexpr int max_palette_entries = 256;

// An interlaced frame stores every eighth row from row 0, then every
// eighth from row 4, every fourth from row 2 and every second from row 1.
struct InterlacePass {
    int first;
    int step;
};
constexpr std::array<InterlacePass, 4> interlace_passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        giflib().DGifCloseFile(gif, &error);
    }
};

// A GIF opened by giflib over the input, every giflib failure turned into
// the room's errors.
class GifDecoder {
public:
    explicit GifDecoder(Input& input) : input_(input)
    {
        int error = 0;
        gif_.reset(giflib().DGifOpen(this, read, &error));
        if (!gif_)
            fail(error);
    }

    GifFileType* get() const { return gif_.get(); }

    void check(int result) const
    {
        if (result == GIF_ERROR)
            fail(gif_->Error);
    }

    [[noreturn]] void fail(int code) const
    {
        if (error_)
            std::rethrow_exception(error_);
        if (ended_)
            throw EReadError("the file ends in its GIF data");
        const char* text = giflib().GifErrorString(code);
        throw EUnsuitablePicture("GIF image is not valid ("
                                 + (text != nullptr ? std::string(text) : "giflib error " + std::to_string(code)) + ")");
    }

    // A record's data sub-blocks up to the empty one that ends them.
    void skip_extension(GifByteType* block) const
    {
        while (block != nullptr)
            check(giflib().DGifGetExtensionNext(gif_.get(), &block));
    }

    // A frame's compressed data, not decoded.
    void skip_image_data() const
    {
        int code_size = 0;
        GifByteType* block = nullptr;
        check(giflib().DGifGetCode(gif_.get(), &code_size, &block));
        while (block != nullptr)
            check(giflib().DGifGetCodeNext(gif_.get(), &block));
    }

private:
    static int read(GifFileType* gif, GifByteType* out, int size)
    {
        auto& self = *static_cast<GifDecoder*>(gif->UserData);
        try {
            const std::size_t got = self.input_.read(out, static_cast<std::size_t>(std::max(size, 0)));
            if (got < static_cast<std::size_t>(std::max(size, 0)))
                self.ended_ = true;
            return static_cast<int>(got);
        } catch (...) {
            self.error_ = std::current_exception();
            return 0;  // giflib takes a short read for a failed one
        }
    }

    Input& input_;
    std::unique_ptr<GifFileType, GifCloser> gif_;
    bool ended_ = false;
    std::exception_ptr error_;
};

std::uint32_t opaque(const GifColorType& colour)
{
    return black | std::uint32_t{colour.Red} << 16 | std::uint32_t{colour.Green} << 8 | colour.Blue;
}

// The first frame on its screen: where it lies, its palette indices, and
// the colour each index shows.
struct FirstFrame {
    int screen_width = 0;
    int screen_height = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;  // width x height, rows in order
    std::uint32_t background = black;
    // The colour of each index: black past the palette's end, the
    // background for the transparent one.
    std::array<std::uint32_t, max_palette_entries> colours{};

    bool covers_screen() const { return width == screen_width && height == screen_height; }
};

[[noreturn]] void refuse_size(std::int64_t width, std::int64_t height)
{
    throw EUnsuitablePicture("GIF image of " + std::to_string(width) + " x " + std::to_string(height)
                             + " pixels is larger than the " + std::to_string(bmp::max_pixels) + " pixels allowed");
}

// The frame's placement and colours, checked before its pixels are allocated.
void place_frame(const GifFileType& gif, int transparent, FirstFrame& frame)
{
    const GifImageDesc& image = gif.Image;
    frame.left = image.Left;
    frame.top = image.Top;
    frame.width = image.Width;
    frame.height = image.Height;
    const std::int64_t width = std::max<std::int64_t>(gif.SWidth, std::int64_t{image.Left} + image.Width);
    const std::int64_t height = std::max<std::int64_t>(gif.SHeight, std::int64_t{image.Top} + image.Height);
    if (width <= 0 || height <= 0)
        throw EUnsuitablePicture("GIF image is not valid (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)");
    if (!bmp::fits_pixel_limit(width, height, bmp::max_pixels))
        refuse_size(width, height);
    frame.screen_width = int(width);
    frame.screen_height = int(height);

    const ColorMapObject* screen_palette = gif.SColorMap;
    if (screen_palette != nullptr && gif.SBackGroundColor >= 0 && gif.SBackGroundColor < screen_palette->ColorCount)
        frame.background = opaque(screen_palette->Colors[gif.SBackGroundColor]);
    const ColorMapObject* palette = image.ColorMap != nullptr ? image.ColorMap : screen_palette;
    if (palette == nullptr)
        throw EUnsuitablePicture("GIF image is not valid (its first frame has no palette)");
    frame.colours.fill(black);
    for (int i = 0; i < std::min(palette->ColorCount, max_palette_entries); ++i)
        frame.colours[std::size_t(i)] = opaque(palette->Colors[i]);
    if (transparent >= 0 && transparent < max_palette_entries)
        frame.colours[std::size_t(transparent)] = frame.background;
}

// The frame's palette indices into out, which holds width x height, rows
// in order.
void decode_indices(const GifDecoder& decoder, const FirstFrame& frame, std::uint8_t* out)
{
    GifFileType* gif = decoder.get();
    const auto width = std::size_t(frame.width);
    const auto height = std::size_t(frame.height);
    if (!gif->Image.Interlace) {
        decoder.check(giflib().DGifGetLine(gif, out, int(width * height)));
        return;
    }
    for (const InterlacePass& pass : interlace_passes) {
        for (std::size_t y = std::size_t(pass.first); y < height; y += std::size_t(pass.step))
            decoder.check(giflib().DGifGetLine(gif, out + y * width, int(width)));
    }
}

// The frame's indices into frame.indices; a frame of no pixels has only its
// data stepped over.
void decode_frame(const GifDecoder& decoder, FirstFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0) {
        decoder.skip_image_data();
        frame.width = frame.height = 0;
        return;
    }
    frame.indices.resize(std::size_t(frame.width) * std::size_t(frame.height));
    decode_indices(decoder, frame, frame.indices.data());
}

// Reads up to the first frame's pixels and places the frame; the
// transparent index is the one of the graphic control block just before it.
FirstFrame find_first_frame(const GifDecoder& decoder)
{
    GifFileType* gif = decoder.get();
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        decoder.check(giflib().DGifGetRecordType(gif, &type));
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            decoder.check(giflib().DGifGetExtension(gif, &code, &block));
            GraphicsControlBlock control{};
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr
                && giflib().DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
            decoder.skip_extension(block);
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            decoder.check(giflib().DGifGetImageDesc(gif));
            FirstFrame frame;
            place_frame(*gif, transparent, frame);
            return frame;
        } else {
            throw EUnsuitablePicture("GIF image is not valid (no frame)");
        }
    }
}

// Steps over what follows the first frame to count the frames. giflib keeps
// a record of every frame it meets; it is let go at each one, so that a
// file of a million tiny frames costs no more memory than one of two.
void count_frames(const GifDecoder& decoder, std::vector<std::string>& notes)
{
    GifFileType* gif = decoder.get();
    int frames = 1;
    try {
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            decoder.check(giflib().DGifGetRecordType(gif, &type));
            if (type == TERMINATE_RECORD_TYPE)
                break;
            if (type == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* block = nullptr;
                decoder.check(giflib().DGifGetExtension(gif, &code, &block));
                decoder.skip_extension(block);
            } else {
                decoder.check(giflib().DGifGetImageDesc(gif));
                ++frames;
                giflib().GifFreeSavedImages(gif);
                gif->ImageCount = 0;
                decoder.skip_image_data();
            }
        }
    } catch (const EReadError&) {
        notes.push_back(frames == 1 ? "the file ends after its first frame"
                                    : "first frame of " + std::to_string(frames) + " or more; the file ends early");
        return;
    } catch (const EUnsuitablePicture&) {
        notes.push_back(frames == 1 ? "the file is damaged after its first frame"
                                    : "first frame of " + std::to_string(frames) + " or more; the rest of the file is damaged");
        return;
    }
    if (frames > 1)
        notes.push_back("first frame of " + std::to_string(frames));
}

FirstFrame read_gif_frame(Input& input, std::vector<std::string>& notes)
{
    const GifDecoder decoder(input);
    FirstFrame frame = find_first_frame(decoder);
    decode_frame(decoder, frame);
    count_frames(decoder, notes);
    return frame;
}

class GifLumaRows : public LumaRows {
public:
    explicit GifLumaRows(FirstFrame frame) : frame_(std::move(frame))
    {
        for (std::size_t i = 0; i < lumas_.size(); ++i)
            lumas_[i] = luma_of(frame_.colours[i]);
        background_ = luma_of(frame_.background);
    }

    int width() const override { return frame_.screen_width; }
    int height() const override { return frame_.screen_height; }

    void read(std::span<std::uint32_t> row) override
    {
        const int y = next_++;
        std::fill(row.begin(), row.end(), background_);
        const int fy = y - frame_.top;
        if (fy < 0 || fy >= frame_.height)
            return;
        const std::uint8_t* indices = frame_.indices.data() + std::size_t(fy) * std::size_t(frame_.width);
        const int end = std::min(frame_.left + frame_.width, int(row.size()));
        for (int x = frame_.left; x < end; ++x)
            row[std::size_t(x)] = lumas_[indices[x - frame_.left]];
    }

private:
    // An 8-bit sample v is the 16-bit 257 v.
    static std::uint32_t luma_of(std::uint32_t pixel)
    {
        return luma((pixel >> 16 & 0xFFu) * 257, (pixel >> 8 & 0xFFu) * 257, (pixel & 0xFFu) * 257);
    }

    FirstFrame frame_;
    std::array<std::uint32_t, max_palette_entries> lumas_{};
    std::uint32_t background_ = 0;
    int next_ = 0;
};

} // namespace

bool has_gif_signature(std::span<const std::uint8_t> start)
{
    const auto starts_with = [&](std::string_view signature) {
        return start.size() >= signature.size()
            && std::equal(signature.begin(), signature.end(), start.begin(),
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    };
    return starts_with("GIF87a") || starts_with("GIF89a");
}

Raster read_gif(Input& input, std::vector<std::string>& notes)
{
    const GifDecoder decoder(input);
    FirstFrame frame = find_first_frame(decoder);
    auto picture = Raster::unset(frame.screen_width, frame.screen_height);
    if (frame.covers_screen()) {
        // The indices go into the picture's own memory, at its end, and
        // become colours from the front: pixel i is written over bytes of
        // indices before i + 1, every one of them read already.
        const std::size_t count = picture.pixel_count();
        std::uint8_t* indices = reinterpret_cast<std::uint8_t*>(picture.data()) + 3 * count;
        decode_indices(decoder, frame, indices);
        for (std::size_t i = 0; i < count; ++i)
            picture.data()[i] = frame.colours[indices[i]];
    } else {
        decode_frame(decoder, frame);
        picture.fill(frame.background);
        for (int fy = 0; fy < frame.height; ++fy) {
            const std::uint8_t* indices = frame.indices.data() + std::size_t(fy) * std::size_t(frame.width);
            std::uint32_t* out = picture.row(frame.top + fy) + frame.left;
            for (int fx = 0; fx < frame.width; ++fx)
                out[fx] = frame.colours[indices[fx]];
        }
    }
    count_frames(decoder, notes);
    return picture;
}

std::unique_ptr<LumaRows> gif_luma_rows(Input& input, std::vector<std::string>& notes)
{
    return std::make_unique<GifLumaRows>(read_gif_frame(input, notes));
}

} // namespace picture
