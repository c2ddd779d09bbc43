#!/usr/bin/env python3
"""Makes the sample files Kovrel ships with, using only the standard library:

  vzor.bmp   the 60 x 40 pattern tile loaded at start (24 bits per pixel):
             coloured dots of a few sizes on a soft background; it repeats
             without seams
  torus.bmp  a 640 x 480 depth map with 8 bits per pixel and a 256-level
             gray palette: a smooth torus rising from a black background

Run it in this folder; it overwrites both files. The output is the same on
every run (fixed random seed).
"""
import math
import random
import struct

FILE_HEADER_SIZE = 14
INFO_HEADER_SIZE = 40
PALETTE_ENTRIES = 256


def bmp_headers(width, height, bits, palette_size, image_size):
    offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + palette_size
    file_header = struct.pack("<2sIHHI", b"BM", offset + image_size, 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", INFO_HEADER_SIZE, width, height, 1, bits, 0,
                              image_size, 2835, 2835, 0, 0)
    return file_header + info_header


def write_pattern(path, width=60, height=40):
    rng = random.Random(1959)
    pixels = [[(0, 0, 0)] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            # Periodic in both directions, like the dots, so tiles meet cleanly.
            t = 0.5 + 0.25 * math.cos(2 * math.pi * x / width) + 0.25 * math.cos(2 * math.pi * y / height)
            pixels[y][x] = (int(250 - 90 * t), int(210 + 30 * t), int(120 + 110 * t))
    colours = [(220, 40, 60), (30, 90, 200), (20, 150, 70), (250, 170, 20), (120, 40, 160), (10, 10, 10)]
    for _ in range(70):
        cx, cy = rng.randrange(width), rng.randrange(height)
        radius = rng.choice([1, 1, 2, 2, 3])
        colour = rng.choice(colours)
        for y in range(cy - radius, cy + radius + 1):
            for x in range(cx - radius, cx + radius + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + 1:
                    # Wrap around, so the tile repeats without seams.
                    pixels[y % height][x % width] = colour
    row_size = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for y in reversed(range(height)):  # stored bottom row first
        row = bytearray()
        for red, green, blue in pixels[y]:
            row += bytes((blue, green, red))
        data += row + bytes(row_size - len(row))
    with open(path, "wb") as out:
        out.write(bmp_headers(width, height, 24, 0, len(data)) + data)


def torus_depth(x, y, width, height):
    ring_radius, tube_radius = 150.0, 70.0
    distance = math.hypot(x - width / 2 + 0.5, y - height / 2 + 0.5)
    across = abs(distance - ring_radius)
    if across >= tube_radius:
        return 0
    return round(255 * math.sqrt(1 - (across / tube_radius) ** 2))


def write_depth_map(path, width=640, height=480):
    palette = b"".join(bytes((level, level, level, 0)) for level in range(PALETTE_ENTRIES))
    data = bytearray()
    for y in reversed(range(height)):  # stored bottom row first; 640 bytes need no padding
        data += bytes(torus_depth(x, y, width, height) for x in range(width))
    with open(path, "wb") as out:
        out.write(bmp_headers(width, height, 8, len(palette), len(data)) + palette + data)


if __name__ == "__main__":
    write_pattern("vzor.bmp")
    write_depth_map("torus.bmp")
