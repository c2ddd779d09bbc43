/*
 * Reads depth videos and encodes animations through a table of C functions, which module() fetches
 * from a shared library on first use and keeps for the life of the process. DepthVideo gives an
 * open file to a reader and pulls frames until next() returns false. VideoEncoder takes pixels, or
 * frames converted beforehand, until finish() ends the file, and its bytes come back to the
 * caller's Output through two callbacks. The module reports failure by return value and a filled
 * kovrel_video_error, which throw_reading and throw_writing turn into exceptions. The format
 * lookups and the signature test need no module.
 */
#include "video/video.h"

#include "picture/animation.h"
#include "picture/errors.h"
#include "rtl/modules.h"
#include "video/video_module.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace video {
namespace {

constexpr const auto& formats = video_format_rows;

// Where the module is installed, from the folder of the running program
// (bin/), set by the build; and where the build makes it, for the build's
// own programs and tests, looked at only by a program inside the build.
#ifndef KOVREL_VIDEO_MODULE_DIR
#define KOVREL_VIDEO_MODULE_DIR "lib/kovrel/readers"
#endif
#ifndef KOVREL_VIDEO_BUILD_DIR
#define KOVREL_VIDEO_BUILD_DIR ""
#endif
constexpr const char* module_name = "libkovrel-video.so";

// The outcome of the one loading attempt: a null functions means it failed, and failure then holds
// the text to throw.
struct Module {
    const kovrel_video_functions* functions = nullptr;
    std::string failure;
};

const kovrel_video_functions& module()
{
    static Module loaded;
    static std::once_flag once;
    // A failed load also ends the lambda normally, so it is not tried again: later calls throw the
    // stored text. Threads arriving during the first call wait here.
    std::call_once(once, [] {
        const std::string path = rtl::module_path(std::string("../") + KOVREL_VIDEO_MODULE_DIR, KOVREL_VIDEO_BUILD_DIR,
                                                   KOVREL_VIDEO_MODULE_DIR, module_name);
        // RTLD_NOW resolves the module's symbols at once, so a missing one fails here and not in
        // the middle of a video. The handle is never closed, because the function table lies
        // inside the module.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        using Entry = const kovrel_video_functions* (*)();
        Entry entry = handle != nullptr ? reinterpret_cast<Entry>(::dlsym(handle, "kovrel_video_module")) : nullptr;
        // The version is checked before another field is used, since the table's layout is only
        // agreed for an equal version.
        if (entry != nullptr && entry()->version == KOVREL_VIDEO_MODULE_VERSION) {
            loaded.functions = entry();
            return;
        }
        const char* why = handle == nullptr ? ::dlerror() : "it is of another version";
        loaded.failure = std::string("videos need ") + module_name + " and FFmpeg's libraries, which could not be loaded"
            + (why != nullptr ? std::string(": ") + why : std::string());
    });
    if (loaded.functions == nullptr)
        throw picture::EUnsuitablePicture(loaded.failure);
    return *loaded.functions;
}

constexpr const char* not_valid = "Video is not valid";

[[noreturn]] void throw_reading(const kovrel_video_error& error)
{
    switch (error.failure) {
    case kovrel_video_read_failed:
        throw picture::EReadError(error.detail);
    case kovrel_video_out_of_memory:
        throw std::bad_alloc();
    default:
        throw picture::EUnsuitablePicture(not_valid, error.detail);
    }
}

[[noreturn]] void throw_writing(const kovrel_video_error& error)
{
    switch (error.failure) {
    case kovrel_video_write_failed:
        // Set right before the throw, so that errno holds the output's own error number when the
        // exception is built.
        errno = error.error_number;
        throw picture::EWriteError();
    case kovrel_video_out_of_memory:
        throw std::bad_alloc();
    default:
        throw picture::EAnimationError(std::string("the video could not be made: ") + error.detail);
    }
}

// Changes only A to Z, whatever the locale, so the bytes of a UTF-8 name outside ASCII stay as
// they are.
std::string lower_case(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

} // namespace

std::span<const VideoFormat> video_formats()
{
    return formats;
}

const VideoFormat* video_format_called(std::string_view name)
{
    for (const VideoFormat& format : formats) {
        if (format.name == name)
            return &format;
    }
    return nullptr;
}

const VideoFormat* video_format_named_by(std::string_view file_name)
{
    // The rows' extensions are lower case, so the name is lowered first: "Clip.MP4" becomes
    // "clip.mp4" and matches ".mp4".
    const std::string name = lower_case(file_name);
    for (const VideoFormat& format : formats) {
        if (std::string_view(name).ends_with(format.extension))
            return &format;
    }
    return nullptr;
}

const VideoFormat& video_format(Container container)
{
    // The enumerator is the row's index (webm is 2, the third row), so video_format_rows must keep
    // the order of Container.
    return formats[static_cast<int>(container)];
}

bool has_video_signature(std::span<const std::uint8_t> start)
{
    // The length is compared first, so a start shorter than the signature gives false and nothing
    // is read past its end.
    auto at = [&](std::size_t offset, std::string_view bytes) {
        return start.size() >= offset + bytes.size()
            && std::memcmp(start.data() + offset, bytes.data(), bytes.size()) == 0;
    };
    const bool matroska = at(0, "\x1A\x45\xDF\xA3");
    // An ISO media file starts with a box: four bytes of size, then its type, hence offset 4.
    const bool iso_media = at(4, "ftyp") || at(4, "moov") || at(4, "mdat") || at(4, "wide") || at(4, "free");
    // RIFF also holds other kinds of file, so the form type at offset 8 decides. Its end, 8 + 4 =
    // 12, is the furthest byte looked at and gives video_signature_size.
    const bool avi = at(0, "RIFF") && at(8, "AVI ");
    return matroska || iso_media || avi;
}

// The module is loaded before the file is opened, so its loading error comes first. Nothing throws
// once the reader exists; a later throw would leak it, as the destructor does not run for a
// half-built object.
DepthVideo::DepthVideo(const std::string& file_name, std::int64_t max_pixels) : module_(&module())
{
    file_ = rtl::open_file(file_name, O_RDONLY);
    // Opening a directory read-only can succeed, so it is ruled out by its mode.
    struct stat status {};
    if (!file_.is_open() || ::fstat(file_.get(), &status) != 0 || S_ISDIR(status.st_mode))
        throw picture::EFOpenError(file_name);
    kovrel_video_error error{};
    reader_ = module_->open_reader(file_.get(), max_pixels, &error);
    if (reader_ == nullptr)
        throw_reading(error);
    kovrel_video_info info{};
    module_->reader_info(reader_, &info);
    width_ = info.width;
    height_ = info.height;
    rate_ = {info.rate_numerator, info.rate_denominator};
    bits_ = info.bits;
    if (info.frames >= 0)
        frames_said_ = info.frames;
}

// The reader goes first: file_ is destroyed after this body, so the descriptor is still held while
// the reader closes.
DepthVideo::~DepthVideo()
{
    if (reader_ != nullptr)
        module_->close_reader(reader_);
}

bool DepthVideo::next(std::vector<std::uint16_t>& levels)
{
    // Sized on each call, so the caller may pass an empty vector or reuse the last one. The
    // factors are widened before multiplying, so the product does not overflow int. When false is
    // returned, the contents are no frame.
    levels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    kovrel_video_error error{};
    const int read = module_->read_frame(reader_, levels.data(), &error);
    if (read < 0)
        throw_reading(error);
    return read == 1;
}

std::int64_t DepthVideo::count_frames(const std::string& file_name, std::int64_t max_pixels)
{
    // The module counts from where a reader stands, so a fresh one is opened here: it starts at
    // the beginning and leaves the caller's own DepthVideo where it was.
    DepthVideo video(file_name, max_pixels);
    kovrel_video_error error{};
    const std::int64_t count = video.module_->count_frames(video.reader_, &error);
    if (count < 0)
        throw_reading(error);
    return count;
}

void FrameLumaRows::read(std::span<std::uint32_t> row)
{
    next_row();
    lumas(0, row);
}

void FrameLumaRows::lumas(std::size_t first, std::span<std::uint32_t> out)
{
    // next_ counts the rows begun, so the current one is next_ - 1, and next_row() must come
    // before the first call. With width 4, next_ 3 and first 1, reading starts at level 2 * 4 + 1
    // = 9.
    const std::uint16_t* levels = levels_.data() + static_cast<std::size_t>(next_ - 1) * std::size_t(width_) + first;
    for (std::size_t x = 0; x < out.size(); ++x)
        out[x] = picture::luma_scale * levels[x];
}

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd)
{
    struct stat status {};
    // Only a regular file whose position can be asked for counts as seekable; a pipe, a terminal
    // or a failed fstat means streaming.
    seekable_ = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::lseek(fd, 0, SEEK_CUR) >= 0;
}

int DescriptorOutput::write(const std::uint8_t* bytes, std::size_t size) noexcept
{
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write may take fewer bytes than asked: after 4 of 10, the loop goes on with the last
        // 6.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

std::int64_t DescriptorOutput::seek(std::int64_t offset, int whence, int& error_number) noexcept
{
    const off_t moved = ::lseek(fd_, offset, whence);
    if (moved < 0)
        error_number = errno;
    return moved;
}

namespace {

// The context must have been made from an Output pointer, as the constructor below does, for this
// cast to be right. Output's write and seek are noexcept, so no exception crosses into the module.
int write_to(void* context, const std::uint8_t* bytes, std::size_t size)
{
    return static_cast<Output*>(context)->write(bytes, size);
}

std::int64_t seek_in(void* context, std::int64_t offset, int whence, int* error_number)
{
    return static_cast<Output*>(context)->seek(offset, whence, *error_number);
}

} // namespace

VideoEncoder::VideoEncoder(const EncoderSettings& settings, Output& output)
    : module_(&module()), settings_(settings)
{
    // Odd sides are refused only for a lossy format: 641 x 480 fails as mp4 at crf 18 but passes
    // at crf 0, or as mkv.
    const VideoFormat& format = video_format(settings.container);
    if (settings.width <= 0 || settings.height <= 0)
        throw picture::EAnimationError("a video needs frames of at least one pixel");
    // 4:2:0 keeps one colour for each 2 x 2 block.
    if (format.has_crf && settings.crf > 0 && (settings.width % 2 != 0 || settings.height % 2 != 0))
        throw picture::EAnimationError("a lossy " + std::string(format.codec) + " video's sides are even numbers of pixels, not "
                                       + std::to_string(settings.width) + " x " + std::to_string(settings.height));
    // Multiplied out instead of divided, so fractions compare exactly: 30000/1001 passes because
    // 30000 is at most 120 * 1001 = 120120.
    if (settings.rate.numerator <= 0 || settings.rate.denominator <= 0
        || settings.rate.numerator > max_fps * settings.rate.denominator)
        throw picture::EAnimationError("a video's frame rate must be from 1 to " + std::to_string(max_fps));
    kovrel_video_settings wanted{};
    // The cast relies on both enums listing mkv, mp4 and webm in the same order.
    wanted.container = static_cast<kovrel_video_container>(settings.container);
    wanted.width = settings.width;
    wanted.height = settings.height;
    wanted.rate_numerator = settings.rate.numerator;
    wanted.rate_denominator = settings.rate.denominator;
    wanted.crf = settings.crf;
    wanted.streamed = output.seekable() ? 0 : 1;
    wanted.threads = settings.threads;
    kovrel_video_error error{};
    // The encoder keeps the address of output, which must therefore outlive it.
    encoder_ = module_->open_encoder(&wanted, kovrel_video_output{&output, write_to, seek_in}, &error);
    if (encoder_ == nullptr)
        throw_writing(error);
}

// Only frees the encoder: without finish() before it, the file is not ended.
VideoEncoder::~VideoEncoder()
{
    if (encoder_ != nullptr)
        module_->close_encoder(encoder_);
}

void VideoEncoder::add_frame(const picture::Raster& frame)
{
    // Checked here because add_pixels gets a bare pointer and cannot tell how many pixels lie
    // behind it.
    if (frame.width() != settings_.width || frame.height() != settings_.height)
        throw picture::EAnimationError("every frame must be " + std::to_string(settings_.width) + " x "
                                       + std::to_string(settings_.height) + " pixels, not "
                                       + std::to_string(frame.width()) + " x " + std::to_string(frame.height()));
    add_pixels(frame.data());
}

void VideoEncoder::add_pixels(const std::uint32_t* pixels)
{
    kovrel_video_error error{};
    if (module_->encode_frame(encoder_, pixels, &error) != 0)
        throw_writing(error);
    // Reached only when the module took the frame, so a failed one is not counted.
    ++frames_;
}

std::size_t VideoEncoder::converted_size() const
{
    return module_->converted_size(encoder_);
}

void VideoEncoder::convert(const std::uint32_t* pixels, std::uint8_t* converted) const
{
    kovrel_video_error error{};
    if (module_->convert_frame(encoder_, pixels, converted, &error) != 0)
        throw_writing(error);
}

// The buffer must hold converted_size() bytes filled by convert. Frames enter the video in the
// order of these calls, whatever order they were converted in.
void VideoEncoder::add_converted(const std::uint8_t* converted)
{
    kovrel_video_error error{};
    if (module_->encode_converted(encoder_, converted, &error) != 0)
        throw_writing(error);
    ++frames_;
}

void VideoEncoder::finish()
{
    kovrel_video_error error{};
    if (module_->finish_encoder(encoder_, &error) != 0)
        throw_writing(error);
}

} // namespace video
