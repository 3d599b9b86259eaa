#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the calculator icon and writes it in every size the desktop asks for.

The drawing is a list of rectangles on a 32 x 32 grid in the classic 16-colour palette, kept in
this script so the icon can be changed without an image editor. From it come a scalable SVG and
PNGs at 16, 24, 32, 48, 64, 128 and 256 pixels, in the hicolor layout of the icon theme:

    packaging/make-icon.py frontends/icons/hicolor

and, for the Windows program's icon resource, one .ico file with the same sizes:

    packaging/make-icon.py --ico frontends/icons/rechner.ico

At 32 pixels and its multiples every rectangle falls on whole pixels and the picture keeps its
pixel-art look (the 32 pixel one is a 16-colour indexed PNG); at 16, 24 and 48 each pixel takes
the colours of the rectangles in the share that they cover it. The files are committed, so
building needs no Python; a packaging test regenerates them and compares.
Only the standard library is used.
"""
import os
import struct
import sys
import zlib

GRID = 32
SIZES = (16, 24, 32, 48, 64, 128, 256)
NAME = "rechner"

PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 maroon
    (0x00, 0x80, 0x00),  # 2 green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0xFF, 0x00, 0xFF),  # 5 marks transparent pixels in the indexed PNG (tRNS)
    (0x00, 0x80, 0x80),  # 6 teal
    (0xC0, 0xC0, 0xC0),  # 7 silver
    (0x80, 0x80, 0x80),  # 8 grey
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 lime
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0x80, 0x00, 0x80),  # 13 purple
    (0x00, 0xFF, 0xFF),  # 14 aqua
    (0xFF, 0xFF, 0xFF),  # 15 white
]
BLACK, MAROON, GREEN, OLIVE, NAVY, CLEAR, TEAL, SILVER, GREY, RED, LIME, YELLOW, BLUE, \
    PURPLE, AQUA, WHITE = range(16)

# 3 x 5 digits for the display.
GLYPHS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "5": ["###", "#..", "###", "..#", "###"],
    ",": [".", ".", ".", "#", "#"],
}


def drawing():
    """The icon as rectangles (left, top, right, bottom, colour) in grid cells, bounds
    inclusive, painted in order."""
    shapes = []

    def rect(x0, y0, x1, y1, colour):
        shapes.append((x0, y0, x1, y1, colour))

    def bevel(x0, y0, x1, y1, face, light, dark):
        """A raised box: light edge top and left, dark edge bottom and right."""
        rect(x0, y0, x1, y1, face)
        rect(x0, y0, x1, y0, light)
        rect(x0, y0, x0, y1, light)
        rect(x0, y1, x1, y1, dark)
        rect(x1, y0, x1, y1, dark)

    # Body: black outline around a raised silver case.
    rect(4, 1, 28, 30, BLACK)
    bevel(5, 2, 27, 29, SILVER, WHITE, GREY)

    # Display: sunken panel (dark edge top and left) showing "5,00".
    rect(7, 4, 25, 11, GREY)
    rect(8, 5, 25, 11, WHITE)
    rect(8, 5, 24, 10, GREEN)
    x = 24 - (3 + 1 + 1 + 1 + 3 + 1 + 3) + 1
    for ch in "5,00":
        glyph = GLYPHS[ch]
        for dy, row in enumerate(glyph):
            for dx, cell in enumerate(row):
                if cell == "#":
                    rect(x + dx, 6 + dy, x + dx, 6 + dy, LIME)
        x += len(glyph[0]) + 1

    # Keys: four rows of four; digits light, operations blue, the bottom right one red.
    for row in range(4):
        for col in range(4):
            x0, y0 = 7 + 5 * col, 14 + 4 * row
            if col == 3:
                face, light, dark = (RED, RED, MAROON) if row == 3 else (BLUE, BLUE, NAVY)
            else:
                face, light, dark = WHITE, WHITE, GREY
            bevel(x0, y0, x0 + 3, y0 + 2, face, light, dark)
            rect(x0 + 3, y0 + 2, x0 + 3, y0 + 2, BLACK)  # a crisp shadow corner
    return shapes


def svg(shapes):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="{GRID}" height="{GRID}" '
             f'viewBox="0 0 {GRID} {GRID}">']
    for x0, y0, x1, y1, colour in shapes:
        r, g, b = PALETTE[colour]
        lines.append(f'  <rect x="{x0}" y="{y0}" width="{x1 - x0 + 1}" height="{y1 - y0 + 1}" '
                     f'fill="#{r:02x}{g:02x}{b:02x}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def render(shapes, size):
    """Paints the shapes at `size` pixels: each pixel gets each shape's colour in the share of
    its area that the shape covers, over what was painted before (premultiplied RGBA, 0..1).
    Exact fractions keep the result the same on every machine."""
    from fractions import Fraction
    scale = Fraction(size, GRID)
    pixels = [[(Fraction(0),) * 4 for _ in range(size)] for _ in range(size)]

    def overlap(lo, hi, cell):
        return max(Fraction(0), min(hi, cell + 1) - max(lo, cell))

    for x0, y0, x1, y1, colour in shapes:
        left, top, right, bottom = x0 * scale, y0 * scale, (x1 + 1) * scale, (y1 + 1) * scale
        r, g, b = (Fraction(c, 255) for c in PALETTE[colour])
        for py in range(int(top), min(size, -(-bottom // 1))):
            cover_y = overlap(top, bottom, py)
            for px in range(int(left), min(size, -(-right // 1))):
                cover = cover_y * overlap(left, right, px)
                if cover == 1:
                    pixels[py][px] = (r, g, b, cover)
                elif cover:
                    dr, dg, db, da = pixels[py][px]
                    keep = 1 - cover
                    pixels[py][px] = (r * cover + dr * keep, g * cover + dg * keep,
                                      b * cover + db * keep, cover + da * keep)
    return pixels


def png(pixels):
    """An indexed 16-colour PNG when every pixel is a palette colour or clear, else RGBA."""
    from fractions import Fraction
    size = len(pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    def byte(value):
        return int(value * 255 + Fraction(1, 2))

    index = {c: i for i, c in enumerate(PALETTE) if i != CLEAR}
    rows = []
    for row in pixels:
        rgba = []
        for r, g, b, a in row:
            if a == 0:
                rgba.append((0, 0, 0, 0))
            else:
                rgba.append((byte(r / a), byte(g / a), byte(b / a), byte(a)))
        rows.append(rgba)

    indexed = all(a == 0 or (a == 255 and (r, g, b) in index) for row in rows for r, g, b, a in row)
    raw = bytearray()
    if indexed:
        for row in rows:
            raw.append(0)  # no filter
            cells = [CLEAR if a == 0 else index[(r, g, b)] for r, g, b, a in row]
            for i in range(0, size, 2):
                raw.append(cells[i] << 4 | cells[i + 1])
        trns = bytes(0 if i == CLEAR else 255 for i in range(CLEAR + 1))
        header = struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0)
        extra = chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE)) + chunk(b"tRNS", trns)
    else:
        for row in rows:
            raw.append(0)
            for pixel in row:
                raw.extend(pixel)
        header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
        extra = b""
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def ico(shapes):
    """A Windows icon with every size: up to 64 pixels as uncompressed bitmaps, which every
    version of Windows reads (the 32 pixel one in 16 colours, as the program's main icon always
    was), larger ones as PNG."""
    from fractions import Fraction
    images = []
    for size in SIZES:
        pixels = render(shapes, size)
        if size > 64:
            images.append((size, 32, png(pixels)))
            continue
        # Bottom-up rows; the AND mask is 1 where the pixel is clear, rows padded to 32 bits.
        mask_row = (size + 31) // 32 * 4
        mask = bytearray()
        for row in reversed(pixels):
            bits = bytearray(mask_row)
            for x, (_, _, _, a) in enumerate(row):
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        lookup = {tuple(Fraction(c, 255) for c in p): i for i, p in enumerate(PALETTE) if i != CLEAR}
        if size == GRID and all(a == 0 or (a == 1 and (r, g, b) in lookup) for row in pixels for r, g, b, a in row):
            colours = bytearray()
            for row in reversed(pixels):
                cells = [0 if a == 0 else lookup[(r, g, b)] for r, g, b, a in row]
                colours += bytes(cells[i] << 4 | cells[i + 1] for i in range(0, size, 2))
            palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
            header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, len(colours) + len(mask), 0, 0, 16, 0)
            images.append((size, 4, header + palette + bytes(colours) + bytes(mask)))
            continue
        colours = bytearray()
        for row in reversed(pixels):
            for r, g, b, a in row:
                if a == 0:
                    colours += bytes(4)
                else:
                    colours += bytes(int(v * 255 + Fraction(1, 2)) for v in (b / a, g / a, r / a, a))
        header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(colours) + len(mask), 0, 0, 0, 0)
        images.append((size, 32, header + bytes(colours) + bytes(mask)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = b""
    for size, bits, image in images:
        colour_count = 16 if bits == 4 else 0
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colour_count, 0, 1, bits, len(image), offset)
        offset += len(image)
        data += image
    return directory + data


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--ico":
        write(sys.argv[2], ico(drawing()))
        return
    if len(sys.argv) != 2:
        sys.exit("usage: make-icon.py HICOLOR-DIRECTORY | make-icon.py --ico FILE.ico")
    root = sys.argv[1]
    shapes = drawing()
    write(os.path.join(root, "scalable", "apps", NAME + ".svg"), svg(shapes).encode())
    for size in SIZES:
        write(os.path.join(root, f"{size}x{size}", "apps", NAME + ".png"), png(render(shapes, size)))


if __name__ == "__main__":
    main()
