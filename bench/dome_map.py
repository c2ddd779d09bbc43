#!/usr/bin/env python3
"""Writes 16-bit gray PNG depth maps of a dome on a slope, for the poster
benchmarks: each NAME WIDTH HEIGHT given makes one.

  dome_map.py NAME WIDTH HEIGHT [NAME WIDTH HEIGHT]...
"""
import math
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def map16(name, w, h):
    rows = []
    for y in range(h):
        row = bytearray(b"\0")
        for x in range(w):
            dx, dy = (x - w / 2) / (0.2 * w), (y - h / 2) / (0.2 * w)
            dome = max(0.0, 1 - dx * dx - dy * dy)
            row += struct.pack(">H", int(12000 + 3000 * y / h + 40000 * math.sqrt(dome)))
        rows.append(bytes(row))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 16, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b"")
    open(name, "wb").write(png)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    for i in range(0, len(arguments) - 2, 3):
        map16(arguments[i], int(arguments[i + 1]), int(arguments[i + 2]))
