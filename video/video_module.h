/* The crossing into the video module: FFmpeg's libraries are large and bring
   dozens more with them, so they are loaded with the module that uses them
   on the first video, not when a program starts. The module's C++ library
   may be another copy than the program's (kovrel-convert links its own), so
   nothing of C++ crosses: plain structures, descriptors and functions, and
   errors as text in the caller's buffer. */
#ifndef KOVREL_VIDEO_MODULE_H
#define KOVREL_VIDEO_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a structure or a function below changes. */
#define KOVREL_VIDEO_MODULE_VERSION 1

/* What went wrong, for the program to say it in its own words. */
enum kovrel_video_failure {
    kovrel_video_ok = 0,
    kovrel_video_not_a_video,   /* no stream of pictures, or no container read */
    kovrel_video_no_decoder,    /* a codec libavcodec does not decode */
    kovrel_video_damaged,       /* data that does not decode */
    kovrel_video_read_failed,   /* the file could not be read */
    kovrel_video_too_large,     /* a frame beyond the pixels allowed */
    kovrel_video_encoder_failed,
    kovrel_video_write_failed,  /* the output refused the bytes; errno in `error_number` */
    kovrel_video_out_of_memory
};

struct kovrel_video_error {
    enum kovrel_video_failure failure;
    int error_number;  /* errno of a failed read or write, else 0 */
    char detail[160];  /* a few words of ours on what failed, lower case */
};

struct kovrel_video_reader;

struct kovrel_video_info {
    int width;
    int height;
    int rate_numerator;   /* frames per second as a fraction: 30000/1001 */
    int rate_denominator;
    int bits;             /* 8 or 16: the levels the frames carry */
    int64_t frames;       /* as the container says, or -1 when it does not */
};

enum kovrel_video_container { kovrel_video_mkv, kovrel_video_mp4, kovrel_video_webm };

struct kovrel_video_settings {
    enum kovrel_video_container container;
    int width;
    int height;
    int rate_numerator;
    int rate_denominator;
    int crf;          /* mp4 and webm: 0 is lossless RGB */
    int streamed;     /* the output cannot seek: Matroska without cues, MP4 fragmented */
    int threads;      /* the encoder's, 0 for as many as it likes */
};

/* Where the encoder's bytes go: write returns 0 or an errno; seek (used
   only when not streamed) returns the new offset or -1 with an errno. */
struct kovrel_video_output {
    void* context;
    int (*write)(void* context, const uint8_t* bytes, size_t size);
    int64_t (*seek)(void* context, int64_t offset, int whence, int* error_number);
};

struct kovrel_video_encoder;

struct kovrel_video_functions {
    int version;

    /* Reads from the descriptor, which the caller keeps open (and
       positioned at the start) until it closes the reader. */
    struct kovrel_video_reader* (*open_reader)(int fd, int64_t max_pixels, struct kovrel_video_error* error);
    void (*reader_info)(const struct kovrel_video_reader* reader, struct kovrel_video_info* info);
    /* The next frame's levels, width x height from the top row, 0 to 65535
       (an 8-bit level v as 257 v): 1, or 0 after the last frame, or -1. */
    int (*read_frame)(struct kovrel_video_reader* reader, uint16_t* levels, struct kovrel_video_error* error);
    void (*close_reader)(struct kovrel_video_reader* reader);
    /* The packets of the reader's video stream, counted from where it is
       without decoding them: one for each frame. -1 on failure. */
    int64_t (*count_frames)(struct kovrel_video_reader* reader, struct kovrel_video_error* error);

    struct kovrel_video_encoder* (*open_encoder)(const struct kovrel_video_settings* settings,
                                                 struct kovrel_video_output output,
                                                 struct kovrel_video_error* error);
    /* A frame of pixels 0xFFRRGGBB, width x height from the top row: 0 or -1. */
    int (*encode_frame)(struct kovrel_video_encoder* encoder, const uint32_t* pixels,
                        struct kovrel_video_error* error);
    /* The bytes of a frame as the encoder takes it (its planes one after
       the other), and a frame of pixels turned into them: on any thread, for
       several frames at once, so that the encoder's thread only encodes.
       0 or -1. */
    size_t (*converted_size)(const struct kovrel_video_encoder* encoder);
    int (*convert_frame)(const struct kovrel_video_encoder* encoder, const uint32_t* pixels, uint8_t* converted,
                         struct kovrel_video_error* error);
    /* A frame made by convert_frame: 0 or -1. */
    int (*encode_converted)(struct kovrel_video_encoder* encoder, const uint8_t* converted,
                            struct kovrel_video_error* error);
    /* Drains the encoder and ends the file: 0 or -1. */
    int (*finish_encoder)(struct kovrel_video_encoder* encoder, struct kovrel_video_error* error);
    void (*close_encoder)(struct kovrel_video_encoder* encoder);
};

/* The module's one exported symbol. */
const struct kovrel_video_functions* kovrel_video_module(void);

#ifdef __cplusplus
}
#endif

#endif
