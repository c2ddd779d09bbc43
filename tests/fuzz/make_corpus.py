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
OUTPUT_FOLDER/jpeg/         fuzz_jpeg's seeds: baseline JPEGs, gray and colour
OUTPUT_FOLDER/webp/         fuzz_webp's seeds: lossless WebPs, still and animated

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


# ---------------------------------------------------------------- JPEG and WebP seeds
#
# Small files of the table's other formats, written from the formats' own
# rules as the BMPs are: JPEGs whose blocks hold only their average (a DC
# coefficient and an end of block each), and lossless WebPs whose colours
# come from prefix codes of one or two symbols.

class BitWriter:
    """Bits in order, the first in a byte's highest bit (JPEG) or its lowest (WebP)."""

    def __init__(self, high_first):
        self.high_first = high_first
        self.bits = []

    def write(self, value, count):
        digits = [(value >> i) & 1 for i in range(count)]
        self.bits += list(reversed(digits)) if self.high_first else digits

    def data(self, pad_bit):
        bits = self.bits + [pad_bit] * (-len(self.bits) % 8)
        out = bytearray()
        for start in range(0, len(bits), 8):
            byte = bits[start:start + 8]
            if self.high_first:
                out.append(sum(bit << (7 - i) for i, bit in enumerate(byte)))
            else:
                out.append(sum(bit << i for i, bit in enumerate(byte)))
        return bytes(out)


# The luminance DC table of the JPEG standard's annex K: code lengths, symbols.
DC_LENGTH_COUNTS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_SYMBOLS = list(range(12))


def huffman_codes(length_counts, symbols):
    """Canonical codes: symbol -> (code, length)."""
    codes, code, k = {}, 0, 0
    for length, count in enumerate(length_counts, start=1):
        for _ in range(count):
            codes[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def jpeg_file(width, height, components, sample_at):
    """components: (id, horizontal, vertical) sampling factors; sample_at(c, x, y)."""
    h_max = max(h for _, h, _ in components)
    v_max = max(v for _, _, v in components)
    mcu_w, mcu_h = 8 * h_max, 8 * v_max
    out = b"\xFF\xD8"
    out += segment(0xDB, bytes([0]) + bytes([1] * 64))  # every quantizer 1
    frame = struct.pack(">BHHB", 8, height, width, len(components))
    for cid, h, v in components:
        frame += bytes([cid, h << 4 | v, 0])
    out += segment(0xC0, frame)
    out += segment(0xC4, bytes([0x00] + DC_LENGTH_COUNTS) + bytes(DC_SYMBOLS))
    out += segment(0xC4, bytes([0x10, 1] + [0] * 15 + [0x00]))  # AC: end of block alone, code 0
    scan = bytes([len(components)])
    for cid, _, _ in components:
        scan += bytes([cid, 0x00])
    out += segment(0xDA, scan + bytes([0, 63, 0]))
    dc = huffman_codes(DC_LENGTH_COUNTS, DC_SYMBOLS)
    bits = BitWriter(high_first=True)
    previous = [0] * len(components)
    for my in range((height + mcu_h - 1) // mcu_h):
        for mx in range((width + mcu_w - 1) // mcu_w):
            for c, (_, h, v) in enumerate(components):
                for by in range(v):
                    for bx in range(h):
                        # The block's average: its samples level-shifted, times 8.
                        x0 = (mx * mcu_w + bx * 8 * h_max // h) // (h_max // h)
                        y0 = (my * mcu_h + by * 8 * v_max // v) // (v_max // v)
                        total = sum(sample_at(c, min(x0 + i, width - 1), min(y0 + j, height - 1)) - 128
                                    for j in range(8) for i in range(8))
                        value = total // 8
                        diff = value - previous[c]
                        previous[c] = value
                        size = abs(diff).bit_length()
                        code, length = dc[size]
                        bits.write(code, length)
                        if size:
                            bits.write(diff if diff > 0 else diff + (1 << size) - 1, size)
                        bits.write(0, 1)  # end of block
    entropy = bits.data(pad_bit=1).replace(b"\xFF", b"\xFF\x00")
    return out + entropy + b"\xFF\xD9"


def jpeg_seeds():
    gray = jpeg_file(16, 16, [(1, 1, 1)], lambda c, x, y: (x * 16 + y * 3) % 256)
    colour = jpeg_file(24, 8, [(1, 1, 1), (2, 1, 1), (3, 1, 1)], lambda c, x, y: colour_at(x, y)[c])
    halved = jpeg_file(33, 17, [(1, 2, 2), (2, 1, 1), (3, 1, 1)], lambda c, x, y: colour_at(x // 2, y)[c])
    return {"gray_16x16.jpg": gray, "colour_24x8.jpg": colour, "colour_420_33x17.jpg": halved}


def riff_chunk(kind, payload):
    return kind + struct.pack("<I", len(payload)) + payload + b"\0" * (len(payload) % 2)


def vp8l_data(width, height, colours):
    """A lossless image alternating between the colours (one or two, (a, r, g, b)) by (x + y) % 2."""
    bits = BitWriter(high_first=False)
    bits.write(0x2F, 8)
    bits.write(width - 1, 14)
    bits.write(height - 1, 14)
    bits.write(1, 1)  # alpha is used
    bits.write(0, 3)  # version
    bits.write(0, 1)  # no transform
    bits.write(0, 1)  # no colour cache
    bits.write(0, 1)  # no meta prefix codes
    channels = []
    for index in (2, 1, 3, 0):  # green, red, blue, alpha
        symbols = sorted({colour[index] for colour in colours})
        channels.append(symbols)
        bits.write(1, 1)  # a simple code
        bits.write(len(symbols) - 1, 1)
        bits.write(1, 1)  # its first symbol in 8 bits
        for symbol in symbols:
            bits.write(symbol, 8)
    bits.write(1, 1)  # the distance code: simple, one symbol, in 1 bit
    bits.write(0, 1)
    bits.write(0, 1)
    bits.write(0, 1)
    for y in range(height):
        for x in range(width):
            colour = colours[(x + y) % len(colours)]
            for symbols, index in zip(channels, (2, 1, 3, 0)):
                if len(symbols) == 2:
                    bits.write(symbols.index(colour[index]), 1)
    return bits.data(pad_bit=0)


def webp_file(chunks):
    body = b"WEBP" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def webp_seeds():
    still = webp_file([riff_chunk(b"VP8L", vp8l_data(12, 7, [(255, 10, 200, 30), (128, 250, 5, 90)]))])
    flat = webp_file([riff_chunk(b"VP8L", vp8l_data(5, 3, [(255, 40, 80, 120)]))])
    width, height = 16, 10
    canvas = struct.pack("<I", 0x02)[:4]  # the animation flag
    vp8x = riff_chunk(b"VP8X", canvas + (width - 1).to_bytes(3, "little") + (height - 1).to_bytes(3, "little"))
    anim = riff_chunk(b"ANIM", struct.pack("<IH", 0xFF000000, 0))
    frames = []
    for x, y, w, h, colours in ((0, 0, 16, 10, [(255, 0, 0, 255)]), (4, 2, 8, 6, [(255, 255, 0, 0), (255, 0, 255, 0)])):
        header = b"".join(v.to_bytes(3, "little") for v in (x // 2, y // 2, w - 1, h - 1, 100)) + bytes([0])
        frames.append(riff_chunk(b"ANMF", header + riff_chunk(b"VP8L", vp8l_data(w, h, colours))))
    animated = webp_file([vp8x, anim] + frames)
    return {"still_12x7.webp": still, "flat_5x3.webp": flat, "animated_16x10.webp": animated}


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_corpus.py OUTPUT_FOLDER\n")
        return 2
    root = argv[1]
    for folder in ("bmp", "depth", "convert", "pixels", "jpeg", "webp"):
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
    for folder, files in (("jpeg", jpeg_seeds()), ("webp", webp_seeds())):
        for name, data in files.items():
            write(os.path.join(root, folder, name), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
