#include "picture/jpeg.h"

#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/reader_library.h"
#include "picture/whole_picture.h"

#include <turbojpeg.h>

#include <memory>
#include <new>

namespace picture {
namespace {

// TurboJPEG's functions, from the library loaded on the first JPEG.
struct TurboJpeg {
    ReaderLibrary& library;
#include "picture/libraries/jpeg.def"
};

const TurboJpeg& turbojpeg()
{
    static ReaderLibrary library("JPEG", "libkovrel-jpeg.so", KOVREL_JPEG_LIBRARY);
    static const TurboJpeg functions{library};
    return functions;
}

constexpr std::uint8_t marker_start = 0xFF;
constexpr std::uint8_t start_of_image = 0xD8;

// The flags of every decode: a progressive picture with an unreasonable
// number of scans is refused instead of taking minutes, and a warning (data
// cut short or damaged) fails the decode instead of leaving gray rows.
constexpr int decode_flags = TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING;

struct HandleDeleter {
    void operator()(void* handle) const { turbojpeg().destroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

Handle new_decompressor()
{
    Handle handle(turbojpeg().init_decompress());
    if (!handle)
        throw std::bad_alloc();
    return handle;
}

std::string error_text(tjhandle handle)
{
    return turbojpeg().error_text(handle);
}

const char* colour_space_name(int colour_space)
{
    switch (colour_space) {
    case TJCS_RGB: return "RGB";
    case TJCS_YCbCr: return "YCbCr";
    case TJCS_GRAY: return "gray";
    case TJCS_CMYK: return "CMYK";
    case TJCS_YCCK: return "YCCK";
    default: return "an unknown colour space";
    }
}

// A JPEG read whole and its header understood.
struct JpegFile {
    Handle handle = new_decompressor();
    WholePicture whole;
    int colour_space = TJCS_YCbCr;
};

JpegFile open_jpeg(Input& input)
{
    JpegFile file;
    tjhandle handle = file.handle.get();
    int colour_space = -1;
    file.whole = read_whole_picture(input, "JPEG", [&](std::span<const std::uint8_t> bytes, bool whole) -> std::optional<PictureSize> {
        int width = 0;
        int height = 0;
        int subsampling = 0;
        if (turbojpeg().decompress_header(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                                &subsampling, &colour_space) != 0) {
            // Bytes that stop before the frame header fail too: only the
            // whole file says the header is wrong.
            if (!whole)
                return std::nullopt;
            throw EUnsuitablePicture("JPEG image is not valid (" + error_text(handle) + ")");
        }
        // Tables without a frame read as no size: so do bytes cut short
        // before the frame header.
        if (width <= 0 || height <= 0) {
            if (!whole)
                return std::nullopt;
            throw EUnsuitablePicture("JPEG image is not valid (no frame header)");
        }
        return PictureSize{width, height};
    });
    if (colour_space == TJCS_CMYK || colour_space == TJCS_YCCK)
        throw EUnsuitablePicture(std::string("JPEG image in ") + colour_space_name(colour_space)
                                 + " colours is not read: a JPEG must be gray or colour (RGB or YCbCr)");
    if (colour_space != TJCS_RGB && colour_space != TJCS_YCbCr && colour_space != TJCS_GRAY)
        throw EUnsuitablePicture(std::string("JPEG image in ") + colour_space_name(colour_space) + " is not read");
    file.colour_space = colour_space;
    return file;
}

// Decodes the whole picture into `pixels`, rows of `pitch` bytes.
void decode(JpegFile& file, std::uint8_t* pixels, int pitch, int pixel_format)
{
    const std::vector<std::uint8_t>& bytes = file.whole.bytes;
    if (turbojpeg().decompress(file.handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), pixels,
                      file.whole.size.width, pitch, file.whole.size.height, pixel_format, decode_flags)
        != 0)
        throw EUnsuitablePicture("JPEG image is not valid (" + error_text(file.handle.get()) + ")");
}

// The decoded samples, one or three a pixel, handed out as levels row by row.
class JpegLumaRows : public LumaRows {
public:
    explicit JpegLumaRows(JpegFile file)
        : width_(file.whole.size.width), height_(file.whole.size.height), channels_(file.colour_space == TJCS_GRAY ? 1 : 3)
    {
        samples_ = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(width_) * std::size_t(height_) * channels_);
        decode(file, samples_.get(), width_ * int(channels_), channels_ == 1 ? TJPF_GRAY : TJPF_RGB);
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void read(std::span<std::uint32_t> row) override
    {
        const std::uint8_t* stored = samples_.get() + std::size_t(next_++) * std::size_t(width_) * channels_;
        for (std::size_t x = 0; x < row.size(); ++x) {
            const std::uint8_t* sample = stored + channels_ * x;
            row[x] = channels_ == 1 ? luma_scale * 257u * sample[0]
                                    : luma(sample[0] * 257u, sample[1] * 257u, sample[2] * 257u);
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

bool has_jpeg_signature(std::span<const std::uint8_t> start)
{
    return start.size() >= 3 && start[0] == marker_start && start[1] == start_of_image && start[2] == marker_start;
}

Raster read_jpeg(Input& input, std::vector<std::string>&)
{
    JpegFile file = open_jpeg(input);
    Raster picture = Raster::unset(file.whole.size.width, file.whole.size.height);
    // 0xFFRRGGBB stored little-endian is blue, green, red, 0xFF: TurboJPEG
    // writes the raster's own bytes, alpha filled.
    decode(file, reinterpret_cast<std::uint8_t*>(picture.data()), picture.width() * 4, TJPF_BGRA);
    return picture;
}

std::unique_ptr<LumaRows> jpeg_luma_rows(Input& input, std::vector<std::string>&)
{
    return std::make_unique<JpegLumaRows>(open_jpeg(input));
}

} // namespace picture
