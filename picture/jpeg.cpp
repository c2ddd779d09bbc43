#include "picture/jpeg.h"

#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/exif.h"
#include "picture/orientation.h"
#include "picture/picture_size.h"
#include "picture/reader_library.h"
#include "picture/whole_picture.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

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
constexpr std::uint8_t end_of_image = 0xD9;
constexpr std::uint8_t start_of_scan = 0xDA;
// Markers without a length after them: TEM and the restarts.
constexpr std::uint8_t temporary_marker = 0x01;
constexpr std::uint8_t first_restart = 0xD0;
constexpr std::uint8_t last_restart = 0xD7;
// APP1, which holds the EXIF data behind its name.
constexpr std::uint8_t exif_segment = 0xE1;
constexpr std::string_view exif_name("Exif\0\0", 6);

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

// A decode that failed: on a warning (every one stops it), the data is cut
// short or damaged; else it does not decode at all.
[[noreturn]] void refuse_data(tjhandle handle)
{
    if (turbojpeg().error_code(handle) == TJERR_WARNING)
        throw EUnsuitablePicture("JPEG image is not valid", "its data is cut short or damaged");
    throw EUnsuitablePicture("JPEG image is not valid", "its data does not decode");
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

// Visits each marker segment in front of the scans, its marker and its
// bytes after the length, up to the first scan's header, which is visited
// too; stops early when visit says so. Each segment's length is checked
// against the bytes there are. Whether the first scan's header was reached.
template <typename Visit>
bool visit_segments(std::span<const std::uint8_t> bytes, Visit visit)
{
    std::size_t at = 2;  // past the start of image
    while (bytes.size() - at >= 2 && bytes[at] == marker_start) {
        const std::uint8_t marker = bytes[at + 1];
        if (marker == marker_start) {  // a fill byte
            ++at;
            continue;
        }
        if (marker == end_of_image)
            break;
        if (marker == temporary_marker || (marker >= first_restart && marker <= last_restart)) {
            at += 2;
            continue;
        }
        if (bytes.size() - at < 4)
            break;
        const std::size_t length = std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];  // its own two bytes counted
        if (length < 2 || bytes.size() - at - 2 < length)
            break;
        if (!visit(marker, bytes.subspan(at + 4, length - 2)))
            return false;
        if (marker == start_of_scan)
            return true;
        at += 2 + length;
    }
    return false;
}

// The EXIF Orientation of the first EXIF segment in front of the scans;
// as stored when there is none.
Orientation jpeg_orientation(std::span<const std::uint8_t> bytes)
{
    Orientation orientation = Orientation::top_left;
    visit_segments(bytes, [&](std::uint8_t marker, std::span<const std::uint8_t> segment) {
        if (marker != exif_segment || segment.size() < exif_name.size()
            || !std::equal(exif_name.begin(), exif_name.end(), segment.begin(),
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
            return true;
        orientation = exif_orientation(segment.subspan(exif_name.size()));
        return false;
    });
    return orientation;
}

// Whether the picture comes in several scans (progressive, or a first scan
// without all the components): then the decoder holds every coefficient of
// the picture, two bytes a sample, whatever the scale it decodes at, so
// that its memory follows the picture's pixels and not the output's.
// None while the bytes do not reach the first scan.
std::optional<bool> has_several_scans(std::span<const std::uint8_t> bytes)
{
    bool progressive = false;
    std::size_t components = 0;
    std::size_t scanned = 0;
    const bool reached = visit_segments(bytes, [&](std::uint8_t marker, std::span<const std::uint8_t> segment) {
        // The start-of-frame markers: 0xC0 to 0xCF but for the tables'
        // (0xC4, 0xC8, 0xCC); the progressive ones are 0xC2, 0xC6, 0xCA, 0xCE.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && segment.size() >= 6) {
            progressive = (marker & 0x03) == 0x02;
            components = segment[5];
        }
        if (marker == start_of_scan && !segment.empty())
            scanned = segment[0];
        return true;
    });
    if (!reached)
        return std::nullopt;
    return progressive || scanned < components;
}

// A JPEG read whole and its header understood.
struct JpegFile {
    Handle handle = new_decompressor();
    WholePicture whole;
    int colour_space = TJCS_YCbCr;
    Orientation orientation = Orientation::top_left;
};

// `pixel_limit`: the most pixels its header may say.
JpegFile open_jpeg(Input& input, std::int64_t pixel_limit = max_pixels)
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
            throw EUnsuitablePicture("JPEG image is not valid", "its header does not decode");
        }
        // Tables without a frame read as no size: so do bytes cut short
        // before the frame header.
        if (width <= 0 || height <= 0) {
            if (!whole)
                return std::nullopt;
            throw EUnsuitablePicture("JPEG image is not valid", "no frame header");
        }
        // Beyond the pixels a picture decoded whole may have, only a picture
        // of one scan is decoded in memory that follows what is decoded.
        if (pixel_limit > max_pixels && !fits_pixel_limit(width, height)) {
            const std::optional<bool> several = has_several_scans(bytes);
            if (!several && !whole)
                return std::nullopt;
            if (several.value_or(true))
                check_pixel_count("JPEG", width, height);
        }
        return PictureSize{width, height};
    }, pixel_limit);
    if (colour_space == TJCS_CMYK || colour_space == TJCS_YCCK)
        throw EUnsuitablePicture(std::string("JPEG image in ") + colour_space_name(colour_space)
                                 + " colours is not read: a JPEG must be gray or colour (RGB or YCbCr)");
    if (colour_space != TJCS_RGB && colour_space != TJCS_YCbCr && colour_space != TJCS_GRAY)
        throw EUnsuitablePicture(std::string("JPEG image in ") + colour_space_name(colour_space) + " is not read");
    file.colour_space = colour_space;
    file.orientation = jpeg_orientation(file.whole.bytes);
    return file;
}

// Decodes the whole picture at 1 / reduction of each side into `pixels`,
// rows of `pitch` bytes: TurboJPEG scales in its inverse transform, so that
// a reduced picture costs a fraction of the whole one.
void decode(JpegFile& file, int reduction, std::uint8_t* pixels, int pitch, int pixel_format)
{
    const std::vector<std::uint8_t>& bytes = file.whole.bytes;
    const PictureSize size = reduced_size(file.whole.size, reduction);
    if (turbojpeg().decompress(file.handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), pixels,
                      size.width, pitch, size.height, pixel_format, decode_flags)
        != 0)
        refuse_data(file.handle.get());
}

// The decoded samples, one or three a pixel, handed out as levels row by
// row as the picture is shown. At its own size a colour picture's levels
// are the luma of its RGB; reduced, only its gray (its Y) is decoded,
// which spares the colour's transform and two thirds of the memory.
class JpegLumaRows : public LumaRows {
public:
    JpegLumaRows(JpegFile file, int reduction)
        : stored_(reduced_size(file.whole.size, reduction)),
          channels_(file.colour_space == TJCS_GRAY || reduction > 1 ? 1 : 3),
          orientation_(file.orientation), shown_(shown_size(orientation_, stored_.width, stored_.height))
    {
        samples_ = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(stored_.width) * std::size_t(stored_.height)
                                                                  * channels_);
        decode(file, reduction, samples_.get(), stored_.width * int(channels_), channels_ == 1 ? TJPF_GRAY : TJPF_RGB);
    }
    int width() const override { return shown_.width; }
    int height() const override { return shown_.height; }
    void read(std::span<std::uint32_t> row) override
    {
        // Along the shown row's walk through the stored samples.
        const StoredWalk walk = stored_walk(orientation_, stored_.width, stored_.height, next_++);
        const auto channels = std::ptrdiff_t(channels_);
        const std::uint8_t* first = samples_.get() + (walk.x0 + std::ptrdiff_t{walk.y0} * stored_.width) * channels;
        const std::ptrdiff_t step = (walk.dx + std::ptrdiff_t{walk.dy} * stored_.width) * channels;
        if (channels_ == 1) {
            for (std::size_t x = 0; x < row.size(); ++x)
                row[x] = gray_luma8(first[std::ptrdiff_t(x) * step]);
            return;
        }
        for (std::size_t x = 0; x < row.size(); ++x) {
            const std::uint8_t* sample = first + std::ptrdiff_t(x) * step;
            row[x] = luma8(sample[0], sample[1], sample[2]);
        }
    }

private:
    PictureSize stored_;
    std::size_t channels_;
    Orientation orientation_;
    ShownSize shown_;
    std::unique_ptr<std::uint8_t[]> samples_;
    int next_ = 0;
};

// The picture as shown, decoded at the reduction.
Raster decoded_picture(JpegFile& file, int reduction)
{
    const PictureSize size = reduced_size(file.whole.size, reduction);
    Raster picture = Raster::unset(size.width, size.height);
    // 0xFFRRGGBB stored little-endian is blue, green, red, 0xFF: TurboJPEG
    // writes the raster's own bytes, alpha filled.
    decode(file, reduction, reinterpret_cast<std::uint8_t*>(picture.data()), picture.width() * 4, TJPF_BGRA);
    return oriented(std::move(picture), file.orientation);
}

} // namespace

bool has_jpeg_signature(std::span<const std::uint8_t> start)
{
    return start.size() >= 3 && start[0] == marker_start && start[1] == start_of_image && start[2] == marker_start;
}

Raster read_jpeg(Input& input, std::vector<std::string>&)
{
    JpegFile file = open_jpeg(input);
    return decoded_picture(file, 1);
}

std::unique_ptr<LumaRows> jpeg_luma_rows(Input& input, std::vector<std::string>&)
{
    return std::make_unique<JpegLumaRows>(open_jpeg(input), 1);
}

Raster read_reduced_jpeg(Input& input, std::vector<std::string>&, const WantedSize& wanted)
{
    JpegFile file = open_jpeg(input, max_reduced_pixels);
    const int reduction = reduction_for_use("JPEG", file.whole.size, file.orientation, wanted);
    return decoded_picture(file, reduction);
}

std::unique_ptr<LumaRows> reduced_jpeg_luma_rows(Input& input, std::vector<std::string>&, const WantedSize& wanted)
{
    JpegFile file = open_jpeg(input, max_reduced_pixels);
    const int reduction = reduction_for_use("JPEG", file.whole.size, file.orientation, wanted);
    return std::make_unique<JpegLumaRows>(std::move(file), reduction);
}

} // namespace picture
