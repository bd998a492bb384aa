#!/usr/bin/env python3
"""Writes the banner, the window icon and the desktop icon under resources/.

The pictures are drawn here from a few shapes so that they can be changed and made again;
the committed files are what this script writes.
"""
import math
import struct
import zlib
from pathlib import Path

RES = Path(__file__).resolve().parent.parent / "resources"


def banner():
    w, h = 750, 345
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            # Dark blue backdrop, a green chart grid and a falling discharge curve.
            r, g, b = 0, 0, 40 + (y * 60) // h
            if 40 <= x <= 710 and 30 <= y <= 315 and ((x - 40) % 67 == 0 or (y - 30) % 57 == 0):
                r, g, b = 0, 130, 0
            t = (x - 40) / 670.0
            if 0.0 <= t <= 1.0:
                volts = 1.0 - 0.15 * t - 0.7 * max(0.0, t - 0.75) ** 2 * 10
                cy = 315 - int(volts * 240)
                if abs(y - cy) <= 2:
                    r, g, b = 255, 220, 0
            if x < 3 or y < 3 or x >= w - 3 or y >= h - 3:
                r, g, b = 0, 200, 0
            row.append(bytes((b, g, r)))
        rows.append(b"".join(row))
    stride = (w * 3 + 3) & ~3
    pixels = b"".join(rows[y].ljust(stride, b"\0") for y in reversed(range(h)))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    data = b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54) + header + pixels
    (RES / "banner.bmp").write_bytes(data)


def frames(size):
    """0 background, 1 frame border, 2 title bar, 3 window body of the front frame."""
    grid = [[0] * size for _ in range(size)]
    s = size / 32.0

    def window(x0, y0, x1, y1):
        x0, y0, x1, y1 = (int(round(v * s)) for v in (x0, y0, x1, y1))
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                title = y0 < y <= y0 + max(2, int(5 * s))
                grid[y][x] = 1 if edge else (2 if title else 3)

    window(1, 2, 21, 20)
    window(10, 11, 30, 29)
    return grid


def ico_image(size, bpp):
    grid = frames(size)
    if bpp == 1:
        palette = [(0, 0, 0), (255, 255, 255)]
        colour = {0: 1, 1: 0, 2: 0, 3: 1}
    else:
        palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
                   (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
                   (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
        colour = {0: 0, 1: 0, 2: 4, 3: 15}
    transparent = lambda v: v == 0
    xor_rows, and_rows = [], []
    for y in reversed(range(size)):
        bits = "".join(format(colour[v], f"0{bpp}b") for v in grid[y])
        row = int(bits, 2).to_bytes(len(bits) // 8, "big")
        xor_rows.append(row.ljust((len(row) + 3) & ~3, b"\0"))
        mask = "".join("1" if transparent(v) else "0" for v in grid[y])
        mrow = int(mask, 2).to_bytes(size // 8, "big")
        and_rows.append(mrow.ljust((len(mrow) + 3) & ~3, b"\0"))
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    body = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bpp, 0, len(body), 0, 0,
                         len(palette), 0)
    return header + pal + body


def icon():
    images = [(32, 1), (32, 4), (16, 4)]
    blobs = [ico_image(size, bpp) for size, bpp in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, bpp), blob in zip(images, blobs):
        colours = 2 ** bpp
        out += struct.pack("<BBBBHHII", size, size, colours % 256, 0, 1, bpp, len(blob), offset)
        offset += len(blob)
    (RES / "windows.ico").write_bytes(out + b"".join(blobs))


def png_icon():
    size = 32
    grid = frames(size)
    rgba = {0: (0, 0, 0, 0), 1: (0, 0, 0, 255), 2: (0, 0, 128, 255), 3: (255, 255, 255, 255)}
    raw = b"".join(b"\0" + b"".join(bytes(rgba[v]) for v in row) for row in grid)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    (RES / "discharge-recorder.png").write_bytes(png)


if __name__ == "__main__":
    banner()
    icon()
    png_icon()
