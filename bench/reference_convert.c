/* The floor for one whole kovrel-convert process: the least a program can
 * do for the same work, linked statically. It reads the depth map's rows and
 * an uncompressed 24- or 32-bit pattern, renders the stereogram with the
 * same rules, and saves it safely: a temporary file beside the output,
 * every write checked, then renamed over it. Nothing more is checked, so
 * it takes only well-formed files; it serves the process benchmark, and the
 * converter's tests as a second opinion on its bytes.
 *
 *   reference-convert DEPTHMAP PATTERN OUTPUT
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

enum { width = 640, height = 480, tile_w = 60, tile_h = 40, strip = 300, header = 1078 };

static uint32_t picture[height][width];

static int read_all(const char *name, uint8_t *out, size_t size, size_t at)
{
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t done = 0;
    while (done < size) {
        ssize_t got = pread(fd, out + done, size - done, (off_t)(at + done));
        if (got <= 0)
            break;
        done += (size_t)got;
    }
    close(fd);
    return done == size ? 0 : -1;
}

static uint32_t le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void seed(const char *pattern_name)
{
    static uint8_t file[64 * 1024];
    uint32_t tile[tile_h][tile_w];
    for (int y = 0; y < tile_h; ++y)
        for (int x = 0; x < tile_w; ++x)
            tile[y][x] = 0xFFF0F0F0u;
    int fd = open(pattern_name, O_RDONLY | O_CLOEXEC);
    ssize_t size = fd < 0 ? -1 : read(fd, file, sizeof file);
    if (fd >= 0)
        close(fd);
    if (size >= 54) {
        int w = (int)le32(file + 18), h = (int)le32(file + 22), bits = file[28] | file[29] << 8;
        uint32_t offset = le32(file + 10);
        int bytes = bits / 8, stride = (w * bytes + 3) / 4 * 4;
        for (int y = 0; y < h && y < tile_h; ++y)
            for (int x = 0; x < w && x < tile_w; ++x) {
                const uint8_t *p = file + offset + (size_t)(h - 1 - y) * (size_t)stride + (size_t)(x * bytes);
                if (p + 3 <= file + size)
                    tile[y][x] = 0xFF000000u | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
            }
    }
    for (int y = 0; y < height; ++y)
        memcpy(&picture[y][strip], tile[y % tile_h], sizeof tile[0]);
}

static void render(int y, const uint8_t *d)
{
    uint32_t *px = picture[y];
    for (int x = strip; x >= 0; --x) {
        int src = x + 68 - (d[x + 60] >> 4);
        if (src >= strip + tile_w)
            src -= tile_w;
        px[x] = px[src];
    }
    for (int x = strip + tile_w - 1; x < width; ++x)
        px[x] = px[x - 68 + (d[x] >> 4)];
}

static int save(const char *name)
{
    uint8_t head[54] = {'B', 'M'};
    uint32_t fields[] = {54 + width * height * 4, 0, 54, 40, width, height};
    memcpy(head + 2, fields, sizeof fields);
    head[26] = 1;
    head[28] = 32;
    uint32_t data = width * height * 4, ppm = 2835;
    memcpy(head + 34, &data, 4);
    memcpy(head + 38, &ppm, 4);
    memcpy(head + 42, &ppm, 4);

    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.XXXXXX", name);
    int fd = mkstemp(temporary);
    if (fd < 0)
        return -1;
    struct iovec pieces[1 + height];
    pieces[0] = (struct iovec){head, sizeof head};
    for (int y = 0; y < height; ++y)
        pieces[1 + y] = (struct iovec){picture[height - 1 - y], sizeof picture[0]};
    ssize_t total = (ssize_t)(sizeof head + sizeof picture);
    ssize_t written = writev(fd, pieces, 1 + height);
    if (close(fd) != 0 || written != total || rename(temporary, name) != 0) {
        unlink(temporary);
        return -1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    static uint8_t depth[height][width];
    if (argc != 4 || read_all(argv[1], &depth[0][0], sizeof depth, header) != 0) {
        fputs("usage: reference-convert DEPTHMAP PATTERN OUTPUT\n", stderr);
        return 2;
    }
    seed(argv[2]);
    for (int i = 0; i < height; ++i)
        render(height - 1 - i, depth[i]);
    if (save(argv[3]) != 0) {
        perror(argv[3]);
        return 1;
    }
    return 0;
}
