#!/usr/bin/env python3
"""Draws the program's icon "MYAPP" into V4Conv.ico: a framed picture (sky, sun, two hills) with a
red arrow leaving it, in two images of 16 colours, 32 x 32 and 16 x 16.

The icon is our own artwork, drawn here from a few shapes so that it can be changed and drawn again:
    python3 shell/resources/draw_icon.py shell/resources/V4Conv.ico
"""
import struct
import sys

# The 16 colours of the standard 4-bit palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_GREEN, SILVER = 0, 2, 7
RED, GREEN, YELLOW, CYAN, WHITE = 9, 10, 11, 14, 15
CLEAR = None  # transparent: the AND mask shows the desktop through


def draw(size):
    """Returns size rows of size colour indexes (or CLEAR), top row first."""
    s = size / 32.0  # every shape is laid out on a 32 x 32 grid and scaled

    def inside(x, y, left, top, right, bottom):
        return left * s <= x < right * s and top * s <= y < bottom * s

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            cx, cy = (x + 0.5) / s, (y + 0.5) / s  # the pixel's centre on the 32 grid
            colour = CLEAR
            if inside(x, y, 1, 3, 27, 25):
                colour = BLACK  # the frame's outline
            if inside(x, y, 2, 4, 26, 24):
                colour = SILVER  # the frame
            if inside(x, y, 4, 6, 24, 22):
                colour = CYAN  # the sky
                if (cx - 18.5) ** 2 + (cy - 10.5) ** 2 <= 3.2 ** 2:
                    colour = YELLOW  # the sun
                if cy >= 22 - 6 * max(0.0, 1 - abs(cx - 18) / 7.0):
                    colour = DARK_GREEN  # the far hill
                if cy >= 22 - 8 * max(0.0, 1 - abs(cx - 9) / 8.0):
                    colour = GREEN  # the near hill
            # The arrow leaving the picture: a shaft running down and right, its head at the corner;
            # drawn once a little larger in black, for its outline, and then in red.
            for grow, ink in ((1.0, BLACK), (0.0, RED)):
                along, across = (cx + cy) / 2, (cx - cy) / 2
                shaft = 15 - grow <= along <= 26 and abs(across) <= 1.5 + grow
                head = cx <= 30.5 + grow and cy <= 30.5 + grow and cx + cy >= 49 - 1.5 * grow
                if shaft or head:
                    colour = ink
            row.append(colour)
        rows.append(row)
    return rows


def icon_image(rows):
    """The BITMAPINFOHEADER, colour table, 4-bit XOR image and 1-bit AND mask of one icon image."""
    size = len(rows)
    xor_stride = ((size * 4 + 31) // 32) * 4
    and_stride = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         (xor_stride + and_stride) * size, 0, 0, 16, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    xor_rows, and_rows = [], []
    for row in reversed(rows):  # bottom row first
        nibbles = [0 if c is CLEAR else c for c in row]
        packed = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        xor_rows.append(packed.ljust(xor_stride, b"\0"))
        bits = 0
        for i, c in enumerate(row):
            if c is CLEAR:
                bits |= 1 << (size - 1 - i)
        and_rows.append(bits.to_bytes((size + 7) // 8, "big").ljust(and_stride, b"\0"))
    return header + table + b"".join(xor_rows) + b"".join(and_rows)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "V4Conv.ico"
    images = [icon_image(draw(32)), icon_image(draw(16))]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, image in zip((32, 16), images):
        entries += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    with open(path, "wb") as out:
        out.write(directory + entries + b"".join(images))


if __name__ == "__main__":
    main()
