#!/usr/bin/python3
"""Writes the seed corpora of the fuzz harnesses into fuzz/corpus/<harness>/.

The seeds of the pack harnesses (pack_<kind>) are edits of the pictures of their small game files,
written by the program make_pack_corpus (build/fuzz/make_pack_corpus fuzz/corpus), not here.

Two kinds of seed:
  - the worked examples of the formats and small synthetic game files built here, always;
  - with --samples DIR (a directory written by `v4samples DIR`), the parts of the sample files that
    each format reads: the table and first package of BK.AFS, a record of BU.BIN and of FC.BIN,
    the slots and a colour table of PR.BIN, the colour tables and first pixels of TB.BIN.

Each harness maps its input onto a game file in its own way (see the comment at the top of each
*Fuzzer.cpp); the builders below follow those mappings, with the LZSS encoder and the colour
tables of the hostile-input tests (tests/hostile/gamefiles.py). Seeds are kept small: a harness
runs many thousands of them a second only when they are.

Usage: fuzz/make_corpus.py [--samples DIR]
"""

import argparse
import os
import struct
import sys
import zlib

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write_seed(harness, name, data):
    folder = os.path.join(CORPUS, harness)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as seed:
        seed.write(bytes(data))


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "hostile"))
from gamefiles import (OPAQUE, OPAQUE_254, TRANSLUCENT, chunk_directory,  # noqa: E402
                       chunk_from_items, colour_table, encode_lzss, pattern, sprite_layout)


# ---- Decoders.

def lzss_seeds():
    worked = bytes([0x03, 0x41, 0x42, 0xEE, 0xF0, 0x00, 0x0F])
    write_seed("decode_lzss", "worked-example-size-20-overrun-3",
               b"\0" + struct.pack("<I", 20) + worked)
    write_seed("decode_lzss", "worked-example-size-5", b"\0" + struct.pack("<I", 5) + worked)
    nine = bytes([0xFF]) + b"ABCDEFGH" + bytes([0x01]) + b"I"
    write_seed("decode_lzss", "worked-example-second-flag-byte",
               b"\0" + struct.pack("<I", 9) + nine)
    write_seed("decode_lzss", "empty-size-0", b"\0" + struct.pack("<I", 0) + worked)
    write_seed("decode_lzss", "empty-size-bit-31", b"\0" + struct.pack("<I", 0x80000000) + worked)
    # Room for 20 + 17 - 15 = 22 bytes: the 18-byte reference does not fit.
    write_seed("decode_lzss", "room-short-of-overrun", b"\x0f" + struct.pack("<I", 20) + worked)
    write_seed("decode_lzss", "stream-ends-early", b"\0" + struct.pack("<I", 40) + worked)
    write_seed("decode_lzss", "pattern-3000", b"\0" + encode_lzss(pattern(3000, 5)))


def palette_seeds():
    alphas = [0x80, 0x7F, 0xFF, 0x01, 0x00, 0x40]
    mixed = colour_table(256, lambda i: alphas[i % len(alphas)])
    write_seed("decode_palette", "swizzled-256", struct.pack("<I", 0x300) + mixed)
    write_seed("decode_palette", "linear-16", struct.pack("<I", 0x304) + mixed[:64])


def tiles_seeds():
    # The worked example: a 40 x 40 picture, stride 8, tiles 4 x 2, one plain strip.
    layout = sprite_layout(3, 4, 2, 8, 1, [(0, 0), (0x4F, 0x17), (0x140, 0x120)])
    sheet = bytes(range(160))
    write_seed("assemble_tiles", "worked-example-40x40",
               struct.pack("<HH", 40, 40) + layout + sheet)
    # Tiles 12 wide in a stride of 32: the last tile of a band runs into the next rows.
    placements = [(16 * 12 * k, 8 * 10 * (k % 3)) for k in range(8)]
    layout = sprite_layout(8, 12, 10, 32, 0, placements)
    write_seed("assemble_tiles", "tile-width-not-dividing-stride",
               struct.pack("<HH", 224, 192) + layout + pattern(32 * 40, 3))


def chunks_seeds():
    first = encode_lzss(pattern(700, 2))
    second = encode_lzss(pattern(333, 9))
    write_seed("decode_chunks", "two-chunks", b"\0" + chunk_directory([first, second]))
    overrun = chunk_from_items(20, [0x41, 0x42, (0xFEE, 3), (0, 18)])
    directory = chunk_directory([overrun, first])
    write_seed("decode_chunks", "overrun-shifts-next-chunk", b"\0" + directory)
    # Entries in another order than the chunks lie, and one chunk listed twice.
    head = 4 + 4 * 3
    write_seed("decode_chunks", "reordered-and-repeated",
               b"\0" + chunk_directory([first, second], [head + len(first), head, head]))
    write_seed("decode_chunks", "no-chunks", b"\0" + chunk_directory([]))
    write_seed("decode_chunks", "small-room", b"\x04" + chunk_directory([first, second]))


# ---- Game files, mapped as the extractor harnesses map their input.

def image_package(palette, layout, chunks):
    return palette + layout + chunk_directory(chunks)


def bk_seed(packages):
    """An archive header and table for packages laid right after the table's 4096 bytes."""
    table = bytearray(b"AFS\0" + struct.pack("<HH", len(packages), 0))
    body = bytearray()
    offset = 4096
    for package in packages:
        table += struct.pack("<II", offset + len(body), len(package))
        body += package
        body += bytes(-len(body) % 2048)
    return bytes(table + bytes(4096 - len(table)) + body)


def bk_seeds():
    wide_part = encode_lzss(pattern(4224, 4))  # 64 times 4224 bytes is exactly 704 x 384
    head = 4 + 4 * 64
    wide = OPAQUE + bytes(1024) + chunk_directory([wide_part], [head] * 64)
    short = image_package(TRANSLUCENT, bytes(1024), [encode_lzss(pattern(5000, 7)),
                                                    encode_lzss(pattern(1234, 1))])
    empty = image_package(OPAQUE_254, bytes(1024), [])
    write_seed("extract_bk", "three-entries-wide-short-empty", bk_seed([wide, short, empty]))
    write_seed("extract_bk", "no-entries", bk_seed([]))
    # Regression: entries from 4096 on, skipped past the table, were named with bytes that are no
    # hexadecimal digits (NUL and newline among them); their name must now be ???.
    table = bytearray(bk_seed([empty]))
    struct.pack_into("<H", table, 4, 0x1001)
    write_seed("extract_bk", "regress-entry-count-past-4096", table[:4096])


def sprite_record(palette, layout, sheet):
    """One record: its length follows from the end entry, so it is padded to that length."""
    directory = chunk_directory([encode_lzss(sheet)], end_entry=True)
    end = struct.unpack_from("<I", directory, 4 + 4 * 1)[0] & 0xFFFFFF
    length = (end + 0x1001) & ~0x7FF
    record = palette + layout + directory
    return record + bytes(length - len(record))


def sprite_seeds(harness, width, height):
    # A record with one plain strip and 32 x 32 tiles, two to a band, placed with fraction bits.
    placements = [(16 * x + 5, 8 * y + 3) for x, y in [(0, 0), (32, 0), (width - 64, height - 64),
                                                      (100, 40)]]
    first = sprite_record(OPAQUE, sprite_layout(4, 32, 32, 64, 1, placements),
                          pattern(64 * (16 + 64), 3))
    # A translucent record without a plain picture; tiles 24 wide in a stride of 64.
    placements = [(16 * 24 * k, 8 * 20 * k) for k in range(5)]
    second = sprite_record(TRANSLUCENT, sprite_layout(5, 24, 16, 64, 0, placements),
                           pattern(64 * 16 * 3, 6))
    write_seed(harness, "plain-strip-then-translucent", first + second)


def pr_seed(palette, slots):
    """The PR.BIN harness's input: a colour table, then eight equal parts for slots 0, 1, 3 to 8."""
    part = max(len(slot) for slot in slots)
    return palette + b"".join(slot + bytes(part - len(slot)) for slot in slots)


def pr_seeds():
    slots = []
    for k in [0, 1, 3, 4, 5, 6, 7, 8]:
        row = 256 if k == 3 or k < 2 else 512   # bytes per row: 16-colour rows hold 512 pixels
        rows = 3 + k
        total = row * rows + (100 if k == 5 else 0)  # slot 5 ends in a partial row
        slots.append(chunk_directory([encode_lzss(pattern(total // 2, k)),
                                      encode_lzss(pattern(total - total // 2, k + 1))]))
    write_seed("extract_pr", "eight-slots", pr_seed(OPAQUE, slots))
    write_seed("extract_pr", "translucent-no-chunks",
               pr_seed(TRANSLUCENT, [chunk_directory([])] * 8))


def tb_seeds():
    tables = b"".join(TRANSLUCENT if j == 3 else OPAQUE for j in range(22))
    write_seed("extract_tb", "colour-tables-and-pixels", tables + pattern(4096, 2))


# ---- The command-line queue: a code-page byte, then the program path, the command line and the
# later steps (empty: take the next entry; else add a path), each ended by a NUL.

def queue_seed(name, program, line, steps=(), shift_jis=False):
    data = bytes([1 if shift_jis else 0]) + program + b"\0" + line
    for step in steps:
        data += b"\0" + step
    write_seed("command_line_queue", name, data)


def queue_seeds():
    program = b"C:\\Tools\\x.exe"
    queue_seed("no-arguments", program, b"x.exe")
    queue_seed("a-then-b", program, b"x.exe a b", [b"", b"", b""])
    queue_seed("quoted-paths-with-spaces", b"C:\\Program Files\\x.exe",
               b'"C:\\Program Files\\x.exe" "C:\\Game Data\\BK.AFS" TB.BIN')
    queue_seed("quote-rules", program, b'x.exe "a"b a"b "unclosed rest of line')
    queue_seed("empty-quotes-first", program, b'x.exe "" b', [b""])
    queue_seed("empty-quotes-only", program, b'x.exe ""')
    queue_seed("spaces-and-tab", program, b"x.exe   a\tb    c   ")
    # The second byte of a two-byte character may be 0x5C: it is not a separator.
    queue_seed("shift-jis-program-path", b"C:\\\x95\x5C\\x.exe", b"x.exe a", shift_jis=True)
    queue_seed("entry-too-long-then-added-paths", program,
               b"x.exe " + b"p" * 300 + b" short", [b"", b"added one", b"", b"", b"added two"])
    queue_seed("queue-text-past-its-limit", program,
               b"x.exe " + b" ".join(b"%04d" % k * 20 for k in range(110)))
    queue_seed("program-directory-too-long", b"D:\\" + b"d" * 300 + b"\\x.exe", b"x.exe a")


# ---- Edited pictures as the readers take them: each seed says what it tests, in a PNG's tEXt
# comment or after a BMP's pixel data, where readers look no further.

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(
        ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_file(story, width, height, depth, colour_type, rows, palette=None, trns=None,
             interlace=0, chunks_before_idat=(), idat=None, end=True):
    """A PNG of the given rows (each with its filter byte, or raw bytes through idat)."""
    data = b"\x89PNG\r\n\x1a\n"
    data += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0,
                                           interlace))
    data += png_chunk(b"tEXt", b"Comment\0" + story.encode())
    if palette is not None:
        data += png_chunk(b"PLTE", bytes(palette))
    if trns is not None:
        data += png_chunk(b"tRNS", bytes(trns))
    for chunk in chunks_before_idat:
        data += chunk
    data += png_chunk(b"IDAT", zlib.compress(rows, 9) if idat is None else idat)
    if end:
        data += png_chunk(b"IEND", b"")
    return data


def chunk_at(data, kind):
    """The offset of the first chunk of the kind in a PNG file: its length field."""
    at = 8
    while data[at + 4:at + 8] != kind:
        at += 12 + struct.unpack_from(">I", data, at)[0]
    return at


def packed_rows(width, height, depth, index):
    """Filter byte 0 and the indexes index(x, y) packed depth bits each, leftmost highest."""
    rows = b""
    for y in range(height):
        bits = "".join(format(index(x, y), "0%db" % depth) for x in range(width))
        bits += "0" * (-len(bits) % 8)
        rows += b"\0" + int(bits, 2).to_bytes(len(bits) // 8, "big") if bits else b"\0"
    return rows


def adam7_pass_rows(width, height):
    """The rows of the seven passes of an interlaced picture, in order: each as its y and the x of
    its pixels, leaving out the passes that hold no pixel."""
    for x0, y0, dx, dy in [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4),
                           (1, 0, 2, 2), (0, 1, 1, 2)]:
        columns = range(x0, width, dx)
        if columns:
            for y in range(y0, height, dy):
                yield y, columns


def adam7_rows(width, height, pixel):
    """The seven passes of an interlaced picture, each row with filter byte 0; pixel(x, y) gives
    the bytes of one pixel."""
    return b"".join(b"\0" + b"".join(pixel(x, y) for x in columns)
                    for y, columns in adam7_pass_rows(width, height))


def adam7_packed(width, height, depth, index):
    """The seven passes of an interlaced picture of depth-bit indexes index(x, y), each row with
    filter byte 0 and its indexes packed leftmost highest."""
    rows = b""
    for y, columns in adam7_pass_rows(width, height):
        bits = "".join(format(index(x, y), "0%db" % depth) for x in columns)
        bits += "0" * (-len(bits) % 8)
        rows += b"\0" + int(bits, 2).to_bytes(len(bits) // 8, "big")
    return rows


def rgb_palette(count):
    return b"".join(bytes([(37 * i) % 256, (255 - 11 * i) % 256, (90 + 5 * i) % 256])
                    for i in range(count))


def png_seeds():
    seed = lambda name, data: write_seed("read_png", name, data)
    odd = lambda x, y: (3 * x + 5 * y) % 7
    for depth in (1, 2, 4, 8):
        colours = min(1 << depth, 7)
        seed("indexed-%d-bit-5x3" % depth,
             png_file("indexed, %d bits a pixel, 5 x 3" % depth, 5, 3, depth, 3,
                      packed_rows(5, 3, depth, lambda x, y: odd(x, y) % colours),
                      palette=rgb_palette(colours)))
    seed("indexed-interlaced-7x5",
         png_file("indexed, Adam7-interlaced, 7 x 5", 7, 5, 8, 3,
                  adam7_rows(7, 5, lambda x, y: bytes([odd(x, y)])), palette=rgb_palette(7),
                  interlace=1))
    seed("indexed-with-trns",
         png_file("indexed with alpha for its first two entries only", 4, 2, 8, 3,
                  packed_rows(4, 2, 8, odd), palette=rgb_palette(7), trns=[0, 128]))
    seed("trns-longer-than-plte",
         png_file("tRNS with more entries than PLTE", 4, 2, 8, 3, packed_rows(4, 2, 8, odd),
                  palette=rgb_palette(7), trns=[9] * 20))
    seed("plte-of-0-entries",
         png_file("indexed with a PLTE of 0 entries", 4, 2, 8, 3, packed_rows(4, 2, 8, odd),
                  palette=b""))
    seed("plte-of-300-entries",
         png_file("indexed with a PLTE of 300 entries", 4, 2, 8, 3, packed_rows(4, 2, 8, odd),
                  palette=rgb_palette(300)))
    seed("no-plte",
         png_file("indexed without PLTE", 4, 2, 8, 3, packed_rows(4, 2, 8, odd)))
    seed("index-past-plte",
         png_file("index 6 where PLTE has 3 entries", 4, 2, 8, 3, packed_rows(4, 2, 8, odd),
                  palette=rgb_palette(3)))
    seed("indexed-16-bit",
         png_file("indexed with 16 bits a pixel, which PNG does not allow", 2, 2, 16, 3,
                  b"\0" + bytes(4) + b"\0" + bytes(4), palette=rgb_palette(2)))
    rgb16 = b"".join(b"\0" + b"".join(struct.pack(">HHH", 1000 * x, 65535 - 999 * y, 77)
                                      for x in range(3)) for y in range(2))
    seed("rgb-16-bit", png_file("RGB, 16 bits a sample", 3, 2, 16, 2, rgb16))
    rgba16 = b"".join(b"\0" + b"".join(struct.pack(">HHHH", 1000 * x, 999 * y, 77, 65535)
                                       for x in range(3)) for y in range(2))
    seed("rgba-16-bit", png_file("RGBA, 16 bits a sample", 3, 2, 16, 6, rgba16))
    rgba = b"".join(b"\0" + b"".join(bytes([37 * i % 256, (255 - 11 * i) % 256,
                                            (90 + 5 * i) % 256, 255]) for i in range(3))
                    for _ in range(2))
    seed("rgba-8-bit", png_file("RGBA, 8 bits a sample, opaque", 3, 2, 8, 6, rgba))
    seed("rgb-8-bit-interlaced",
         png_file("RGB, Adam7-interlaced, 5 x 3", 5, 3, 8, 2,
                  adam7_rows(5, 3, lambda x, y: bytes([40 * x, 80 * y, 7])), interlace=1))
    seed("grey-8-bit", png_file("greyscale", 3, 2, 8, 0, b"\0\1\2\3\0\4\5\6"))
    for depth in (1, 2, 4):
        seed("grey-%d-bit-trns" % depth,
             png_file("greyscale, %d bits a pixel, level 1 transparent by tRNS" % depth, 5, 3,
                      depth, 0, packed_rows(5, 3, depth, lambda x, y: odd(x, y) % (1 << depth)),
                      trns=struct.pack(">H", 1)))
    grey16 = b"".join(b"\0" + b"".join(struct.pack(">H", 257 * (40 * x + 7 * y)) for x in range(3))
                      for y in range(2))
    seed("grey-16-bit-trns", png_file("greyscale, 16 bits, 47 x 257 transparent by tRNS", 3, 2,
                                      16, 0, grey16, trns=struct.pack(">H", 257 * 47)))
    grey_alpha = b"".join(b"\0" + b"".join(bytes([30 * x + y, 255 - 60 * x]) for x in range(3))
                          for y in range(2))
    seed("grey-alpha-8-bit", png_file("greyscale and alpha, 8 bits", 3, 2, 8, 4, grey_alpha))
    grey_alpha16 = b"".join(b"\0" + b"".join(struct.pack(">HH", 257 * (30 * x + y), 65535 - 257 * x)
                                             for x in range(3)) for y in range(2))
    seed("grey-alpha-16-bit-interlaced",
         png_file("greyscale and alpha, 16 bits, Adam7-interlaced", 3, 2, 16, 4,
                  adam7_rows(3, 2, lambda x, y: struct.pack(">HH", 257 * (30 * x + y),
                                                           65535 - 257 * x)), interlace=1))
    rgb = b"".join(b"\0" + b"".join(bytes([40 * x, 80 * y, 7]) for x in range(3)) for y in range(2))
    seed("rgb-8-bit-trns", png_file("RGB, (40, 80, 7) transparent by tRNS", 3, 2, 8, 2, rgb,
                                    trns=struct.pack(">HHH", 40, 80, 7)))
    rgb16_exact = b"".join(b"\0" + b"".join(struct.pack(">HHH", 257 * 40 * x, 257 * 80 * y, 257 * 7)
                                             for x in range(3)) for y in range(2))
    seed("rgb-16-bit-trns", png_file("RGB, 16 bits, a colour transparent by tRNS", 3, 2, 16, 2,
                                     rgb16_exact, trns=struct.pack(">HHH", 257 * 40, 257 * 80,
                                                                   257 * 7)))
    seed("indexed-2-bit-interlaced-trns",
         png_file("indexed, 2 bits, Adam7-interlaced, tRNS for one entry", 7, 5, 2, 3,
                  adam7_packed(7, 5, 2, lambda x, y: odd(x, y) % 4), palette=rgb_palette(4),
                  trns=[0], interlace=1))
    exact16 = b"".join(b"\0" + b"".join(struct.pack(">HHHH", *(257 * v for v in (80 * x, 99 * y,
                                                                              7, 255 - x)))
                                       for x in range(3)) for y in range(2))
    seed("rgba-16-bit-exact-steps",
         png_file("RGBA, 16 bits, every sample a multiple of 257", 3, 2, 16, 6, exact16))

    # Headers that lie, and decompression bombs: each must be refused (or read) without
    # allocating what it claims.
    seed("ihdr-40000x40000",
         png_file("IHDR says 40000 x 40000, 1.6 GB of pixels; the data hold one row", 40000, 40000,
                  8, 3, b"\0" * 40001, palette=rgb_palette(1)))
    seed("ihdr-4097x4096",
         png_file("IHDR one column past 16 Mi pixels", 4097, 4096, 8, 3, b"\0" * 4098,
                  palette=rgb_palette(1)))
    seed("ihdr-width-0",
         png_file("IHDR says width 0", 0, 3, 8, 3, b"\0\0\0", palette=rgb_palette(1)))
    seed("idat-inflates-to-16-mb",
         png_file("8 x 8 whose IDAT inflates to 16 MiB past its 72 bytes", 8, 8, 8, 3,
                  b"\0" * (16 << 20), palette=rgb_palette(1)))
    ztxt = png_chunk(b"zTXt", b"Comment\0\0" + zlib.compress(b"A" * (16 << 20), 9))
    seed("ztxt-inflates-to-16-mb",
         png_file("a zTXt chunk that inflates to 16 MiB", 2, 2, 8, 3, b"\0\0\0" * 2,
                  palette=rgb_palette(1), chunks_before_idat=[ztxt]))
    seed("idat-short",
         png_file("IDAT holds two of the four rows", 4, 4, 8, 3, packed_rows(4, 2, 8, odd),
                  palette=rgb_palette(7)))
    whole = png_file("the file ends inside IDAT", 4, 4, 8, 3, packed_rows(4, 4, 8, odd),
                     palette=rgb_palette(7))
    seed("ends-inside-idat", whole[:len(whole) - 20])
    seed("no-iend",
         png_file("no IEND chunk", 4, 2, 8, 3, packed_rows(4, 2, 8, odd), palette=rgb_palette(7),
                  end=False))
    lying = bytearray(png_file("IDAT's length says 2 GiB", 4, 2, 8, 3, packed_rows(4, 2, 8, odd),
                               palette=rgb_palette(7)))
    at = chunk_at(lying, b"IDAT")
    lying[at:at + 4] = struct.pack(">I", 0x7FFFFFF0)
    seed("idat-length-2-gb", lying)
    # Regression: a chunk of text whose length said 989,855,784 made libpng allocate that much for
    # a file of 200 bytes; no chunk may now be longer than the file.
    seed("regress-text-chunk-length-2-gb",
         png_file("a tEXt chunk after this one says it is 2 GiB long", 4, 2, 8, 3,
                  packed_rows(4, 2, 8, odd), palette=rgb_palette(7),
                  chunks_before_idat=[struct.pack(">I", 0x7FFFFFF0) + b"tEXtComment\0"]))
    bad_crc = bytearray(png_file("the CRC of PLTE is wrong", 4, 2, 8, 3,
                                 packed_rows(4, 2, 8, odd), palette=rgb_palette(7)))
    at = chunk_at(bad_crc, b"PLTE") + 8 + 21
    bad_crc[at] ^= 0xFF
    seed("plte-crc-wrong", bad_crc)


def bmp_file(story, width, height, bits, pixels, colours=None, compression=0, info_size=40,
             colours_used=None, data_offset=None, masks=b"", story_first=False):
    """A BMP: file header, information header (info_size bytes, masks after its first 40),
    colour table (blue, green, red, alpha), pixel bytes, and the story; or with story_first, the
    story between the table and the pixels."""
    table = b"".join(bytes(c) for c in colours or [])
    if story_first:
        table += b"\n" + story.encode() + b"\n"
    offset = 14 + info_size + len(table) if data_offset is None else data_offset
    info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bits, compression,
                       len(pixels), 2835, 2835,
                       len(colours or []) if colours_used is None else colours_used, 0)
    info = (info + masks).ljust(info_size, b"\0")
    head = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(table) + len(pixels), 0, 0, offset)
    if story_first:
        return head + info + table + pixels
    return head + info + table + pixels + b"\n" + story.encode() + b"\n"


def bmp_core_file(story, width, height, bits, pixels, entries):
    """A BMP with the 12-byte OS/2 core header and a table of entries 3-byte entries."""
    table = b"".join(bytes(c[:3]) for c in bmp_colours(entries))
    offset = 14 + 12 + len(table)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return (head + struct.pack("<IHHHH", 12, width, height, 1, bits) + table + pixels + b"\n" +
            story.encode() + b"\n")


def bmp_rows(width, height, bits, index):
    """Bottom row first, packed bits each, padded to 4 bytes."""
    rows = b""
    for y in reversed(range(height)):
        bits_text = "".join(format(index(x, y), "0%db" % bits) for x in range(width))
        row = int(bits_text, 2).to_bytes(-(-len(bits_text) // 8), "big") if bits_text else b""
        rows += row + bytes(-len(row) % 4)
    return rows


def bmp_colours(count, alpha=0xFF):
    return [(37 * i % 256, (255 - 11 * i) % 256, (90 + 5 * i) % 256, alpha) for i in range(count)]


def bmp_seeds():
    seed = lambda name, data: write_seed("read_bmp", name, data)
    odd = lambda x, y: (3 * x + 5 * y) % 7
    seed("8-bit-5x3", bmp_file("8-bit, 5 x 3, alpha in the table, as convert writes it", 5, 3, 8,
                               bmp_rows(5, 3, 8, odd), bmp_colours(256)))
    seed("8-bit-no-alpha-short-table",
         bmp_file("8-bit with a table of 7 entries whose fourth bytes are 0", 5, 3, 8,
                  bmp_rows(5, 3, 8, odd), bmp_colours(7, 0)))
    seed("4-bit-5x3", bmp_file("4-bit, 5 x 3", 5, 3, 4, bmp_rows(5, 3, 4, odd), bmp_colours(16)))
    seed("1-bit-9x2", bmp_file("1-bit, 9 x 2", 9, 2, 1, bmp_rows(9, 2, 1, lambda x, y: (x + y) % 2),
                               bmp_colours(2)))
    seed("8-bit-top-down", bmp_file("8-bit, rows stored top row first (negative height)", 5, -3, 8,
                                    bmp_rows(5, 3, 8, odd), bmp_colours(7)))
    seed("8-bit-v5-header", bmp_file("8-bit with a 124-byte information header", 5, 3, 8,
                                     bmp_rows(5, 3, 8, odd), bmp_colours(7), info_size=124))
    seed("24-bit-5x3", bmp_file("24-bit, 5 x 3: rows padded by 1 byte", 5, 3, 24,
                                bytes((7 * i) % 256 for i in range(16 * 3))))
    seed("32-bit-3x2", bmp_file("32-bit BI_RGB", 3, 2, 32, bytes(range(24))))
    seed("16-bit-3x2", bmp_file("16-bit BI_RGB (5-5-5)", 3, 2, 16, bytes(range(16))))
    seed("32-bit-bitfields",
         bmp_file("32-bit BI_BITFIELDS with the masks of a 108-byte header", 3, 2, 32,
                  bytes(range(24)), compression=3, info_size=108,
                  masks=struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)))
    seed("16-bit-bitfields-565",
         bmp_file("16-bit BI_BITFIELDS 5-6-5, the masks after a 40-byte header", 3, 2, 16,
                  struct.pack("<III", 0xF800, 0x7E0, 0x1F) + bytes(range(16)), compression=3,
                  data_offset=14 + 40 + 12))
    rle8 = bytes([3, 1, 2, 2, 0, 0, 0, 3, 4, 5, 6, 0, 0, 1])  # runs, an absolute run, ends
    seed("rle8", bmp_file("8-bit RLE", 5, 2, 8, rle8, bmp_colours(7), compression=1))
    rle4 = bytes([5, 0x12, 0, 0, 4, 0x34, 0, 1])
    seed("rle4", bmp_file("4-bit RLE", 5, 2, 4, rle4, bmp_colours(16), compression=2))

    # RLE with every escape, and RLE data that break the picture's bounds.
    every = bytes([3, 5, 1, 2, 1, 3, 0, 0,                # runs, end of line
                   0, 2, 2, 0, 1, 1, 0, 2, 0, 1, 2, 4, 0, 0,  # deltas right and up, runs
                   0, 5, 1, 2, 3, 4, 5, 0, 0, 1])         # an absolute run padded to a word, end
    seed("rle8-every-escape", bmp_file("RLE8: runs, deltas right and up, an absolute run padded "
                                       "to a word, ends of line and of bitmap", 5, 4, 8, every,
                                       bmp_colours(7), compression=1))
    every4 = bytes([3, 0x55, 2, 0x23, 0, 0, 0, 2, 2, 0, 3, 0x11, 0, 0,
                    0, 5, 0x12, 0x34, 0x50, 0, 0, 1])
    seed("rle4-every-escape", bmp_file("RLE4: runs of two nibbles by turns, a delta, an absolute "
                                       "run of five nibbles padded to a word", 5, 3, 4, every4,
                                       bmp_colours(7), compression=2))
    seed("rle8-run-past-row", bmp_file("RLE8: a run of 6 in a row of 5", 5, 2, 8,
                                       bytes([6, 1, 0, 1]), bmp_colours(7), compression=1))
    seed("rle8-absolute-past-row",
         bmp_file("RLE8: an absolute run of 4 from column 2 of 5", 5, 2, 8,
                  bytes([2, 1, 0, 4, 1, 2, 3, 4, 0, 1]), bmp_colours(7), compression=1))
    seed("rle8-past-picture", bmp_file("RLE8: a third line of a picture of two", 5, 2, 8,
                                       bytes([0, 0, 0, 0, 1, 1, 0, 1]), bmp_colours(7),
                                       compression=1))
    seed("rle8-delta-outside", bmp_file("RLE8: a delta 200 rows up", 5, 2, 8,
                                        bytes([0, 2, 0, 200, 0, 1]), bmp_colours(7),
                                        compression=1))
    # RLE data run to the end of the file: this story goes before them.
    seed("rle8-ends-early", bmp_file("RLE8: data that end inside an absolute run", 5, 2, 8,
                                     bytes([0, 5, 1, 2]), bmp_colours(7), compression=1,
                                     story_first=True))
    seed("rle8-top-down", bmp_file("RLE8 with a negative height, which RLE does not allow", 5, -2,
                                   8, rle8, bmp_colours(7), compression=1))
    seed("rle8-huge-runs",
         bmp_file("RLE8: runs of 255 in a picture 255 wide, 300 rows", 255, 300, 8,
                  bytes([255, 1, 0, 0] * 300 + [0, 1]), bmp_colours(7), compression=1))

    # The longer headers with and without an alpha mask, and rows stored top row first.
    bgra = bytes((37 * i) % 256 for i in range(24))
    seed("32-bit-v5-alpha-mask",
         bmp_file("32-bit BI_BITFIELDS, 124-byte header with an alpha mask", 3, 2, 32, bgra,
                  compression=3, info_size=124,
                  masks=struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)))
    seed("32-bit-v5-no-alpha-mask",
         bmp_file("32-bit BI_BITFIELDS, 124-byte header whose alpha mask is 0", 3, 2, 32, bgra,
                  compression=3, info_size=124,
                  masks=struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0)))
    seed("32-bit-v4-rgb-top-down",
         bmp_file("32-bit BI_RGB, 108-byte header, top row first", 3, -2, 32, bgra,
                  info_size=108))
    seed("24-bit-v5-top-down",
         bmp_file("24-bit, 124-byte header, top row first", 5, -3, 24,
                  bytes((7 * i) % 256 for i in range(16 * 3)), info_size=124))
    seed("4-bit-v4-top-down", bmp_file("4-bit, 108-byte header, top row first", 5, -3, 4,
                                       bmp_rows(5, 3, 4, odd), bmp_colours(7), info_size=108))

    # The OS/2 core header: 16-bit sizes, 3-byte colour table entries.
    seed("os2-core-8-bit", bmp_core_file("OS/2 core header, 8-bit, 5 x 3", 5, 3, 8,
                                         bmp_rows(5, 3, 8, odd), 256))
    seed("os2-core-1-bit", bmp_core_file("OS/2 core header, 1-bit, 9 x 2", 9, 2, 1,
                                         bmp_rows(9, 2, 1, lambda x, y: (x + y) % 2), 2))
    seed("os2-core-24-bit", bmp_core_file("OS/2 core header, 24-bit, 5 x 3", 5, 3, 24,
                                          bytes((7 * i) % 256 for i in range(16 * 3)), 0))
    seed("os2-core-short-table",
         bmp_core_file("OS/2 core header, 8-bit with a table of 3 entries", 5, 3, 8,
                       bmp_rows(5, 3, 8, lambda x, y: (x + y) % 3), 3))

    # Colour tables of no entries and of too many, and indexes past the table.
    seed("8-bit-no-room-for-table",
         bmp_file("8-bit, table of all 256 entries by biClrUsed 0, but the pixels start right "
                  "after the header", 5, 3, 8, bmp_rows(5, 3, 8, odd), None, colours_used=0))
    seed("8-bit-300-colours",
         bmp_file("8-bit whose biClrUsed says 300 entries", 5, 3, 8, bmp_rows(5, 3, 8, odd),
                  bmp_colours(300)))
    seed("4-bit-17-colours", bmp_file("4-bit whose biClrUsed says 17", 5, 3, 4,
                                      bmp_rows(5, 3, 4, odd), bmp_colours(17)))
    seed("index-past-table", bmp_file("8-bit using index 6 of a table of 3", 5, 3, 8,
                                      bmp_rows(5, 3, 8, odd), bmp_colours(3)))

    # Headers that lie about sizes and offsets.
    pixels = bmp_rows(5, 3, 8, odd)
    seed("offset-past-end", bmp_file("bfOffBits past the end of the file", 5, 3, 8, pixels,
                                     bmp_colours(7), data_offset=0xFFFFFF00))
    seed("offset-inside-table",
         bmp_file("bfOffBits inside the colour table", 5, 3, 8, pixels, bmp_colours(7),
                  data_offset=14 + 40 + 8))
    seed("height-0x8d800", bmp_file("height 0x8D800 rows, data for 3", 5, 0x8D800, 8, pixels,
                                    bmp_colours(7)))
    seed("height-int-min", bmp_file("height -2^31", 5, -0x80000000, 8, pixels, bmp_colours(7)))
    seed("width-negative", bmp_file("width -5", -5, 3, 8, pixels, bmp_colours(7)))
    seed("width-0-height-0x8d800",
         bmp_file("width 0 and 0x8D800 rows: no pixel data needed", 0, 0x8D800, 8, b"",
                  bmp_colours(7)))
    huge_info = bytearray(bmp_file("biSize 0xFFFFFFF0", 5, 3, 8, pixels, bmp_colours(7)))
    struct.pack_into("<I", huge_info, 14, 0xFFFFFFF0)
    seed("info-size-huge", huge_info)
    seed("os2-core-header", b"BM" + struct.pack("<IHHI", 26 + 9 + 8, 0, 0, 26 + 9) +
         struct.pack("<IHHHH", 12, 2, 2, 1, 8) + bytes(9) + bytes(8) + b"\nOS/2 12-byte header\n")
    seed("truncated-header", b"BM" + bytes(30))


# ---- Seeds cut from the sample set.

def read_at(path, offset, count):
    with open(path, "rb") as game_file:
        game_file.seek(offset)
        return game_file.read(count)


def sprite_records(path, count):
    """The first count records of a sprite file, each as (its bytes, its decoded sheet size)."""
    records = []
    position = 0
    for _ in range(count):
        head = read_at(path, position, 4096)
        chunks = struct.unpack_from("<H", head, 2048)[0]
        end = struct.unpack_from("<I", head, 2052 + 4 * chunks)[0] & 0xFFFFFF
        length = (end + 0x1001) & ~0x7FF
        record = read_at(path, position, length)
        sheet = sum(struct.unpack_from("<I", record, 2048 + (struct.unpack_from(
            "<I", record, 2052 + 4 * i)[0] & 0xFFFFFF))[0] for i in range(chunks))
        records.append((record, sheet))
        position += length
    return records


def sample_seeds(samples):
    bk = os.path.join(samples, "BK.AFS")
    offset, size = struct.unpack_from("<II", read_at(bk, 8, 8))
    package = read_at(bk, offset, size)
    write_seed("extract_bk", "sample-first-entry", bk_seed([package]))
    write_seed("decode_palette", "sample-bk-colour-table",
               struct.pack("<I", 0x300) + package[:1024])
    # Its first chunk, and a chunk list of its first two chunks.
    count = struct.unpack_from("<H", package, 2048)[0]
    offsets = [struct.unpack_from("<I", package, 2052 + 4 * i)[0] & 0xFFFFFF
               for i in range(count)] + [len(package) - 2048]
    chunks = [package[2048 + offsets[i]:2048 + offsets[i + 1]] for i in range(min(2, count))]
    write_seed("decode_lzss", "sample-bk-chunk", b"\0" + chunks[0])
    write_seed("decode_chunks", "sample-bk-two-chunks", b"\0" + chunk_directory(chunks))

    # Records with plain strips whose tiles do not divide the sheet's stride.
    bu = sprite_records(os.path.join(samples, "BU.BIN"), 2)
    write_seed("extract_bu", "sample-record-with-plain-strips", bu[1][0])
    fc = sprite_records(os.path.join(samples, "FC.BIN"), 4)
    write_seed("extract_fc", "sample-record-with-plain-strips", fc[1][0])
    for k in (1, 3):
        record, sheet = fc[k]
        write_seed("assemble_tiles", "sample-fc-record-%d-layout" % k,
                   struct.pack("<HH", 224, 192) + record[1024:2048] + bytes(sheet))

    pr = os.path.join(samples, "PR.BIN")
    blocks = [0x000, 0x120, 0x350, 0x3A8, 0x490, 0x5A8, 0x6C8, 0x750]
    ends = [0x120, 0x188, 0x3A8, 0x490, 0x5A8, 0x6C8, 0x750, 0x8B0]
    slots = []
    for block, end in zip(blocks, ends):
        # Only the directory and the first chunk of each slot: a whole slot is tens of kilobytes.
        data = read_at(pr, block * 256, (end - block) * 256)
        count = struct.unpack_from("<H", data, 0)[0]
        first = struct.unpack_from("<I", data, 4)[0] & 0xFFFFFF if count else 4
        slots.append(data[:min(len(data), first + 2048)])
    write_seed("extract_pr", "sample-slot-heads", pr_seed(read_at(pr, 0x8B100, 1024), slots))

    tb = os.path.join(samples, "TB.BIN")
    write_seed("extract_tb", "sample-colour-tables-and-pixels",
               read_at(tb, 0x286E00, 22 * 1024) + read_at(tb, 0, 4096))


# ---- The contact sheet.

def sheet_palette():
    """The palette as the converter holds it: blue, green, red, alpha; a few entries translucent."""
    entries = bytearray()
    for i in range(256):
        alpha = 0xFF if i % 5 else (i * 3) & 0xFF
        entries += bytes([(i * 7) & 0xFF, (i * 13 + 40) & 0xFF, (255 - i * 3) & 0xFF, alpha])
    return bytes(entries)


def sheet_record(width, height, colours=256, times=1):
    return struct.pack("<HHBB", width, height, 1 if colours == 16 else 0, times - 1)


def sheet_seeds():
    palette = sheet_palette()
    seeds = {
        # The pictures of each game file, at their sizes.
        "bk-both-sizes": [sheet_record(640, 448, times=3), sheet_record(704, 384, times=2)],
        "tb-tall-pictures": [sheet_record(120, 1024, times=9), sheet_record(120, 512)],
        "pr-16-colours-and-none": [sheet_record(256, 512, 16), sheet_record(0, 0),
                                   sheet_record(512, 0), sheet_record(448, 320, times=6)],
        # Extreme sides: one pixel wide and as tall as the pixel buffer, and the other way.
        "one-pixel-sides": [sheet_record(1, 0xFFFF), sheet_record(0xFFFF, 1),
                            sheet_record(3, 0xFFFF, times=8)],
        # Rows of cells around the largest sheet: 2376 one-pixel cells make 297 rows of 55 below
        # a margin of 12, 16347 rows; 2377 make a 298th row and 16402.
        "just-under-the-largest": [sheet_record(1, 1, times=256)] * 9 + [sheet_record(1, 1, times=72)],
        "just-past-the-largest": [sheet_record(1, 1, times=256)] * 9 + [sheet_record(1, 1, times=73)],
    }
    for name, records in seeds.items():
        write_seed("contact_sheet", name, palette + b"".join(records))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--samples", help="a directory written by v4samples")
    arguments = parser.parse_args()
    lzss_seeds()
    palette_seeds()
    tiles_seeds()
    chunks_seeds()
    bk_seeds()
    sprite_seeds("extract_bu", 448, 320)
    sprite_seeds("extract_fc", 224, 192)
    pr_seeds()
    tb_seeds()
    queue_seeds()
    png_seeds()
    bmp_seeds()
    sheet_seeds()
    if arguments.samples:
        sample_seeds(arguments.samples)
    return 0


if __name__ == "__main__":
    sys.exit(main())
