// Depth videos read and stereogram videos written through FFmpeg's
// libraries: the video module's side of video_module.h. Nothing here
// prints; what the libraries log is caught, and a decoder's error in its log
// (FFV1 says a damaged slice only there) makes the frame a damaged one.
#include "video/video_module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The size in bytes, 65536, of the buffer between libavformat and the callbacks that read or write
// the file. The reader and the encoder each allocate one with av_malloc, since libavformat may
// free it and put another in its place.
constexpr int io_buffer_size = 1 << 16;

// Fills in the caller's error, which may be null when no reason is wanted. It returns nothing, so
// callers join it with a comma to their own failure value, false, -1 or nullptr. A detail too long
// for the field is cut and still ends with a zero byte.
void fail(kovrel_video_error* error, kovrel_video_failure failure, const char* detail, int error_number = 0)
{
    if (error == nullptr)
        return;
    error->failure = failure;
    error->error_number = error_number;
    std::snprintf(error->detail, sizeof error->detail, "%s", detail);
}

// The failure a library's code stands for.
kovrel_video_failure failure_of(int code)
{
    // AVERROR turns an errno into the negative code the libraries return, so the comparisons are
    // made with the wrapped values. Whatever is neither ENOMEM nor EIO counts as damaged input;
    // refused_frame therefore takes only the out-of-memory answer from here.
    if (code == AVERROR(ENOMEM))
        return kovrel_video_out_of_memory;
    if (code == AVERROR(EIO))
        return kovrel_video_read_failed;
    return kovrel_video_damaged;
}

// Whether the logging object is a codec's or a container's context, which
// carry our reader or encoder in `opaque`.
bool is_class(void* object, const char* name)
{
    if (object == nullptr)
        return false;
    // The libraries' logging convention is that an object's first member points to its AVClass, so
    // the object can be read as a pointer to that pointer before its real type is known.
    const AVClass* kind = *static_cast<const AVClass* const*>(object);
    return kind != nullptr && kind->class_name != nullptr && std::strcmp(kind->class_name, name) == 0;
}

// The base that the reader and the encoder share, so that catch_log can mark either without
// knowing which it has. Nothing clears the flag: one logged error counts for the rest of the
// object's life.
struct Logged {
    bool error = false;
};

// Finds whom a log message concerns. The opaque pointers must be stored as Logged*, as
// open_container, open_decoder and start_encoder do, because the void* is cast back to exactly
// that type. The result is null for other classes and for contexts whose opaque was not set, and
// catch_log then drops the message.
Logged* logged_by(void* object)
{
    if (is_class(object, "AVCodecContext"))
        return static_cast<Logged*>(static_cast<AVCodecContext*>(object)->opaque);
    if (is_class(object, "AVFormatContext"))
        return static_cast<Logged*>(static_cast<AVFormatContext*>(object)->opaque);
    return nullptr;
}

void catch_log(void* object, int level, const char*, va_list)
{
    // Graver messages have smaller numbers: a warning (24) is above AV_LOG_ERROR (16) and ignored,
    // while a fatal message (8) goes on to set the flag.
    if (level > AV_LOG_ERROR)
        return;
    if (Logged* logged = logged_by(object))
        logged->error = true;
}

// The log callback belongs to the whole process, not to one context, so it is installed once,
// however many readers and encoders are opened and from whichever threads. Both open functions
// call this first, so that errors logged while opening are caught too.
void quiet_libraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(catch_log); });
}

// ---------------------------------------------------------------- reading

// The containers a depth video may come in; no other demuxer is tried, so
// a playlist or a concatenation script is never followed.
constexpr const char* read_containers = "matroska,webm,mov,mp4,m4a,3gp,3g2,mj2,avi";

// The container's read callback. It may return fewer bytes than asked for, but the end of the file
// has to be AVERROR_EOF and not 0. A read broken off by a signal (EINTR) is tried again, so that
// it does not pass for a failed file.
int read_descriptor(void* opaque, uint8_t* buffer, int size)
{
    const int fd = *static_cast<int*>(opaque);
    for (;;) {
        const ssize_t count = ::read(fd, buffer, static_cast<size_t>(size));
        if (count > 0)
            return static_cast<int>(count);
        if (count == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

// The container's seek callback, which also answers the question of the file's size. On a pipe the
// size is unknown (-1) and lseek fails, so its errno goes back as the library's code.
int64_t seek_descriptor(void* opaque, int64_t offset, int whence)
{
    const int fd = *static_cast<int*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
            return -1;
        return status.st_size;
    }
    // AVSEEK_FORCE is a flag that libavformat may add to whence; lseek does not know it, so it is
    // masked out and SEEK_SET, SEEK_CUR or SEEK_END remains.
    const off_t moved = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
    return moved < 0 ? AVERROR(errno) : moved;
}

// Nothing a file names is opened besides it.
int refuse_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

} // namespace

// Everything one open video needs. The address of fd is handed to the AVIOContext and the address
// of the Logged base to the container and the decoder, so the object must stay where it was made;
// open_reader makes it on the heap.
struct kovrel_video_reader : Logged {
    // The caller's descriptor. The destructor does not close it, and it must stay open as long as
    // the reader is in use.
    int fd = -1;
    AVIOContext* io = nullptr;
    AVFormatContext* container = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Made by frame_levels at the first frame that needs converting; it stays null when the frames
    // come as gray that can be taken directly.
    SwsContext* scaler = nullptr;
    int stream = -1;
    // Filled by open_decoder and not changed afterwards. frame_levels holds the decoded frames to
    // this size and picks 8 or 16 bits by it.
    kovrel_video_info info{};
    // Set once the file has no more packets and the decoder has been told so with a null packet.
    // Frames may still come out after that.
    bool draining = false;
    // Set once there is nothing more to hand out, by read_frame at the decoder's end or by
    // count_frames; read_frame then returns 0 without touching the decoder.
    bool ended = false;

    // Runs for half-opened readers too, since open_reader deletes the reader when a step fails;
    // the free functions accept pointers that are still null.
    ~kovrel_video_reader()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        // The container goes before the io it reads through. Because of AVFMT_FLAG_CUSTOM_IO it
        // leaves that io alone, so the io is freed here by hand.
        avformat_close_input(&container);
        // The buffer is freed through io->buffer and not through the pointer first allocated,
        // because libavformat may have replaced it. avio_context_free does not free it.
        if (io != nullptr)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

namespace {

// Puts the descriptor behind an AVIOContext and lets libavformat recognise the container. What has
// been made when a step fails stays in the reader for its destructor.
bool open_container(kovrel_video_reader& reader, kovrel_video_error* error)
{
    auto* buffer = static_cast<uint8_t*>(av_malloc(io_buffer_size));
    if (buffer == nullptr)
        return fail(error, kovrel_video_out_of_memory, "no memory for the file's buffer"), false;
    reader.io = avio_alloc_context(buffer, io_buffer_size, 0, &reader.fd, read_descriptor, nullptr, seek_descriptor);
    if (reader.io == nullptr) {
        // Until avio_alloc_context succeeds the buffer belongs to nobody else, and the destructor
        // could not find it through a null io.
        av_free(buffer);
        return fail(error, kovrel_video_out_of_memory, "no memory for the file's buffer"), false;
    }
    reader.container = avformat_alloc_context();
    if (reader.container == nullptr)
        return fail(error, kovrel_video_out_of_memory, "no memory for the container"), false;
    reader.container->pb = reader.io;
    reader.container->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Set before avformat_open_input, so that errors the demuxer logs while reading the header
    // already reach the reader's flag.
    reader.container->opaque = static_cast<Logged*>(&reader);
    reader.container->io_open = refuse_open;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", read_containers, 0);
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    const int opened = avformat_open_input(&reader.container, nullptr, nullptr, &options);
    // avformat_open_input takes out the options it used and leaves the others in the dictionary,
    // which has to be freed whether opening succeeded or not.
    av_dict_free(&options);
    if (opened < 0) {
        // avformat_open_input frees the context when it fails.
        return fail(error, kovrel_video_not_a_video, "no container that is read"), false;
    }
    // Reads ahead, and decodes if need be, to learn what the header does not say. open_decoder
    // relies on the size, pixel format and frame rate found here.
    if (avformat_find_stream_info(reader.container, nullptr) < 0)
        return fail(error, kovrel_video_damaged, "its streams could not be read"), false;
    return true;
}

// Chooses the video stream, checks its size against the caller's limit before a decoder is made
// for it, starts the decoder and fills in the info. open_container must have succeeded first.
bool open_decoder(kovrel_video_reader& reader, int64_t max_pixels, kovrel_video_error* error)
{
    const AVCodec* codec = nullptr;
    reader.stream = av_find_best_stream(reader.container, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (reader.stream == AVERROR_STREAM_NOT_FOUND)
        return fail(error, kovrel_video_not_a_video, "no video stream"), false;
    // A video stream without a decoder for it gives another negative code than a missing stream,
    // and so a failure of its own.
    if (reader.stream < 0 || codec == nullptr)
        return fail(error, kovrel_video_no_decoder, "a codec that is not decoded"), false;
    const AVStream* stream = reader.container->streams[reader.stream];
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0)
        return fail(error, kovrel_video_damaged, "frames of no size"), false;
    // Multiplied in 64 bits: a width and a height of 65536 each give 4294967296, which a 32-bit
    // int could not hold.
    if (static_cast<int64_t>(parameters->width) * parameters->height > max_pixels)
        return fail(error, kovrel_video_too_large, "frames of too many pixels"), false;

    reader.decoder = avcodec_alloc_context3(codec);
    if (reader.decoder == nullptr || avcodec_parameters_to_context(reader.decoder, parameters) < 0)
        return fail(error, kovrel_video_out_of_memory, "no memory for the decoder"), false;
    reader.decoder->opaque = static_cast<Logged*>(&reader);
    reader.decoder->thread_count = 0;  // as many as the machine has
    // A damaged packet is an error, not a frame patched up from its
    // neighbours.
    reader.decoder->err_recognition |= AV_EF_CRCCHECK | AV_EF_BITSTREAM | AV_EF_EXPLODE;
    if (avcodec_open2(reader.decoder, codec, nullptr) < 0)
        return fail(error, kovrel_video_no_decoder, "the decoder could not be started"), false;

    const AVRational rate = av_guess_frame_rate(reader.container, const_cast<AVStream*>(stream), nullptr);
    reader.info.width = parameters->width;
    reader.info.height = parameters->height;
    // Without a usable guess the rate is 25/1. The numerator and the denominator pass the same
    // test, so that they come from the same source and half a guess is not mixed with half a
    // default.
    reader.info.rate_numerator = rate.num > 0 && rate.den > 0 ? rate.num : 25;
    reader.info.rate_denominator = rate.num > 0 && rate.den > 0 ? rate.den : 1;
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters->format));
    // The depth of the first component, luma or gray, decides. A 10-bit format gives 16 and
    // yuv420p gives 8; an unknown format has no descriptor and gives 8 as well.
    reader.info.bits = format != nullptr && format->comp[0].depth > 8 ? 16 : 8;
    // Containers that do not store the number of frames leave it at 0, which is passed on as -1
    // for unknown; count_frames finds the number by reading the file.
    reader.info.frames = stream->nb_frames > 0 ? stream->nb_frames : -1;
    reader.packet = av_packet_alloc();
    reader.frame = av_frame_alloc();
    if (reader.packet == nullptr || reader.frame == nullptr)
        return fail(error, kovrel_video_out_of_memory, "no memory for the frames"), false;
    return true;
}

// Whether the pixel format's levels are full range unless a frame says
// otherwise: gray and RGB are, YUV is video range but for the JPEG kinds.
bool full_range_by_default(AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (descriptor == nullptr)
        return false;
    // One component is gray and two are gray with alpha. The RGB flag is asked for separately, as
    // those formats have three components or more.
    if ((descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0 || descriptor->nb_components <= 2)
        return true;
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P
        || format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

// Each 8-bit level v as the 16-bit 257 v, which is the byte beside itself:
// sixteen at a time. `to` may start the buffer `from` lies in the upper half
// of (to + count bytes on): level i is written at bytes 2 i and 2 i + 1,
// never past what is still to be read.
void widen(const uint8_t* from, uint16_t* to, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        // All sixteen bytes are loaded before either store, so the stores may run over the bytes
        // just read. Interleaving v with itself puts each byte beside its copy: 0xAB becomes
        // 0xABAB, which is 171 * 257 = 43947.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(v, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(v, v));
    }
#endif
    // The levels left over after the blocks of sixteen, or all of them without SSE2. The factor
    // 257 takes 0 to 0 and 255 to 65535, so both ends of the range are met exactly.
    for (; i < count; ++i)
        to[i] = static_cast<uint16_t>(from[i] * 257u);
}

// The decoded frame as 16-bit levels, through libswscale as ffmpeg turns a
// frame gray: video-range luma stretched to the full range.
bool frame_levels(kovrel_video_reader& reader, uint16_t* levels, kovrel_video_error* error)
{
    const AVFrame& frame = *reader.frame;
    // The caller's buffer was sized from the info, so a stream that changes its frame size midway
    // must stop here before anything is written into levels.
    if (frame.width != reader.info.width || frame.height != reader.info.height)
        return fail(error, kovrel_video_damaged, "frames of different sizes"), false;
    const auto source = static_cast<AVPixelFormat>(frame.format);
    const AVPixelFormat gray = reader.info.bits == 16 ? AV_PIX_FMT_GRAY16 : AV_PIX_FMT_GRAY8;
    // Gray frames already: their rows as they are, which is what libswscale
    // would make of them.
    if (source == AV_PIX_FMT_GRAY16 && gray == AV_PIX_FMT_GRAY16 && frame.color_range != AVCOL_RANGE_MPEG) {
        // Copied row by row, because a decoded frame's rows may be padded (linesize above width *
        // 2) while the levels lie without gaps.
        av_image_copy_plane(reinterpret_cast<uint8_t*>(levels), frame.width * 2, frame.data[0], frame.linesize[0],
                            frame.width * 2, frame.height);
        return true;
    }
    if (source == AV_PIX_FMT_GRAY8 && gray == AV_PIX_FMT_GRAY8 && frame.color_range != AVCOL_RANGE_MPEG) {
        for (int y = 0; y < frame.height; ++y)
            widen(frame.data[0] + std::ptrdiff_t(y) * frame.linesize[0], levels + size_t(y) * size_t(frame.width),
                  size_t(frame.width));
        return true;
    }
    // Gives back the same context as long as the size and the source format stay the same, and
    // otherwise frees it and makes another.
    reader.scaler = sws_getCachedContext(reader.scaler, frame.width, frame.height, source, frame.width,
                                         frame.height, gray, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (reader.scaler == nullptr)
        return fail(error, kovrel_video_no_decoder, "frames of a kind that cannot be made gray"), false;
    // A range stated by the frame comes first; the format's usual one decides only when the frame
    // states neither. The target is full range, so a video-range luma of 16 becomes black and 235
    // white.
    const bool full = frame.color_range == AVCOL_RANGE_JPEG
        || (frame.color_range != AVCOL_RANGE_MPEG && full_range_by_default(source));
    int* inverse = nullptr;
    int* table = nullptr;
    int source_range = 0, target_range = 0, brightness = 0, contrast = 0, saturation = 0;
    // Set again only when the ranges differ: setting them makes the
    // converter's tables anew.
    if (sws_getColorspaceDetails(reader.scaler, &inverse, &source_range, &table, &target_range, &brightness,
                                 &contrast, &saturation)
            >= 0
        && (source_range != (full ? 1 : 0) || target_range != 1))
        sws_setColorspaceDetails(reader.scaler, inverse, full ? 1 : 0, table, 1, brightness, contrast, saturation);

    const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    if (reader.info.bits == 16) {
        uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(levels), nullptr, nullptr, nullptr};
        int strides[4] = {frame.width * 2, 0, 0, 0};
        sws_scale(reader.scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
        return true;
    }
    // Eight bits made into the upper half of the levels' own buffer, then
    // widened from the start: level i ends at byte 2 i + 1, before byte
    // pixels + i + 1 still to be read.
    auto* bytes = reinterpret_cast<uint8_t*>(levels) + pixels;
    uint8_t* planes[4] = {bytes, nullptr, nullptr, nullptr};
    int strides[4] = {frame.width, 0, 0, 0};
    sws_scale(reader.scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    widen(bytes, levels, pixels);
    return true;
}

// Opens a video from a descriptor that stays the caller's. Null means failure, with the reason in
// error and everything made so far freed; a reader that is returned has its container and decoder
// running and goes to close_reader in the end.
kovrel_video_reader* open_reader(int fd, int64_t max_pixels, kovrel_video_error* error)
{
    quiet_libraries();
    auto* reader = new (std::nothrow) kovrel_video_reader;
    if (reader == nullptr)
        return fail(error, kovrel_video_out_of_memory, "no memory for the reader"), nullptr;
    reader->fd = fd;
    if (!open_container(*reader, error) || !open_decoder(*reader, max_pixels, error)) {
        delete reader;
        return nullptr;
    }
    return reader;
}

void reader_info(const kovrel_video_reader* reader, kovrel_video_info* info)
{
    *info = reader->info;
}

// Three signs of damage are joined: an error caught from the log, the decoder's flags on the
// frame, and the mark for a corrupt frame. As the logged error is not cleared, the frames after it
// are refused too.
bool damaged(kovrel_video_reader& reader, const AVFrame& frame)
{
    return reader.error || frame.decode_error_flags != 0 || (frame.flags & AV_FRAME_FLAG_CORRUPT) != 0;
}

// A packet that could not be read: the file's fault when its reads failed,
// else the container's.
void unread_packet(const kovrel_video_reader& reader, kovrel_video_error* error)
{
    const bool io = reader.container->pb != nullptr && reader.container->pb->error < 0;
    fail(error, io ? kovrel_video_read_failed : kovrel_video_damaged,
         io ? "the file could not be read" : "a packet that does not read");
}

// Makes the next frame into levels, which must have room for width * height values. Returns 1 for
// a frame, 0 at the end and -1 for a failure. Frames are taken out before packets are put in,
// because one packet may yield several frames or none yet.
int read_frame(kovrel_video_reader* reader, uint16_t* levels, kovrel_video_error* error)
{
    if (reader->ended)
        return 0;
    for (;;) {
        const int received = avcodec_receive_frame(reader->decoder, reader->frame);
        if (received == 0) {
            // Judged before converting, so that a damaged frame leaves the caller's levels as they
            // were. When the frame is sound but frame_levels fails, that function has already
            // filled in error.
            const bool bad = damaged(*reader, *reader->frame);
            const bool made = !bad && frame_levels(*reader, levels, error);
            av_frame_unref(reader->frame);
            if (bad)
                fail(error, kovrel_video_damaged, "a frame that does not decode");
            return made ? 1 : -1;
        }
        if (received == AVERROR_EOF) {
            reader->ended = true;
            // An error may be logged without a frame to show for it, for instance for the last
            // packet. It is reported here once; the next call finds ended set and returns 0.
            return reader->error ? (fail(error, kovrel_video_damaged, "a frame that does not decode"), -1) : 0;
        }
        if (received != AVERROR(EAGAIN))
            return fail(error, failure_of(received), "a frame that does not decode"), -1;
        // After the null packet a decoder may give frames or the end, but not ask for more input.
        // Without this check the loop would go back to reading a file that is already over.
        if (reader->draining)
            return fail(error, kovrel_video_damaged, "the decoder stopped early"), -1;

        // The decoder wants the next packet of the stream.
        const int read = av_read_frame(reader->container, reader->packet);
        if (read == AVERROR_EOF) {
            reader->draining = true;
            // The null packet starts the draining: decoders that reorder frames or work in several
            // threads still hold some, and they come out in the next rounds of the loop.
            avcodec_send_packet(reader->decoder, nullptr);
            continue;
        }
        if (read < 0)
            return unread_packet(*reader, error), -1;
        // Packets of other streams, such as sound, are read past and dropped. The packet is
        // released in either case, as the decoder takes its own reference to what it keeps.
        const bool ours = reader->packet->stream_index == reader->stream;
        const int sent = ours ? avcodec_send_packet(reader->decoder, reader->packet) : 0;
        av_packet_unref(reader->packet);
        if (sent < 0 && sent != AVERROR(EAGAIN))
            return fail(error, failure_of(sent), "a packet that does not decode"), -1;
    }
}

void close_reader(kovrel_video_reader* reader)
{
    delete reader;
}

// Counts the video stream's packets from the current place to the end, without decoding them. This
// uses up the file, so it needs a reader of its own: read_frame gives 0 afterwards.
int64_t count_frames(kovrel_video_reader* reader, kovrel_video_error* error)
{
    int64_t count = 0;
    for (;;) {
        const int read = av_read_frame(reader->container, reader->packet);
        if (read == AVERROR_EOF)
            break;
        if (read < 0 || reader->error)
            return unread_packet(*reader, error), -1;
        count += reader->packet->stream_index == reader->stream ? 1 : 0;
        av_packet_unref(reader->packet);
    }
    reader->ended = true;
    return count;
}

} // namespace

// ---------------------------------------------------------------- writing

struct kovrel_video_encoder : Logged {
    kovrel_video_settings settings{};
    kovrel_video_output output{};
    // Kept because libavformat hands back its own codes; refused and finish_encoder take the
    // output's errno for the caller from here.
    int write_error = 0;  // the errno of the output's first refusal
    AVIOContext* io = nullptr;
    AVFormatContext* container = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Null when the encoder takes the caller's 32-bit pixels as they are. encode_frame and
    // convert_frame choose their way by this pointer.
    SwsContext* converter = nullptr;
    // Counts frames, in units of the encoder's time base of one frame each; encode_frame and
    // encode_converted share it, so the order of their calls is the order of the frames in the
    // video.
    int64_t next_pts = 0;
    bool header_written = false;

    // Frees without writing: no packet is drained and no trailer made here. A video is complete
    // only when finish_encoder has succeeded before.
    ~kovrel_video_encoder()
    {
        sws_freeContext(converter);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        avformat_free_context(container);
        if (io != nullptr)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

namespace {

// Passes the muxer's bytes to the caller's output. After a failure further bytes are refused with
// the same errno without asking the output again, so that nothing is written behind a gap.
int write_output(void* opaque, uint8_t* bytes, int size)
{
    auto& encoder = *static_cast<kovrel_video_encoder*>(opaque);
    if (encoder.write_error != 0)
        return AVERROR(encoder.write_error);
    const int failed = encoder.output.write(encoder.output.context, bytes, static_cast<size_t>(size));
    if (failed != 0) {
        encoder.write_error = failed;
        return AVERROR(failed);
    }
    return size;
}

int64_t seek_output(void* opaque, int64_t offset, int whence)
{
    auto& encoder = *static_cast<kovrel_video_encoder*>(opaque);
    if (whence == AVSEEK_SIZE)
        return -1;  // the muxers do without
    int error_number = 0;
    const int64_t moved = encoder.output.seek(encoder.output.context, offset, whence & ~AVSEEK_FORCE, &error_number);
    if (moved < 0) {
        // Recorded like a failed write, so that the caller hears of the file and not of the
        // encoder. EIO stands in when the output gave no number.
        encoder.write_error = error_number != 0 ? error_number : EIO;
        return AVERROR(encoder.write_error);
    }
    return moved;
}

struct Codec {
    const char* name;        // libavcodec's encoder
    AVPixelFormat pixels;    // what it is given
    const char* container;   // libavformat's muxer
};

// The encoder and its pixels for each container and quality: lossless
// ones take the frames' own RGB, lossy ones 4:2:0.
Codec codec_for(const kovrel_video_settings& settings)
{
    // The two 32-bit formats take the caller's pixels without converting, while GBRP and YUV420P
    // lie in planes and need the converter. Matroska is lossless whatever the crf; for the others
    // a crf of 0 means lossless.
    switch (settings.container) {
    case kovrel_video_mkv:
        return {"ffv1", AV_PIX_FMT_0RGB32, "matroska"};
    case kovrel_video_mp4:
        return settings.crf == 0 ? Codec{"libx264rgb", AV_PIX_FMT_BGR0, "mp4"}
                                 : Codec{"libx264", AV_PIX_FMT_YUV420P, "mp4"};
    case kovrel_video_webm:
        return settings.crf == 0 ? Codec{"libvpx-vp9", AV_PIX_FMT_GBRP, "webm"}
                                 : Codec{"libvpx-vp9", AV_PIX_FMT_YUV420P, "webm"};
    }
    return {"ffv1", AV_PIX_FMT_0RGB32, "matroska"};
}

// Adds the codec's private options to the dictionary and may set fields of the encoder's context,
// so it has to run after the context is allocated and before avcodec_open2.
void set_quality(kovrel_video_encoder& video, AVDictionary** options)
{
    const kovrel_video_settings& settings = video.settings;
    char crf[16];
    std::snprintf(crf, sizeof crf, "%d", settings.crf);
    switch (settings.container) {
    case kovrel_video_mkv:
        // Level 3 is the FFV1 version that has checksums for its slices. With slicecrc a damaged
        // slice is noticed when the file is decoded, which is what the reader's CRC check looks
        // for.
        av_dict_set(options, "level", "3", 0);
        av_dict_set(options, "slicecrc", "1", 0);
        av_dict_set(options, "slices", "16", 0);
        break;
    case kovrel_video_mp4:
        av_dict_set(options, "preset", "medium", 0);
        if (settings.crf == 0) {
            av_dict_set(options, "qp", "0", 0);  // lossless
        } else {
            av_dict_set(options, "crf", crf, 0);
            // Set only for lossy video, because x264's high profile does not allow lossless
            // coding.
            av_dict_set(options, "profile", "high", 0);
        }
        break;
    case kovrel_video_webm:
        av_dict_set(options, "row-mt", "1", 0);
        if (settings.crf == 0) {
            av_dict_set(options, "lossless", "1", 0);
        } else {
            av_dict_set(options, "crf", crf, 0);
            video.encoder->bit_rate = 0;  // constant quality
        }
        break;
    }
}

// What the container refused: the output's failure when it refused the
// bytes, else `detail`.
void refused(const kovrel_video_encoder& video, kovrel_video_error* error, const char* detail)
{
    if (video.write_error != 0)
        fail(error, kovrel_video_write_failed, "the file could not be written", video.write_error);
    else
        fail(error, kovrel_video_encoder_failed, detail);
}

// Builds the chain from muxer to output and from frames to encoder, then writes the header. Its
// order matters: the encoder is opened before its parameters are copied to the stream, and the
// stream is complete before the header. On failure open_encoder deletes what was made.
bool start_encoder(kovrel_video_encoder& video, kovrel_video_error* error)
{
    const kovrel_video_settings& settings = video.settings;
    const Codec codec = codec_for(settings);
    if (avformat_alloc_output_context2(&video.container, nullptr, codec.container, nullptr) < 0)
        return fail(error, kovrel_video_encoder_failed, "the container could not be made"), false;
    video.container->opaque = static_cast<Logged*>(&video);
    // The same frames give the same bytes: no random identifiers and no
    // library versions in the file.
    video.container->flags |= AVFMT_FLAG_BITEXACT;

    auto* buffer = static_cast<uint8_t*>(av_malloc(io_buffer_size));
    if (buffer == nullptr)
        return fail(error, kovrel_video_out_of_memory, "no memory for the file's buffer"), false;
    video.io = avio_alloc_context(buffer, io_buffer_size, 1, &video, nullptr, write_output,
                                  settings.streamed ? nullptr : seek_output);
    if (video.io == nullptr) {
        av_free(buffer);
        return fail(error, kovrel_video_out_of_memory, "no memory for the file's buffer"), false;
    }
    // A streamed output gets no seek callback and is marked unseekable, so the muxer knows from
    // the start that it cannot go back to fill in sizes.
    video.io->seekable = settings.streamed ? 0 : AVIO_SEEKABLE_NORMAL;
    video.container->pb = video.io;
    video.container->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVCodec* encoder = avcodec_find_encoder_by_name(codec.name);
    if (encoder == nullptr)
        return fail(error, kovrel_video_encoder_failed, "its encoder is not in libavcodec"), false;
    video.stream = avformat_new_stream(video.container, nullptr);
    video.encoder = avcodec_alloc_context3(encoder);
    if (video.stream == nullptr || video.encoder == nullptr)
        return fail(error, kovrel_video_out_of_memory, "no memory for the encoder"), false;
    video.encoder->opaque = static_cast<Logged*>(&video);
    video.encoder->width = settings.width;
    video.encoder->height = settings.height;
    video.encoder->pix_fmt = codec.pixels;
    // One tick lasts one frame: for 30000/1001 frames a second it is 1001/30000 s, and the frame
    // numbers serve as time stamps with no rounding.
    video.encoder->time_base = AVRational{settings.rate_denominator, settings.rate_numerator};
    video.encoder->framerate = AVRational{settings.rate_numerator, settings.rate_denominator};
    video.encoder->thread_count = settings.threads;
    if (codec.pixels == AV_PIX_FMT_YUV420P) {
        // What libswscale makes of RGB by default, said for the players.
        video.encoder->colorspace = AVCOL_SPC_SMPTE170M;
        video.encoder->color_range = AVCOL_RANGE_MPEG;
    }
    // Containers such as MP4 keep the codec's headers in one place and not in the packets. The
    // encoder must be told before it is opened, since it makes its extradata then.
    if ((video.container->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        video.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    video.encoder->flags |= AV_CODEC_FLAG_BITEXACT;

    AVDictionary* options = nullptr;
    set_quality(video, &options);
    const int opened = avcodec_open2(video.encoder, encoder, &options);
    av_dict_free(&options);
    if (opened < 0)
        return fail(error, kovrel_video_encoder_failed, "the encoder refused its settings"), false;
    // Copied only after opening, because the extradata that the container's header needs does not
    // exist before.
    if (avcodec_parameters_from_context(video.stream->codecpar, video.encoder) < 0)
        return fail(error, kovrel_video_out_of_memory, "no memory for the stream"), false;
    video.stream->time_base = video.encoder->time_base;
    video.stream->avg_frame_rate = video.encoder->framerate;

    video.frame = av_frame_alloc();
    video.packet = av_packet_alloc();
    if (video.frame == nullptr || video.packet == nullptr)
        return fail(error, kovrel_video_out_of_memory, "no memory for the frames"), false;
    video.frame->format = codec.pixels;
    video.frame->width = settings.width;
    video.frame->height = settings.height;
    // The two packed formats use the caller's pixels as the frame's data, so the frame gets no
    // buffer of its own; the others need one for the converter to write into.
    if (codec.pixels != AV_PIX_FMT_0RGB32 && codec.pixels != AV_PIX_FMT_BGR0) {
        if (av_frame_get_buffer(video.frame, 0) < 0)
            return fail(error, kovrel_video_out_of_memory, "no memory for the frames"), false;
        video.converter = sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGR0, settings.width,
                                         settings.height, codec.pixels, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (video.converter == nullptr)
            return fail(error, kovrel_video_encoder_failed, "the frames could not be converted"), false;
    }

    AVDictionary* muxing = nullptr;
    if (settings.streamed && settings.container == kovrel_video_mp4)
        av_dict_set(&muxing, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    const int header = avformat_write_header(video.container, &muxing);
    av_dict_free(&muxing);
    if (header < 0)
        return refused(video, error, "the container refused the stream"), false;
    video.header_written = true;
    return true;
}

// Every packet the encoder has ready, into the file.
bool write_packets(kovrel_video_encoder& video, kovrel_video_error* error)
{
    for (;;) {
        const int received = avcodec_receive_packet(video.encoder, video.packet);
        // Both are good ends: EAGAIN means the encoder wants another frame first, and AVERROR_EOF
        // that it has been drained. A frame may therefore be taken without a packet being written
        // for it yet.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return fail(error, kovrel_video_encoder_failed, "the encoder failed"), false;
        // Writing the header may have changed the stream's time base. Matroska counts
        // milliseconds, so at 25 frames a second frame 3, at 3 * 1/25 s, gets the time stamp 120.
        av_packet_rescale_ts(video.packet, video.encoder->time_base, video.stream->time_base);
        video.packet->stream_index = video.stream->index;
        const int written = av_write_frame(video.container, video.packet);
        // av_write_frame leaves the packet with its caller, so it is released before the result is
        // looked at and a failed write does not keep it.
        av_packet_unref(video.packet);
        if (written < 0)
            return refused(video, error, "the container refused a frame"), false;
    }
}

// Copies the settings and the output's functions, so those two need not outlive the call. What
// output.context points to must last until the final write in finish_encoder. Null means failure,
// with the reason in error.
kovrel_video_encoder* open_encoder(const kovrel_video_settings* settings, kovrel_video_output output,
                                   kovrel_video_error* error)
{
    quiet_libraries();
    auto* video = new (std::nothrow) kovrel_video_encoder;
    if (video == nullptr)
        return fail(error, kovrel_video_out_of_memory, "no memory for the encoder"), nullptr;
    video->settings = *settings;
    video->output = output;
    if (!start_encoder(*video, error)) {
        delete video;
        return nullptr;
    }
    return video;
}

// A frame avcodec_send_frame did not take: for want of memory, or the
// encoder's refusal.
void refused_frame(int sent, kovrel_video_error* error)
{
    fail(error, failure_of(sent) == kovrel_video_out_of_memory ? kovrel_video_out_of_memory
                                                               : kovrel_video_encoder_failed,
         "the encoder refused a frame");
}

// Encodes one frame of width * height pixels without gaps between rows and writes the packets that
// are ready. Returns 0 or -1. It does alone what convert_frame and encode_converted do in two
// steps.
int encode_frame(kovrel_video_encoder* video, const uint32_t* pixels, kovrel_video_error* error)
{
    const int width = video->settings.width;
    const int height = video->settings.height;
    AVFrame& frame = *video->frame;
    if (video->converter != nullptr) {
        // The encoder may still hold a reference to the last frame's buffer; writing into it would
        // change a picture not yet encoded. In that case the frame gets a new buffer here.
        if (av_frame_make_writable(&frame) < 0)
            return fail(error, kovrel_video_out_of_memory, "no memory for the frames"), -1;
        const uint8_t* planes[4] = {reinterpret_cast<const uint8_t*>(pixels), nullptr, nullptr, nullptr};
        const int strides[4] = {width * 4, 0, 0, 0};
        sws_scale(video->converter, planes, strides, 0, height, frame.data, frame.linesize);
    } else {
        // The frame's own pixels, which the encoder reads before it returns.
        frame.data[0] = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(pixels));
        frame.linesize[0] = width * 4;
    }
    frame.pts = video->next_pts++;
    const int sent = avcodec_send_frame(video->encoder, &frame);
    // The pixels were only lent for this call, so the frame must not keep pointing at memory the
    // caller may free or use again.
    if (video->converter == nullptr) {
        frame.data[0] = nullptr;
        frame.linesize[0] = 0;
    }
    if (sent < 0)
        return refused_frame(sent, error), -1;
    return write_packets(*video, error) ? 0 : -1;
}

// The planes of a converted frame, one after the other, as
// av_image_fill_arrays lays them out without padding.
size_t converted_size(const kovrel_video_encoder* video)
{
    // The alignment of 1 means rows without padding. For 640 by 480, YUV420P needs 307200 + 2 *
    // 76800 = 460800 bytes and the 32-bit formats 1228800. The caller sizes the buffer for
    // convert_frame by this; 0 means the size could not be worked out.
    const int size = av_image_get_buffer_size(video->encoder->pix_fmt, video->settings.width, video->settings.height, 1);
    return size < 0 ? 0 : size_t(size);
}

// A converter of this thread's own for each frame size and kind: libswscale's
// contexts are not to be shared between threads.
SwsContext* thread_converter(int width, int height, AVPixelFormat target)
{
    struct Kept {
        SwsContext* context = nullptr;
        ~Kept() { sws_freeContext(context); }
    };
    // Each thread keeps one context, freed when the thread ends. A call with another size or
    // target replaces it, so a thread that alternates between two videos of different kinds makes
    // it anew each time.
    thread_local Kept kept;
    kept.context = sws_getCachedContext(kept.context, width, height, AV_PIX_FMT_BGR0, width, height, target,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr);
    return kept.context;
}

// The first half of encode_frame, set apart so that several threads can each prepare a frame. It
// changes nothing in video and uses the calling thread's converter. converted needs converted_size
// bytes and then goes to encode_converted.
int convert_frame(const kovrel_video_encoder* video, const uint32_t* pixels, uint8_t* converted,
                  kovrel_video_error* error)
{
    const int width = video->settings.width;
    const int height = video->settings.height;
    const AVPixelFormat target = video->encoder->pix_fmt;
    if (video->converter == nullptr) {
        // No conversion is needed, but the pixels are still copied, so that encode_converted finds
        // its input in the same place for every format. The 4 bytes a pixel agree with
        // converted_size.
        std::memcpy(converted, pixels, size_t(width) * size_t(height) * 4);
        return 0;
    }
    uint8_t* planes[4] = {};
    int strides[4] = {};
    if (av_image_fill_arrays(planes, strides, converted, target, width, height, 1) < 0)
        return fail(error, kovrel_video_encoder_failed, "the frames could not be converted"), -1;
    SwsContext* converter = thread_converter(width, height, target);
    if (converter == nullptr)
        return fail(error, kovrel_video_out_of_memory, "no memory to convert the frames"), -1;
    const uint8_t* source[4] = {reinterpret_cast<const uint8_t*>(pixels), nullptr, nullptr, nullptr};
    const int source_strides[4] = {width * 4, 0, 0, 0};
    sws_scale(converter, source, source_strides, 0, height, planes, strides);
    return 0;
}

// The second half of encode_frame. It gives out the time stamp and feeds the encoder, so unlike
// convert_frame it must be called for one frame at a time and in the order of the video.
int encode_converted(kovrel_video_encoder* video, const uint8_t* converted, kovrel_video_error* error)
{
    AVFrame& frame = *video->frame;
    const int width = video->settings.width;
    const int height = video->settings.height;
    // The frame points into the converted bytes, which the encoder copies
    // or reads before avcodec_send_frame returns (it owns no reference).
    AVFrame borrowed{};
    borrowed.format = frame.format;
    borrowed.width = width;
    borrowed.height = height;
    borrowed.color_range = video->encoder->color_range;
    borrowed.colorspace = video->encoder->colorspace;
    // Must use the same format, size and alignment of 1 as convert_frame, or the planes would be
    // looked for at the wrong offsets. It sets pointers and row lengths and copies nothing.
    if (av_image_fill_arrays(borrowed.data, borrowed.linesize, converted, video->encoder->pix_fmt, width, height, 1) < 0)
        return fail(error, kovrel_video_encoder_failed, "the frames could not be converted"), -1;
    borrowed.pts = video->next_pts++;
    // Lent to libavcodec as a buffer it may reference, so that it does not
    // copy the frame first; the encoders take it before the packets
    // written below are drained, while the caller keeps it.
    borrowed.buf[0] = av_buffer_create(const_cast<uint8_t*>(converted), converted_size(video),
                                       [](void*, uint8_t*) {}, nullptr, AV_BUFFER_FLAG_READONLY);
    if (borrowed.buf[0] == nullptr)
        return fail(error, kovrel_video_out_of_memory, "no memory for the frames"), -1;
    borrowed.extended_data = borrowed.data;
    const int sent = avcodec_send_frame(video->encoder, &borrowed);
    // Packets are drained only when the frame was taken. If write_packets fails it has filled in
    // error itself; a refused frame is reported below, after the reference is given back.
    const bool written = sent >= 0 && write_packets(*video, error);
    av_buffer_unref(&borrowed.buf[0]);
    if (sent < 0)
        return refused_frame(sent, error), -1;
    return written ? 0 : -1;
}

// Ends the video, once and after the last frame: the null frame makes the encoder give up what it
// still holds, then come the remaining packets and the trailer. The encoder takes no more frames
// afterwards and is still to be closed.
int finish_encoder(kovrel_video_encoder* video, kovrel_video_error* error)
{
    if (avcodec_send_frame(video->encoder, nullptr) < 0)
        return fail(error, kovrel_video_encoder_failed, "the encoder could not be drained"), -1;
    if (!write_packets(*video, error))
        return -1;
    const int trailer = av_write_trailer(video->container);
    // The last bytes may still lie in the io's buffer, and the output may refuse them only now. So
    // write_error is looked at after the flush, and before the trailer's result, to name the file
    // as the cause.
    avio_flush(video->io);
    if (video->write_error != 0)
        return fail(error, kovrel_video_write_failed, "the file could not be written", video->write_error), -1;
    if (trailer < 0 || video->io->error < 0)
        return fail(error, kovrel_video_encoder_failed, "the container could not be ended"), -1;
    return 0;
}

void close_encoder(kovrel_video_encoder* video)
{
    delete video;
}

// The entries are matched by position, so their order must be that of the members of
// kovrel_video_functions. The version comes first.
constexpr kovrel_video_functions functions{
    KOVREL_VIDEO_MODULE_VERSION,
    open_reader,
    reader_info,
    read_frame,
    close_reader,
    count_frames,
    open_encoder,
    encode_frame,
    converted_size,
    convert_frame,
    encode_converted,
    finish_encoder,
    close_encoder,
};

} // namespace

// The module's way in. C linkage keeps the name unmangled, and the visibility attribute exports it
// even if the rest is built hidden. The table is static, so the pointer stays good as long as the
// module is loaded and is not to be freed.
extern "C" __attribute__((visibility("default"))) const kovrel_video_functions* kovrel_video_module(void)
{
    return &functions;
}
