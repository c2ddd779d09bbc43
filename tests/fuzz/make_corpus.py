#!/usr/bin/env python3
"""Writes the seed inputs of Kovrel's fuzz targets, together with the pixels
the picture reader must give for each BMP among them.

    make_corpus.py OUTPUT_FOLDER

OUTPUT_FOLDER/bmp/          BMP files of every kind the reader takes: fuzz_bmp's seeds
OUTPUT_FOLDER/depth/        640 x 480 depth maps, 8 bits per pixel, 256 grays
OUTPUT_FOLDER/tiff/         TIFF files: fuzz_tiff's seeds
OUTPUT_FOLDER/gif/          GIF files: fuzz_gif's seeds
OUTPUT_FOLDER/png/          PNG files: fuzz_png's seeds, and with the BMP ones fuzz_depth's
OUTPUT_FOLDER/convert/      fuzz_convert's seeds: the pattern file's length (4 bytes,
                            little-endian), the pattern file, then the depth-map file
OUTPUT_FOLDER/pixels/       NAME.raw for each BMP above: its pixels, top row first,
                            as blue, green, red, 255
OUTPUT_FOLDER/manifest.txt  one line per BMP: its path in OUTPUT_FOLDER, width, height
OUTPUT_FOLDER/refused.txt   broken BMP files among bmp/: the path, a tab, the reader's message
OUTPUT_FOLDER/pictures.txt  every TIFF, GIF and PNG file above: the path, a tab, what its
                            reader gives (tests/fuzz/picture_outcome.h); the ones that
                            read have their pixels in pixels/NAME.raw too
OUTPUT_FOLDER/jpeg/         fuzz_jpeg's seeds: baseline JPEGs, gray and colour
OUTPUT_FOLDER/webp/         fuzz_webp's seeds: lossless WebPs, still and animated

The files are written here from first principles, independently of the
program's own writers and of the libraries its readers use, so that the
replay of this corpus checks each reader against a second implementation.
Python's standard library only.
"""

import math
import os
import struct
import sys
import zlib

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


# ---------------------------------------------------------------- TIFF

TIFF_SHORT, TIFF_LONG = 3, 4
MIN_IS_WHITE, MIN_IS_BLACK, TIFF_RGB, TIFF_PALETTE, TIFF_CMYK = 0, 1, 2, 3, 5
NO_COMPRESSION, DEFLATE, PACKBITS = 1, 8, 32773


def sample_value(x, y, c, bits):
    return (x * 9973 + y * 7919 + c * 3001 + 17) % (1 << bits)


def packed_row(values, bits, big_endian):
    """One row of samples as TIFF stores it, padded to a byte."""
    if bits == 16:
        return b"".join(struct.pack(">H" if big_endian else "<H", v) for v in values)
    if bits == 8:
        return bytes(values)
    return packed_indices(values, bits)


def tiff_file(pages, big_endian=False):
    """pages: (tags, chunks, tiled); tags maps a tag to (type, values).
    Each page's strips or tiles come first, then its directory."""
    order = ">" if big_endian else "<"
    out = bytearray((b"MM" if big_endian else b"II") + struct.pack(order + "HI", 42, 0))
    next_field_at = 4
    for tags, chunks, tiled in pages:
        offsets = []
        for chunk in chunks:
            offsets.append(len(out))
            out += chunk + (b"\0" if len(chunk) % 2 else b"")
        tags = dict(tags)
        tags[324 if tiled else 273] = (TIFF_LONG, offsets)
        tags[325 if tiled else 279] = (TIFF_LONG, [len(c) for c in chunks])
        entries = sorted(tags.items())
        directory_at = len(out)
        struct.pack_into(order + "I", out, next_field_at, directory_at)
        extra_at = directory_at + 2 + 12 * len(entries) + 4
        directory = bytearray(struct.pack(order + "H", len(entries)))
        extra = bytearray()
        for tag, (kind, values) in entries:
            data = b"".join(struct.pack(order + ("H" if kind == TIFF_SHORT else "I"), v) for v in values)
            if len(data) <= 4:
                field = data.ljust(4, b"\0")
            else:
                field = struct.pack(order + "I", extra_at + len(extra))
                extra += data + (b"\0" if len(data) % 2 else b"")
            directory += struct.pack(order + "HHI", tag, kind, len(values)) + field
        next_field_at = directory_at + len(directory)
        out += directory + b"\0\0\0\0" + extra
    return bytes(out)


def packbits(data):
    """Literal runs only: a count byte n - 1, then n bytes."""
    out = bytearray()
    for start in range(0, len(data), 128):
        piece = data[start:start + 128]
        out += bytes([len(piece) - 1]) + piece
    return bytes(out)


def compressed(data, compression):
    if compression == DEFLATE:
        return zlib.compress(data)
    if compression == PACKBITS:
        return packbits(data)
    return data


def colour_map(bits):
    """2^bits entries of 16 bits, some above 255 so that the map reads as 16-bit."""
    count = 1 << bits
    return [((i * 4099) % 65536, (i * 771 + 300) % 65536, (65535 - i * 1000) % 65536) for i in range(count)]


class TiffPage:
    def __init__(self, width, height, photometric, samples, bits, rows_per_strip=None, tile=None,
                 separate=False, compression=NO_COMPRESSION, big_endian=False):
        self.width, self.height = width, height
        self.photometric, self.samples, self.bits = photometric, samples, bits
        self.rows_per_strip = rows_per_strip or height
        self.tile, self.separate, self.compression, self.big_endian = tile, separate, compression, big_endian

    def values(self, x, y, c):
        return sample_value(x, y, c, self.bits)

    def colours(self):
        """What the reader shows: 8-bit red, green, blue, row by row."""
        rows = []
        cmap = colour_map(self.bits) if self.photometric == TIFF_PALETTE else None
        for y in range(self.height):
            row = []
            for x in range(self.width):
                if cmap:
                    row.append(tuple(v >> 8 for v in cmap[self.values(x, y, 0)]))
                    continue
                scaled = [(self.values(x, y, c) * (65535 // ((1 << self.bits) - 1))) >> 8 for c in range(self.samples)]
                if self.photometric == TIFF_RGB:
                    row.append(tuple(scaled[:3]))
                else:
                    gray = 255 - scaled[0] if self.photometric == MIN_IS_WHITE else scaled[0]
                    row.append((gray, gray, gray))
            rows.append(row)
        return rows

    def plane_rows(self, plane):
        """The page's rows of one plane (or of all samples interleaved)."""
        rows = []
        for y in range(self.height):
            if self.separate:
                values = [self.values(x, y, plane) for x in range(self.width)]
            else:
                values = [self.values(x, y, c) for x in range(self.width) for c in range(self.samples)]
            rows.append(values)
        return rows

    def chunks(self):
        planes = self.samples if self.separate else 1
        per_pixel = 1 if self.separate else self.samples
        out = []
        for plane in range(planes):
            rows = self.plane_rows(plane)
            if self.tile:
                width, height = self.tile
                for top in range(0, self.height, height):
                    for left in range(0, self.width, width):
                        tile = []
                        for y in range(top, top + height):
                            values = rows[y][left * per_pixel:(left + width) * per_pixel] if y < self.height else []
                            values = values + [0] * (width * per_pixel - len(values))
                            tile.append(packed_row(values, self.bits, self.big_endian))
                        out.append(compressed(b"".join(tile), self.compression))
            else:
                for top in range(0, self.height, self.rows_per_strip):
                    strip = b"".join(packed_row(rows[y], self.bits, self.big_endian)
                                     for y in range(top, min(top + self.rows_per_strip, self.height)))
                    out.append(compressed(strip, self.compression))
        return out

    def tags(self):
        tags = {
            256: (TIFF_LONG, [self.width]),
            257: (TIFF_LONG, [self.height]),
            258: (TIFF_SHORT, [self.bits] * self.samples),
            259: (TIFF_SHORT, [self.compression]),
            262: (TIFF_SHORT, [self.photometric]),
            277: (TIFF_SHORT, [self.samples]),
            284: (TIFF_SHORT, [2 if self.separate else 1]),
        }
        colour_samples = 3 if self.photometric in (TIFF_RGB,) else 4 if self.photometric == TIFF_CMYK else 1
        if self.samples > colour_samples:
            tags[338] = (TIFF_SHORT, [2] * (self.samples - colour_samples))  # unassociated alpha
        if self.tile:
            tags[322] = (TIFF_LONG, [self.tile[0]])
            tags[323] = (TIFF_LONG, [self.tile[1]])
        else:
            tags[278] = (TIFF_LONG, [self.rows_per_strip])
        if self.photometric == TIFF_PALETTE:
            cmap = colour_map(self.bits)
            tags[320] = (TIFF_SHORT, [e[0] for e in cmap] + [e[1] for e in cmap] + [e[2] for e in cmap])
        return tags

    def directory(self):
        return (self.tags(), self.chunks(), self.tile is not None)


def tiff_seeds():
    """(name, file, first page or None, notes)"""
    pages = {
        "gray_8bit_strips": TiffPage(7, 5, MIN_IS_BLACK, 1, 8, rows_per_strip=2),
        "gray_16bit": TiffPage(7, 5, MIN_IS_BLACK, 1, 16),
        "gray_16bit_big_endian": TiffPage(7, 5, MIN_IS_BLACK, 1, 16, big_endian=True),
        "min_is_white_8bit": TiffPage(9, 4, MIN_IS_WHITE, 1, 8),
        "gray_1bit": TiffPage(11, 3, MIN_IS_BLACK, 1, 1),
        "gray_4bit_packbits": TiffPage(11, 3, MIN_IS_BLACK, 1, 4, compression=PACKBITS),
        "gray_alpha_8bit": TiffPage(6, 4, MIN_IS_BLACK, 2, 8),
        "rgb_8bit": TiffPage(7, 5, TIFF_RGB, 3, 8, rows_per_strip=3),
        "rgba_8bit_deflate": TiffPage(12, 9, TIFF_RGB, 4, 8, compression=DEFLATE, rows_per_strip=4),
        "rgb_16bit_big_endian": TiffPage(7, 5, TIFF_RGB, 3, 16, big_endian=True),
        "palette_8bit": TiffPage(13, 6, TIFF_PALETTE, 1, 8),
        "palette_4bit": TiffPage(13, 6, TIFF_PALETTE, 1, 4),
        "rgb_8bit_tiles": TiffPage(37, 18, TIFF_RGB, 3, 8, tile=(16, 16)),
        "gray_16bit_tiles_deflate": TiffPage(20, 17, MIN_IS_BLACK, 1, 16, tile=(16, 16), compression=DEFLATE),
        "rgb_8bit_separate_planes": TiffPage(9, 7, TIFF_RGB, 3, 8, rows_per_strip=3, separate=True),
        "rgba_16bit_separate_tiles": TiffPage(20, 17, TIFF_RGB, 4, 16, tile=(16, 16), separate=True),
    }
    seeds = [(name, tiff_file([page.directory()], page.big_endian), page, "") for name, page in pages.items()]
    first = TiffPage(5, 4, TIFF_RGB, 3, 8)
    seeds.append(("three_pages", tiff_file([first.directory(), pages["gray_16bit"].directory(),
                                            pages["palette_4bit"].directory()]), first, "; first page of 3"))
    rgb = seeds[7][1]
    cmyk = TiffPage(3, 3, TIFF_CMYK, 4, 8)
    refused = [
        ("cmyk", tiff_file([cmyk.directory()]), "TIFF image is CMYK; gray of 1 to 16 bits, RGB of 8 or 16 bits and "
                                               "palette pictures of 1 to 8 bits are read."),
        ("cut_in_its_directory", rgb[:len(rgb) - 40], "Stream read error (the file ends in its TIFF data)."),
        ("only_a_signature", b"II*\0", "Stream read error (the file ends in its TIFF data)."),
    ]
    return seeds, refused


# ---------------------------------------------------------------- GIF

def lzw_codes(indices, minimum_size):
    """GIF's variable-length LZW, codes packed from the lowest bit."""
    clear, end = 1 << minimum_size, (1 << minimum_size) + 1
    out = bytearray()
    state = {"bits": 0, "count": 0, "size": minimum_size + 1}

    def emit(code):
        state["bits"] |= code << state["count"]
        state["count"] += state["size"]
        while state["count"] >= 8:
            out.append(state["bits"] & 0xFF)
            state["bits"] >>= 8
            state["count"] -= 8

    def fresh_table():
        return {(i,): i for i in range(clear)}, end + 1

    table, next_code = fresh_table()
    emit(clear)
    current = ()
    for index in indices:
        longer = current + (index,)
        if longer in table:
            current = longer
            continue
        emit(table[current])
        if next_code < 4096:
            table[longer] = next_code
            next_code += 1
            # The reader widens its codes one code later than the writer adds one.
            if next_code > (1 << state["size"]) and state["size"] < 12:
                state["size"] += 1
        else:
            emit(clear)
            table, next_code = fresh_table()
            state["size"] = minimum_size + 1
        current = (index,)
    if current:
        emit(table[current])
    emit(end)
    if state["count"]:
        out.append(state["bits"] & 0xFF)
    return bytes(out)


def sub_blocks(data):
    return b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\0"


def gif_table(colours):
    """A colour table padded to a power of two: its size field and bytes."""
    size = 1
    while (1 << (size + 1)) < len(colours):
        size += 1
    padded_colours = list(colours) + [(0, 0, 0)] * ((1 << (size + 1)) - len(colours))
    return size, b"".join(bytes(c) for c in padded_colours)


class GifFrame:
    def __init__(self, left, top, width, height, colours, local=None, transparent=None, interlaced=False):
        self.left, self.top, self.width, self.height = left, top, width, height
        self.local, self.transparent, self.interlaced = local, transparent, interlaced
        self.indices = [[(x + 3 * y) % colours for x in range(width)] for y in range(height)]

    def stored_rows(self):
        if not self.interlaced:
            return list(range(self.height))
        return [y for first, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for y in range(first, self.height, step)]

    def data(self):
        out = b""
        if self.transparent is not None:
            out += b"\x21\xF9\x04\x01\x00\x00" + bytes([self.transparent]) + b"\0"
        flags = 0x40 if self.interlaced else 0
        table = b""
        if self.local:
            size, table = gif_table(self.local)
            flags |= 0x80 | size
        out += b"\x2C" + struct.pack("<HHHHB", self.left, self.top, self.width, self.height, flags) + table
        minimum_size = 8
        stored = [i for y in self.stored_rows() for i in self.indices[y]]
        return out + bytes([minimum_size]) + sub_blocks(lzw_codes(stored, minimum_size))


def gif_file(width, height, palette, background, frames):
    flags, table = 0x70, b""
    if palette:
        size, table = gif_table(palette)
        flags |= 0x80 | size
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, flags, background, 0) + table
    return out + b"".join(frame.data() for frame in frames) + b";"


def gif_shown(width, height, palette, background, frame):
    """The first frame as a viewer shows it on its screen."""
    back = palette[background] if palette and background < len(palette) else (0, 0, 0)
    colours = frame.local or palette
    rows = [[back] * max(width, frame.left + frame.width) for _ in range(max(height, frame.top + frame.height))]
    for y in range(frame.height):
        for x in range(frame.width):
            index = frame.indices[y][x]
            if index != frame.transparent:
                rows[frame.top + y][frame.left + x] = colours[index] if index < len(colours) else (0, 0, 0)
    return rows


GIF_PALETTE = [(16, 32, 48), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (128, 128, 128)]
GIF_LOCAL = [(170, 0, 0), (0, 170, 0), (0, 0, 170), (85, 85, 85)]


def gif_seeds():
    cases = [
        ("global_palette", 9, 5, GIF_PALETTE, 0, [GifFrame(0, 0, 9, 5, 6)], ""),
        ("local_palette", 9, 5, GIF_PALETTE, 1, [GifFrame(0, 0, 9, 5, 4, local=GIF_LOCAL)], ""),
        ("frame_inside_the_screen", 12, 10, GIF_PALETTE, 4, [GifFrame(3, 2, 5, 4, 6)], ""),
        ("frame_past_the_screen", 4, 4, GIF_PALETTE, 5, [GifFrame(2, 3, 5, 4, 6)], ""),
        ("transparent_index", 9, 5, GIF_PALETTE, 3, [GifFrame(0, 0, 9, 5, 6, transparent=2)], ""),
        ("interlaced", 7, 19, GIF_PALETTE, 0, [GifFrame(0, 0, 7, 19, 6, interlaced=True)], ""),
        ("animation", 6, 4, GIF_PALETTE, 0, [GifFrame(0, 0, 6, 4, 6), GifFrame(1, 1, 3, 2, 4, local=GIF_LOCAL),
                                             GifFrame(0, 0, 6, 4, 5, transparent=3)], "; first frame of 3"),
    ]
    seeds = [(name, gif_file(w, h, p, b, frames), gif_shown(w, h, p, b, frames[0]), note)
             for name, w, h, p, b, frames, note in cases]
    whole = seeds[0][1]
    refused = [
        ("cut_in_the_frame", whole[:40], "Stream read error (the file ends in its GIF data)."),
        ("screen_over_the_limit", gif_file(65535, 65535, GIF_PALETTE, 0, [GifFrame(0, 0, 1, 1, 2)]),
         "GIF image is too large (65535 x 65535 pixels, more than the 16777216 allowed)."),
    ]
    return seeds, refused


# ---------------------------------------------------------------- PNG

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_file(width, height, bits, colour_type, rows, palette=None, transparency=None):
    header = struct.pack(">IIBBBBB", width, height, bits, colour_type, 0, 0, 0)
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
    if palette:
        out += png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if transparency:
        out += png_chunk(b"tRNS", transparency)
    data = b"".join(b"\0" + row for row in rows)
    return out + png_chunk(b"IDAT", zlib.compress(data)) + png_chunk(b"IEND", b"")


def png_seeds():
    seeds = []

    def add(name, width, height, bits, colour_type, channels, palette=None, transparency=None):
        rows, shown = [], []
        for y in range(height):
            values = [[sample_value(x, y, c, bits) for c in range(channels)] for x in range(width)]
            rows.append(b"".join(packed_row(v, bits, True) if bits >= 8 else b"" for v in values)
                        if bits >= 8 else packed_row([v[0] for v in values], bits, True))
            line = []
            for v in values:
                if palette:
                    line.append(palette[v[0]] if v[0] < len(palette) else (0, 0, 0))
                elif colour_type in (2, 6):
                    line.append(tuple(s >> 8 if bits == 16 else s for s in v[:3]))
                else:
                    gray = v[0] >> 8 if bits == 16 else (v[0] * (65535 // ((1 << bits) - 1))) >> 8
                    line.append((gray, gray, gray))
            shown.append(line)
        seeds.append((name, png_file(width, height, bits, colour_type, rows, palette, transparency), shown, ""))

    add("gray_8bit", 7, 5, 8, 0, 1)
    add("gray_16bit", 7, 5, 16, 0, 1)
    add("gray_2bit", 11, 3, 2, 0, 1)
    add("gray_alpha_8bit", 6, 4, 8, 4, 2)
    add("rgb_8bit", 9, 6, 8, 2, 3)
    add("rgba_16bit", 5, 5, 16, 6, 4)
    add("palette_4bit", 13, 6, 4, 3, 1, palette=[((i * 40) % 256, (i * 90) % 256, (255 - i * 16) % 256) for i in range(16)],
        transparency=bytes([0, 128]))
    whole = seeds[4][1]
    refused = [("cut_in_its_data", whole[:len(whole) - 20], "Stream read error (the file ends in its PNG data).")]
    return seeds, refused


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
    for folder in ("bmp", "depth", "convert", "pixels", "tiff", "gif", "png", "jpeg", "webp"):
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

    pictures = []
    for folder, extension, (seeds_of_format, refused_of_format) in (("tiff", "tif", tiff_seeds()), ("gif", "gif", gif_seeds()),
                                                                   ("png", "png", png_seeds())):
        for name, data, shown, note in seeds_of_format:
            rows = shown.colours() if isinstance(shown, TiffPage) else shown
            path = f"{folder}/{name}.{extension}"
            write(os.path.join(root, path), data)
            write(os.path.join(root, "pixels", f"{folder}_{name}.raw"), raw_pixels(rows))
            pictures.append(f"{path}\t{len(rows[0])} x {len(rows)}{note}\n")
        for name, data, message in refused_of_format:
            path = f"{folder}/{name}.{extension}"
            write(os.path.join(root, path), data)
            pictures.append(f"{path}\t{message}\n")
    write(os.path.join(root, "pictures.txt"), "".join(pictures).encode())
    for folder, files in (("jpeg", jpeg_seeds()), ("webp", webp_seeds())):
        for name, data in files.items():
            write(os.path.join(root, folder, name), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
