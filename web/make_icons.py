#!/usr/bin/env python3
"""Draws the page's icons (ours: a floating arena with a whip's arc over it) as PNG files.

Usage: make_icons.py OUTDIR. Writes icon-192.png, icon-512.png and icon-maskable-512.png (the
maskable one keeps its drawing inside the central safe circle that launchers may crop to).
Plain Python: shapes are measured per pixel with 3x3 samples, PNG written with zlib.
"""
import math
import struct
import sys
import zlib

BACKGROUND = (0x16, 0x22, 0x2E)
ARENA_TOP = (0x3F, 0xA7, 0x9B)
ARENA_SIDE = (0x25, 0x6B, 0x66)
WHIP = (0xF2, 0xB3, 0x3D)
FIGURE = (0xE8, 0xEE, 0xF3)


def shapes(x, y):
    """The colour at (x, y) in a unit square (y down), or None for the background."""
    # The whip: an arc of a circle above the arena, thick at the handle.
    cx, cy, r = 0.5, 0.62, 0.34
    d = math.hypot(x - cx, y - cy)
    a = math.atan2(cy - y, x - cx)
    if 0.25 < a < 2.6:
        width = 0.012 + 0.03 * (a - 0.25) / 2.35
        if abs(d - r) < width:
            return WHIP
    # The player: a head and a body standing at the arc's handle end.
    if math.hypot(x - 0.22, y - 0.47) < 0.055:
        return FIGURE
    if abs(x - 0.22) < 0.045 and 0.52 < y < 0.66:
        return FIGURE
    # The arena: an ellipse's top over its darker side.
    ex, ey, rx, ry = 0.5, 0.68, 0.36, 0.1
    if ((x - ex) / rx) ** 2 + ((y - ey) / ry) ** 2 < 1:
        return ARENA_TOP
    if ((x - ex) / rx) ** 2 + ((y - ey - 0.06) / ry) ** 2 < 1 and y > ey:
        return ARENA_SIDE
    return None


def render(size, inset):
    """RGB rows; the drawing scaled into the square's central (1 - 2 * inset) part."""
    rows = []
    span = 1 - 2 * inset
    steps = (1 / 6, 3 / 6, 5 / 6)
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0]
            for sy in steps:
                for sx in steps:
                    u = ((px + sx) / size - inset) / span
                    v = ((py + sy) / size - inset) / span
                    colour = shapes(u, v) or BACKGROUND
                    acc[0] += colour[0]
                    acc[1] += colour[1]
                    acc[2] += colour[2]
            row += bytes(round(c / 9) for c in acc)
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b''.join(b'\x00' + row for row in rows)
    header = struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    big = render(512, 0.0)
    write_png(f'{out}/icon-512.png', 512, big)
    write_png(f'{out}/icon-192.png', 192, render(192, 0.0))
    # Launchers may crop a maskable icon to the central 80% circle.
    write_png(f'{out}/icon-maskable-512.png', 512, render(512, 0.12))


if __name__ == '__main__':
    main()
