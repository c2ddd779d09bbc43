/* The yardstick for one poster: the least a program does to turn a 16-bit
 * gray PNG depth map of the output's own size and an uncompressed 24- or
 * 32-bit BMP pattern into a PNG stereogram, streamed 16 rows at a time.
 * Rows are decoded by libspng as they come, each sample's level rounded
 * from 16 bits, drawn with the sized conversion's rules (the 640 x 480
 * geometry scaled by W / 640, a pattern smaller than the tile enlarged by
 * that factor), packed as RGB behind filter byte 0 and handed to ISA-L's
 * stateful deflate at level 1; the file is written through a temporary one
 * beside it and renamed. Nothing more is checked: it takes well-formed
 * files only, and serves the poster benchmark (poster_bench.sh).
 *
 *   kovrel-streamed-poster MAP16.png PATTERN.bmp OUT.png
 */
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <spng.h>

#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { band = 16 };

static int64_t rounded(int64_t numerator, int64_t denominator)
{
    return (2 * numerator + denominator) / (2 * denominator);
}

static int scaled(int64_t length, int64_t width)
{
    return (int)rounded(length * width, 640);
}

static uint32_t le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void be32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

/* The tile from the pattern: its top-left block, or the pattern enlarged by
 * W / 640 when it is smaller; the rest the window's button face. */
static uint32_t *make_tile(const char *name, int W, int tw, int th)
{
    static uint8_t file[1 << 20];
    uint32_t *tile = malloc(sizeof *tile * (size_t)tw * (size_t)th);
    for (int i = 0; i < tw * th; ++i)
        tile[i] = 0xFFF0F0F0u;
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    ssize_t size = fd < 0 ? -1 : read(fd, file, sizeof file);
    if (fd >= 0)
        close(fd);
    if (size < 54)
        return tile;
    int w = (int)le32(file + 18), h = (int)le32(file + 22), bytes = (file[28] | file[29] << 8) / 8;
    int stride = (w * bytes + 3) / 4 * 4, large = w >= tw && h >= th;
    int cw = large ? w : scaled(w, W), ch = large ? h : scaled(h, W);
    for (int y = 0; y < th && y < ch; ++y)
        for (int x = 0; x < tw && x < cw; ++x) {
            int sx = large ? x : (int)((int64_t)x * 640 / W), sy = large ? y : (int)((int64_t)y * 640 / W);
            const uint8_t *p = file + le32(file + 10) + (size_t)(h - 1 - sy) * (size_t)stride + (size_t)(sx * bytes);
            if (p + 3 <= file + size)
                tile[y * tw + x] = 0xFF000000u | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
        }
    return tile;
}

static int write_all(int fd, const uint8_t *p, size_t n)
{
    while (n > 0) {
        ssize_t done = write(fd, p, n);
        if (done <= 0)
            return -1;
        p += done;
        n -= (size_t)done;
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fputs("usage: kovrel-streamed-poster MAP16.png PATTERN.bmp OUT.png\n", stderr);
        return 2;
    }
    FILE *map = fopen(argv[1], "rb");
    spng_ctx *ctx = spng_ctx_new(0);
    struct spng_ihdr ihdr;
    if (map == NULL || spng_set_png_file(ctx, map) || spng_get_ihdr(ctx, &ihdr) || ihdr.bit_depth != 16
        || ihdr.color_type != SPNG_COLOR_TYPE_GRAYSCALE || ihdr.interlace_method != 0) {
        fputs("kovrel-streamed-poster: a 16-bit gray PNG that is not interlaced is needed\n", stderr);
        return 1;
    }
    const int W = (int)ihdr.width, H = (int)ihdr.height;
    const int tw = scaled(60, W), th = scaled(40, W), strip = scaled(300, W);
    const int left = scaled(301, W) - 1, right = scaled(359, W), wrap = strip + tw;
    int separation[256];
    for (int s = 0; s < 256; ++s)
        separation[s] = (int)rounded((int64_t)(68 * 16 - (s >> 4 << 4)) * W, 640 * 16);
    uint32_t *tile = make_tile(argv[2], W, tw, th);

    const size_t row_bytes = 1 + 3 * (size_t)W;
    uint8_t *samples = malloc(2 * (size_t)W), *depth = malloc((size_t)W);
    uint32_t *px = malloc(sizeof *px * (size_t)W);
    uint8_t *rows = malloc(row_bytes * band);
    size_t room = row_bytes * band + (1 << 16), used = 0, capacity = 1 << 20;
    uint8_t *file = malloc(capacity);
    static uint8_t level_buffer[ISAL_DEF_LVL1_DEFAULT];
    struct isal_zstream stream;
    memset(&stream, 0, sizeof stream);
    isal_deflate_init(&stream);
    stream.level = 1;
    stream.level_buf = level_buffer;
    stream.level_buf_size = sizeof level_buffer;
    stream.gzip_flag = IGZIP_ZLIB;

    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    memcpy(file, signature, 8);
    uint8_t *h = file + 8;
    be32(h, 13);
    memcpy(h + 4, "IHDR", 4);
    be32(h + 8, (uint32_t)W);
    be32(h + 12, (uint32_t)H);
    memcpy(h + 16, "\x08\x02\x00\x00\x00", 5);
    be32(h + 21, crc32_gzip_refl(0, h + 4, 17));
    used = 8 + 25 + 8; /* the IDAT's length and type come before its data */

    if (spng_decode_image(ctx, NULL, 0, SPNG_FMT_RAW, SPNG_DECODE_PROGRESSIVE)) {
        fputs("kovrel-streamed-poster: the map does not decode\n", stderr);
        return 1;
    }
    for (int first = 0; first < H; first += band) {
        uint8_t *at = rows;
        for (int y = first; y < first + band && y < H; ++y) {
            int status = spng_decode_row(ctx, samples, 2 * (size_t)W);
            if (status != 0 && status != SPNG_EOI) {
                fputs("kovrel-streamed-poster: the map does not decode\n", stderr);
                return 1;
            }
            for (int x = 0; x < W; ++x)
                depth[x] = (uint8_t)((2 * (samples[2 * x] << 8 | samples[2 * x + 1]) + 257) / 514);
            memcpy(px + strip, tile + (size_t)(y % th) * (size_t)tw, sizeof *px * (size_t)tw);
            for (int x = left; x >= 0; --x) {
                int src = x + separation[depth[x + tw]];
                if (src >= wrap)
                    src -= tw;
                px[x] = px[src];
            }
            for (int x = right; x < W; ++x)
                px[x] = px[x - separation[depth[x]]];
            *at++ = 0;
            for (int x = 0; x < W; ++x) {
                *at++ = (uint8_t)(px[x] >> 16);
                *at++ = (uint8_t)(px[x] >> 8);
                *at++ = (uint8_t)px[x];
            }
        }
        stream.next_in = rows;
        stream.avail_in = (uint32_t)(at - rows);
        stream.end_of_stream = first + band >= H;
        do {
            if (capacity - used < room) {
                capacity = 2 * capacity + room;
                file = realloc(file, capacity);
            }
            stream.next_out = file + used;
            stream.avail_out = (uint32_t)(capacity - used);
            if (isal_deflate(&stream) != COMP_OK)
                return 1;
            used = (size_t)(stream.next_out - file);
        } while (stream.avail_in > 0 || (stream.end_of_stream && stream.internal_state.state != ZSTATE_END));
    }
    const size_t data = used - (8 + 25 + 8);
    if (capacity - used < 16)
        file = realloc(file, capacity = used + 16);
    be32(file + 33, (uint32_t)data);
    memcpy(file + 37, "IDAT", 4);
    be32(file + used, crc32_gzip_refl(0, file + 37, 4 + data));
    used += 4;
    memcpy(file + used, "\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    used += 12;

    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.XXXXXX", argv[3]);
    int fd = mkstemp(temporary);
    if (fd < 0 || write_all(fd, file, used) != 0 || close(fd) != 0 || rename(temporary, argv[3]) != 0) {
        perror(argv[3]);
        unlink(temporary);
        return 1;
    }
    return 0;
}
