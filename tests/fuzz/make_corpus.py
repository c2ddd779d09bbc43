#!/usr/bin/env python3
"""Writes the seed inputs of Kovrel's fuzz targets, together with the pixels
the picture reader must give for each BMP among them.

    make_corpus.py OUTPUT_FOLDER

OUTPUT_FOLDER/bmp/          BMP files of every kind the reader takes: fuzz_bmp's seeds
OUTPUT_FOLDER/depth/        640 x 480 depth maps, 8 bits per pixel, 256 grays
OUTPUT_FOLDER/convert/      fuzz_convert's seeds: the pattern file's length (4 bytes,
                            little-endian), the pattern file, then the depth-map file
OUTPUT_FOLDER/pixels/       NAME.raw for each BMP above: its pixels, top row first,
                            as blue, green, red, 255
OUTPUT_FOLDER/manifest.txt  one line per BMP: its path in OUTPUT_FOLDER, width, height
OUTPUT_FOLDER/refused.txt   broken BMP files among bmp/: the path, a tab, the reader's message

The BMP files are written here from first principles, independently of the
program's own writer, so that the replay of this corpus checks the reader
against a second implementation. Python's standard library only.
"""

import math
import os
import struct
import sys

FILE_HEADER_SIZE = 14
CORE_HEADER_SIZE = 12
INFO_HEADER_SIZE = 40
RGB, RLE8, RLE4, BITFIELDS = 0, 1, 2, 3
PIXELS_PER_METRE = 2835

DEPTH_WIDTH, DEPTH_HEIGHT = 640, 480
TILE_WIDTH, TILE_HEIGHT = 60, 40


# ---------------------------------------------------------------- file layout

def file_header(total_size, pixel_offset):
    return b"BM" + struct.pack("<IHHI", total_size, 0, 0, pixel_offset)


def info_header(size, width, height, bits, compression, image_size, colours_used=0, masks=()):
    header = struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, image_size,
                         PIXELS_PER_METRE, PIXELS_PER_METRE, colours_used, 0)
    if size > INFO_HEADER_SIZE:
        header += b"".join(struct.pack("<I", mask) for mask in masks)
    assert len(header) <= size
    return header.ljust(size, b"\0")


def core_header(width, height, bits):
    return struct.pack("<IHHHH", CORE_HEADER_SIZE, width, height, 1, bits)


def bmp_file(header, between, pixel_data):
    """header, then masks and palette (between), then the pixels."""
    offset = FILE_HEADER_SIZE + len(header) + len(between)
    return file_header(offset + len(pixel_data), offset) + header + between + pixel_data


def palette_bytes(colours, entry_size=4):
    out = bytearray()
    for red, green, blue in colours:
        out += bytes([blue, green, red])
        if entry_size == 4:
            out.append(0)
    return bytes(out)


def padded(row):
    return bytes(row) + b"\0" * (-len(row) % 4)


def packed_indices(indices, bits):
    """Palette indices of one row, the leftmost pixel in the highest bits."""
    if bits == 8:
        return bytes(indices)
    per_byte = 8 // bits
    out = bytearray()
    for start in range(0, len(indices), per_byte):
        byte = 0
        for i, index in enumerate(indices[start:start + per_byte]):
            byte |= index << (8 - bits * (i + 1))
        out.append(byte)
    return bytes(out)


def stored_order(rows, top_down):
    """Rows as the file stores them: bottom row first unless top-down."""
    return list(rows) if top_down else list(reversed(rows))


def scale(value, largest):
    """A channel's value scaled to 0..255, rounded to nearest."""
    return (value * 255 + largest // 2) // largest


def channel(pixel, mask):
    shift = (mask & -mask).bit_length() - 1
    return scale((pixel & mask) >> shift, mask >> shift)


# ---------------------------------------------------------------- pictures

def colour_at(x, y):
    return ((x * 37 + y * 11) % 256, (x * 5 + y * 29 + 64) % 256, (x * y + 3 * x) % 256)


def distinct_palette(count):
    return [((i * 67 + 13) % 256, (i * 131 + 7) % 256, (i * 29 + 101) % 256) for i in range(count)]


def grey_palette():
    return [(i, i, i) for i in range(256)]


class Picture:
    def __init__(self, name, data, rows):
        self.name = name
        self.data = data
        self.rows = rows  # top row first, (red, green, blue)


def indexed(name, width, height, bits, colours_used=0, top_down=False, header_size=INFO_HEADER_SIZE):
    count = colours_used or (1 << bits)
    palette = distinct_palette(count)
    indices = [[(x + 2 * y + x // 3) % (1 << bits) for x in range(width)] for y in range(height)]
    data_rows = [padded(packed_indices(row, bits)) for row in stored_order(indices, top_down)]
    data = b"".join(data_rows)
    stored_height = -height if top_down else height
    if header_size == CORE_HEADER_SIZE:
        header, entries = core_header(width, height, bits), palette_bytes(palette, 3)
    else:
        header = info_header(header_size, width, stored_height, bits, RGB, len(data), colours_used)
        entries = palette_bytes(palette)
    black = (0, 0, 0)
    rows = [[palette[i] if i < count else black for i in row] for row in indices]
    return Picture(name, bmp_file(header, entries, data), rows)


def true_colour(name, width, height, top_down=False, header_size=INFO_HEADER_SIZE):
    colours = [[colour_at(x, y) for x in range(width)] for y in range(height)]
    data = b"".join(padded(b"".join(bytes([b, g, r]) for r, g, b in row)) for row in stored_order(colours, top_down))
    if header_size == CORE_HEADER_SIZE:
        header = core_header(width, height, 24)
    else:
        header = info_header(header_size, width, -height if top_down else height, 24, RGB, len(data))
    return Picture(name, bmp_file(header, b"", data), colours)


def masked(name, width, height, bits, masks, compression, header_size=INFO_HEADER_SIZE):
    """16 or 32 bits a pixel: raw values, their colours by the masks."""
    limit = 1 << bits
    values = [[((x * 2654435761 + y * 40503 + 12345) * 7919) % limit for x in range(width)] for y in range(height)]
    size = bits // 8
    data = b"".join(padded(b"".join(v.to_bytes(size, "little") for v in row)) for row in stored_order(values, False))
    in_header = masks if header_size > INFO_HEADER_SIZE else ()
    header = info_header(header_size, width, height, bits, compression, len(data), 0, in_header)
    after = b""
    if compression == BITFIELDS and header_size == INFO_HEADER_SIZE:
        after = b"".join(struct.pack("<I", m) for m in masks[:3])
    red, green, blue = masks[:3]
    rows = [[(channel(v, red), channel(v, green), channel(v, blue)) for v in row] for row in values]
    return Picture(name, bmp_file(header, after, data), rows)


# ---------------------------------------------------------------- run-length coding

class RunWriter:
    """Emits a run-length stream and, beside it, the picture it draws: every
    pixel it never reaches shows palette entry 0."""

    def __init__(self, width, height, four_bits):
        self.width, self.height, self.four_bits = width, height, four_bits
        self.stream = bytearray()
        self.indices = [[0] * width for _ in range(height)]  # stored row 0 = bottom
        self.x = self.row = 0

    def _put(self, index):
        if self.x < self.width and self.row < self.height:
            self.indices[self.row][self.x] = index
            self.x += 1

    def _run_length(self, values, start):
        """Pixels from start that one encoded run can draw."""
        if self.four_bits:  # a run alternates two nibbles
            end = start + 1
            while end < len(values) and end - start < 255 and values[end] == values[start + (end - start) % 2]:
                end += 1
        else:
            end = start + 1
            while end < len(values) and end - start < 255 and values[end] == values[start]:
                end += 1
        return end - start

    def _encoded(self, values):
        count = len(values)
        second = values[1] if count > 1 else values[0]
        value = (values[0] << 4 | second) if self.four_bits else values[0]
        self.stream += bytes([count, value])
        for v in values:
            self._put(v)

    def _absolute(self, values):
        if self.four_bits:
            body = packed_indices(values, 4)
        else:
            body = bytes(values)
        self.stream += bytes([0, len(values)]) + body + (b"\0" if len(body) % 2 else b"")
        for v in values:
            self._put(v)

    def pixels(self, values):
        i = 0
        while i < len(values):
            run = self._run_length(values, i)
            if run >= 3:
                self._encoded(values[i:i + run])
                i += run
                continue
            j = i
            while j < len(values) and j - i < 255 and self._run_length(values, j) < 3:
                j += 1
            if j - i >= 3:
                self._absolute(values[i:j])
            else:
                for k in range(i, j):
                    self._encoded([values[k]])
            i = j

    def delta(self, right, up):
        self.stream += bytes([0, 2, right, up])
        self.x = min(self.x + right, self.width)
        self.row += up

    def end_of_line(self):
        self.stream += b"\0\0"
        self.x, self.row = 0, self.row + 1

    def end_of_bitmap(self):
        self.stream += b"\0\1"


def run_length(name, four_bits):
    width, height = 23, 6
    bits = 4 if four_bits else 8
    levels = 16 if four_bits else 40
    palette = distinct_palette(levels)

    def values(row, start, count):
        return [((x // 5) * 3 + row) % levels if x < 12 else (x * 7 + row) % levels for x in range(start, start + count)]

    w = RunWriter(width, height, four_bits)
    w.pixels(values(0, 0, width)); w.end_of_line()
    w.pixels(values(1, 0, 5)); w.delta(4, 0); w.pixels(values(1, 9, 10)); w.end_of_line()
    w.end_of_line()  # an empty row
    w.pixels(values(3, 0, 7)); w.delta(3, 1); w.pixels(values(4, 10, 8)); w.end_of_line()
    w.pixels(values(5, 0, width + 4))  # the last four fall off the row
    w.end_of_bitmap()
    data = bytes(w.stream)
    header = info_header(INFO_HEADER_SIZE, width, height, bits, RLE4 if four_bits else RLE8, len(data), levels)
    rows = [[palette[i] for i in row] for row in reversed(w.indices)]
    return Picture(name, bmp_file(header, palette_bytes(palette), data), rows)


# ---------------------------------------------------------------- depth maps

def depth_map(name, level_at):
    """The program's depth-map file: 8 bits, 256 grays, its pixels at byte 1078."""
    levels = [[level_at(x, y) for x in range(DEPTH_WIDTH)] for y in range(DEPTH_HEIGHT)]
    data = b"".join(bytes(row) for row in reversed(levels))
    header = info_header(INFO_HEADER_SIZE, DEPTH_WIDTH, DEPTH_HEIGHT, 8, RGB, len(data))
    picture = Picture(name, bmp_file(header, palette_bytes(grey_palette()), data),
                      [[(v, v, v) for v in row] for row in levels])
    assert len(picture.data) == 1078 + DEPTH_WIDTH * DEPTH_HEIGHT
    return picture


def sphere_level(x, y):
    dx, dy = x - DEPTH_WIDTH / 2, y - DEPTH_HEIGHT / 2
    radius = 180.0
    inside = 1.0 - (dx * dx + dy * dy) / (radius * radius)
    return int(255 * math.sqrt(inside)) if inside > 0 else 32


def ramp_level(x, y):
    return (x * 256 // DEPTH_WIDTH + y // 60) % 256


# ---------------------------------------------------------------- the corpus

def bmp_seeds():
    return [
        indexed("indexed_1bpp", 37, 9, 1),
        indexed("indexed_4bpp", 13, 7, 4),
        indexed("indexed_8bpp", 29, 11, 8),
        indexed("indexed_8bpp_short_palette", 31, 5, 8, colours_used=20),
        indexed("indexed_8bpp_top_down", 17, 6, 8, top_down=True),
        indexed("core_1bpp", 19, 3, 1, header_size=CORE_HEADER_SIZE),
        indexed("core_8bpp", 21, 4, 8, header_size=CORE_HEADER_SIZE),
        indexed("os2_v2_4bpp", 15, 6, 4, header_size=64),
        true_colour("rgb_24bpp", 31, 7),
        true_colour("rgb_24bpp_top_down", 31, 7, top_down=True),
        true_colour("core_24bpp", 9, 5, header_size=CORE_HEADER_SIZE),
        true_colour("v5_24bpp", 11, 4, header_size=124),
        true_colour("pattern_60x40", TILE_WIDTH, TILE_HEIGHT),
        masked("rgb555_16bpp", 19, 5, 16, (0x7C00, 0x03E0, 0x001F), RGB),
        masked("bitfields_565_16bpp", 19, 5, 16, (0xF800, 0x07E0, 0x001F), BITFIELDS),
        masked("rgb_32bpp", 13, 4, 32, (0xFF0000, 0x00FF00, 0x0000FF), RGB),
        masked("bitfields_32bpp", 13, 4, 32, (0x0000FF00, 0xFF000000, 0x00FF0000), BITFIELDS),
        masked("bitfields_1010102_32bpp", 13, 4, 32, (0x3FF00000, 0x000FFC00, 0x000003FF), BITFIELDS),
        masked("info56_32bpp", 7, 3, 32, (0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000), BITFIELDS, 56),
        masked("v4_32bpp", 7, 3, 32, (0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000), BITFIELDS, 108),
        masked("v5_565_16bpp", 9, 3, 16, (0xF800, 0x07E0, 0x001F, 0), BITFIELDS, 124),
        run_length("rle8", four_bits=False),
        run_length("rle4", four_bits=True),
    ]


NOT_VALID = "Bitmap image is not valid"
READ_ERROR = "Stream read error"


def with_u32(data, at, value):
    return data[:at] + struct.pack("<I", value) + data[at + 4:]


def with_i32(data, at, value):
    return data[:at] + struct.pack("<i", value) + data[at + 4:]


def refused_seeds(by_name):
    """Broken files made from the good ones, each with the reader's message."""
    rgb = by_name["rgb_24bpp"].data
    rle8 = by_name["rle8"].data
    offset_field, height_field = 10, 22
    return [
        ("cut_in_the_pixels", rgb[:-5], READ_ERROR),
        ("cut_in_the_palette", by_name["indexed_8bpp"].data[:FILE_HEADER_SIZE + INFO_HEADER_SIZE + 500], READ_ERROR),
        ("cut_in_the_header", rgb[:FILE_HEADER_SIZE + 20], READ_ERROR),
        ("runs_without_an_end", rle8[:-2], READ_ERROR),
        ("pixels_past_the_end", with_u32(rgb, offset_field, len(rgb) + 1), READ_ERROR),
        ("pixels_inside_the_header", with_u32(rgb, offset_field, 30), NOT_VALID),
        ("runs_top_down", with_i32(rle8, height_field, -6), NOT_VALID),
        ("not_a_bitmap", b"GIF89a\x01\x00\x01\x00\x00\x00\x00;", NOT_VALID),
    ]


def convert_input(pattern_data, depth_data):
    return struct.pack("<I", len(pattern_data)) + pattern_data + depth_data


def convert_seeds(pattern, small_pattern, indexed_pattern, ramp, sphere):
    return {
        "ramp_24bpp_pattern": convert_input(pattern.data, ramp.data),
        "sphere_8bpp_pattern": convert_input(indexed_pattern.data, sphere.data),
        "small_pattern": convert_input(small_pattern.data, sphere.data),
        "depth_map_cut_short": convert_input(pattern.data, sphere.data[:1078 + DEPTH_WIDTH * 100 + 17]),
        "empty_pattern": convert_input(b"", ramp.data),
        "no_bmp_pattern": convert_input(b"no picture here", sphere.data),
    }


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def raw_pixels(rows):
    return b"".join(bytes([b, g, r, 255]) for row in rows for r, g, b in row)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_corpus.py OUTPUT_FOLDER\n")
        return 2
    root = argv[1]
    for folder in ("bmp", "depth", "convert", "pixels"):
        os.makedirs(os.path.join(root, folder), exist_ok=True)

    ramp = depth_map("ramp", ramp_level)
    sphere = depth_map("sphere", sphere_level)
    seeds = bmp_seeds()
    manifest = []
    for folder, pictures in (("bmp", seeds), ("depth", [ramp, sphere])):
        for picture in pictures:
            path = f"{folder}/{picture.name}.bmp"
            write(os.path.join(root, path), picture.data)
            write(os.path.join(root, "pixels", picture.name + ".raw"), raw_pixels(picture.rows))
            manifest.append(f"{path} {len(picture.rows[0])} {len(picture.rows)}\n")
    write(os.path.join(root, "manifest.txt"), "".join(manifest).encode())

    by_name = {picture.name: picture for picture in seeds}
    refused = []
    for name, data, message in refused_seeds(by_name):
        write(os.path.join(root, "bmp", name + ".bmp"), data)
        refused.append(f"bmp/{name}.bmp\t{message}\n")
    write(os.path.join(root, "refused.txt"), "".join(refused).encode())

    small = indexed("small", 20, 10, 4)
    inputs = convert_seeds(by_name["pattern_60x40"], small, indexed("tile_8bpp", TILE_WIDTH, TILE_HEIGHT, 8), ramp, sphere)
    for name, data in inputs.items():
        write(os.path.join(root, "convert", name), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
