#!/usr/bin/python3
"""Writes the seed corpora of the fuzz harnesses into fuzz/corpus/<harness>/.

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
    if arguments.samples:
        sample_seeds(arguments.samples)
    return 0


if __name__ == "__main__":
    sys.exit(main())
