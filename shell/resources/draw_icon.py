#!/usr/bin/env python3
"""Draws the program's icon "MYAPP" into V4Conv.ico: a framed picture (sky, sun, two hills) with a
red arrow leaving it. The same drawing in the sizes Windows shows, 256, 48, 32 and 16 pixels, in
32-bit colour with an alpha channel whose edges are smoothed (the 256 image stored as PNG, as
Windows keeps its large icons), and in the two images of 16 colours, 32 x 32 and 16 x 16, that
older displays take.

The icon is our own artwork, drawn here from a few shapes so that it can be changed and drawn again:
    python3 shell/resources/draw_icon.py shell/resources/V4Conv.ico
"""
import struct
import sys
import zlib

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


def colour_at(cx, cy, corner=None):
    """The colour index (or CLEAR) of the drawing at the point (cx, cy) of its 32 x 32 grid. The
    rectangles are tested at corner, (x, y), where it is given: the images of 16 colours take them
    at their pixels' top left corners, the points of a pixel each at itself."""
    rx, ry = corner if corner else (cx, cy)

    def inside(left, top, right, bottom):
        return left <= rx < right and top <= ry < bottom

    colour = CLEAR
    if inside(1, 3, 27, 25):
        colour = BLACK  # the frame's outline
    if inside(2, 4, 26, 24):
        colour = SILVER  # the frame
    if inside(4, 6, 24, 22):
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
    return colour


def draw(size):
    """Returns size rows of size colour indexes (or CLEAR), top row first: each pixel takes the
    colour at its centre, and its rectangles at its top left corner."""
    s = size / 32.0  # every shape is laid out on a 32 x 32 grid and scaled
    return [[colour_at((x + 0.5) / s, (y + 0.5) / s, (x / s, y / s)) for x in range(size)]
            for y in range(size)]


def draw_smooth(size, samples=4):
    """Returns size rows of size (red, green, blue, alpha), top row first: each pixel averages
    samples x samples points of the drawing, so that its edges are smoothed and its alpha is the
    share of the pixel the drawing covers."""
    s = size / 32.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            red = green = blue = covered = 0
            for j in range(samples):
                for i in range(samples):
                    colour = colour_at((x + (i + 0.5) / samples) / s,
                                       (y + (j + 0.5) / samples) / s)
                    if colour is CLEAR:
                        continue
                    r, g, b = PALETTE[colour]
                    red, green, blue, covered = red + r, green + g, blue + b, covered + 1
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(red / covered), round(green / covered), round(blue / covered),
                            round(255 * covered / samples ** 2)))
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


def true_colour_image(rows):
    """The BITMAPINFOHEADER, 32-bit XOR image (blue, green, red, alpha) and 1-bit AND mask of one
    icon image; the mask marks the pixels that are wholly transparent."""
    size = len(rows)
    and_stride = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         (size * 4 + and_stride) * size, 0, 0, 0, 0)
    xor_rows, and_rows = [], []
    for row in reversed(rows):  # bottom row first
        xor_rows.append(b"".join(struct.pack("<BBBB", b, g, r, a) for (r, g, b, a) in row))
        bits = 0
        for i, (_, _, _, alpha) in enumerate(row):
            if alpha == 0:
                bits |= 1 << (size - 1 - i)
        and_rows.append(bits.to_bytes((size + 7) // 8, "big").ljust(and_stride, b"\0"))
    return header + b"".join(xor_rows) + b"".join(and_rows)


def png_image(rows):
    """The image as a PNG file of 8-bit RGBA, as icons of 256 pixels are stored."""
    size = len(rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "V4Conv.ico"
    # (size, colours in the directory, bits per pixel, image), the largest first.
    images = [(256, 0, 32, png_image(draw_smooth(256)))]
    images += [(size, 0, 32, true_colour_image(draw_smooth(size))) for size in (48, 32, 16)]
    images += [(size, 16, 4, icon_image(draw(size))) for size in (32, 16)]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, colours, bits, image in images:
        side = size % 256  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
    with open(path, "wb") as out:
        out.write(directory + entries + b"".join(image for _, _, _, image in images))


if __name__ == "__main__":
    main()
