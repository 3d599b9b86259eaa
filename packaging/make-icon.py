#!/usr/bin/env python3
"""Draws the calculator icon: 32 x 32 pixels, 16 colours, as an indexed PNG.

The picture is pixel art kept in this script, so the icon can be changed and regenerated
without an image editor:  packaging/make-icon.py app/icons/rechner.png
Only the standard library is used.
"""
import struct
import sys
import zlib

SIZE = 32

# The classic 16-colour palette; the magenta entry marks transparent pixels (tRNS).
PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 maroon
    (0x00, 0x80, 0x00),  # 2 green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0xFF, 0x00, 0xFF),  # 5 transparent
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


def draw():
    img = [[CLEAR] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                img[y][x] = colour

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
                    img[6 + dy][x + dx] = LIME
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
            img[y0 + 2][x0 + 3] = BLACK  # a crisp shadow corner
    return img


def png(img):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in img:
        raw.append(0)  # no filter
        for i in range(0, SIZE, 2):
            raw.append(row[i] << 4 | row[i + 1])
    trns = bytes(0 if i == CLEAR else 255 for i in range(CLEAR + 1))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + chunk(b"tRNS", trns)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-icon.py OUTPUT.png")
    with open(sys.argv[1], "wb") as out:
        out.write(png(draw()))


if __name__ == "__main__":
    main()
