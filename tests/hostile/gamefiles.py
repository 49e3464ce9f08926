"""Small, sound game files of the five kinds, built here so that the hostile-input tests know where
every field lies and which bytes each picture depends on.

A game file is its exact size and a few pieces of data at their offsets; everything else is zero,
so a 48 MB BK.AFS is written as a sparse file. Every picture decodes its whole size from its own
bytes (no rows taken from what an earlier picture left in the pixel buffer), so damage to one
picture can never show in another: that is what lets a test demand that every picture the damage
did not touch comes out byte for byte as from the sound file.

The same builders make the synthetic seeds of the fuzz harnesses (fuzz/make_corpus.py).
"""

import random
import struct

KIND_SIZES = {"BK.AFS": 0x2E84800, "BU.BIN": 0x375000, "FC.BIN": 0x2F4000,
              "PR.BIN": 0x8D800, "TB.BIN": 0x28C800}


# ---- LZSS chunks: a 4-byte decodedSize, then groups of a flag byte and eight items.

def encode_lzss(data):
    """One chunk that decodes to exactly len(data) bytes, with no over-run.

    Greedy matching over the 4096-byte window, overlapping matches included. The window starts as
    4096 zero bytes, as the decoder's ring does, so leading zeros become references too."""
    history = bytes(4096) + bytes(data)
    start = 4096
    # The last places of the zero prefix serve every match that starts with zeros.
    candidates = {b"\0\0\0": list(range(start - 18, start - 2))}
    items = []
    i = start
    end = len(history)
    while i < end:
        best_length, best_from = 0, 0
        for source in reversed(candidates.get(history[i:i + 3], [])[-32:]):
            if i - source > 4096:
                continue
            length = 0
            while (length < 18 and i + length < end
                   and history[source + length] == history[i + length]):
                length += 1
            if length > best_length:
                best_length, best_from = length, source
        if best_length >= 3:
            items.append(((0xFEE + best_from - start) & 0xFFF, best_length))
            step = best_length
        else:
            items.append(history[i])
            step = 1
        for k in range(i, i + step):
            candidates.setdefault(history[k:k + 3], []).append(k)
        i += step
    return chunk_from_items(len(data), items)


def chunk_from_items(decoded_size, items):
    """A chunk from items: an int is a literal byte, a pair (ring position, length) a reference."""
    out = bytearray(struct.pack("<I", decoded_size & 0xFFFFFFFF))
    for group in range(0, len(items), 8):
        flags = 0
        body = bytearray()
        for bit, item in enumerate(items[group:group + 8]):
            if isinstance(item, int):
                flags |= 1 << bit
                body.append(item)
            else:
                position, length = item
                body.append(position & 0xFF)
                body.append((position >> 4 & 0xF0) | (length - 3))
        out.append(flags)
        out += body
    return bytes(out)


def chunk_directory(chunks, offsets=None, end_entry=False):
    """A chunk directory followed by its chunks. offsets (from the base), one per entry, are those
    of the chunks in order unless given. With end_entry, a last entry gives the offset at which the
    chunk data end, as sprite records have."""
    count = len(chunks) if offsets is None else len(offsets)
    head = 4 + 4 * count + (4 if end_entry else 0)
    data = bytearray()
    places = []
    for chunk in chunks:
        places.append(head + len(data))
        data += chunk
    if offsets is None:
        offsets = places
    directory = bytearray(struct.pack("<HH", count, 0))
    for offset in offsets:
        directory += struct.pack("<I", offset & 0xFFFFFF)
    if end_entry:
        directory += struct.pack("<I", head + len(data))
    return bytes(directory + data)


def repeated_chunk_directory(chunk, times):
    """A directory that lists one chunk times over: a large picture from a small package."""
    return chunk_directory([chunk], [4 + 4 * times] * times)


# ---- Colour tables as the game stores them: red, green, blue, alpha with 0x80 opaque.

def colour_table(entries, alphas=None, seed=0):
    table = bytearray()
    for i in range(entries):
        alpha = 0x80 if alphas is None else alphas(i)
        table += bytes([(i * 7 + seed) & 0xFF, (i * 13 + 40 + seed) & 0xFF,
                        (255 - i * 3 - seed) & 0xFF, alpha])
    return bytes(table)


OPAQUE = colour_table(256)
OPAQUE_254 = colour_table(256, lambda i: 0x7F if i % 3 == 0 else 0x80)  # decode to 254 and 255
TRANSLUCENT = colour_table(256, lambda i: 0x40 if i == 200 else 0x80)    # one entry below 254


def pattern(count, seed):
    """Colour indexes that compress well and differ from row to row."""
    return bytes(((k // 7 + k % 13 * seed) // 3) & 0xFF for k in range(count))


def sprite_layout(tile_count, tile_width, tile_height, stride, plain_strips, placements):
    layout = bytearray(1024)
    struct.pack_into("<HHH", layout, 6, tile_count, tile_width, tile_height)
    struct.pack_into("<H", layout, 28, stride)
    layout[35] = plain_strips
    for k, (x_fixed, y_fixed) in enumerate(placements):
        struct.pack_into("<HH", layout, 48 + 4 * k, x_fixed, y_fixed)
    return bytes(layout)


# ---- Game files.

class GameFile:
    """A game file: its name, exact size, the pieces of data in it, and for each picture the output
    name and the byte ranges it is made from."""

    def __init__(self, name, fill=b"\0"):
        self.name = name
        self.size = KIND_SIZES[name]
        self.fill = fill            # the byte between and around the pieces
        self.pieces = []            # (offset, bytes)
        self.pictures = {}          # output name -> list of (start, end) byte ranges

    def put(self, offset, data):
        assert 0 <= offset and offset + len(data) <= self.size, (self.name, offset, len(data))
        self.pieces.append((offset, bytes(data)))

    def write(self, path, patches=(), cut=None):
        """Writes the file with patches, a list of (offset, bytes), applied over it. With cut, every
        byte from that offset on is zero: the data were cut off there."""
        end = self.size if cut is None else cut
        with open(path, "wb") as out:
            out.truncate(self.size)
            if self.fill != b"\0":
                block = self.fill * (1 << 20)
                for start in range(0, end, len(block)):
                    out.write(block[:end - start])
            for offset, data in self.pieces:
                if offset < end:
                    out.seek(offset)
                    out.write(data[:end - offset])
            for offset, data in patches:
                out.seek(offset)
                out.write(data)

    def touched(self, patches=(), cut=None):
        """The output names of the pictures whose bytes the patches or the cut change."""
        spans = [(offset, offset + len(data)) for offset, data in patches]
        if cut is not None:
            spans.append((cut, self.size))
        return {name for name, ranges in self.pictures.items()
                if any(a < end and start < b for a, b in spans for start, end in ranges)}

    def structured_ranges(self):
        """Where the file's own data lie: the places a random corruption should mostly hit."""
        return [(offset, offset + len(data)) for offset, data in self.pieces]


def build_bk():
    """BK.AFS: four entries. 0: 640 x 448 opaque; 1: 704 x 384 translucent; 2: 640 x 448 from two
    chunks, alpha 254 and 255; 3: 640 x 448 opaque, its package ending at the end of the file."""
    game = GameFile("BK.AFS")
    wide = 704 * 384 // 64
    narrow = 640 * 448 // 64
    packages = [
        OPAQUE + bytes(1024) + repeated_chunk_directory(encode_lzss(pattern(narrow, 1)), 64),
        TRANSLUCENT + bytes(1024) + repeated_chunk_directory(encode_lzss(pattern(wide, 2)), 64),
        OPAQUE_254 + bytes(1024) + chunk_directory(
            [encode_lzss(pattern(narrow, 3)), encode_lzss(pattern(narrow, 4))],
            [4 + 4 * 64] * 32 + [4 + 4 * 64 + len(encode_lzss(pattern(narrow, 3)))] * 32),
        colour_table(256, seed=9) + bytes(1024) +
        repeated_chunk_directory(encode_lzss(pattern(narrow, 5)), 64),
    ]
    offsets = [0x1000, 0x3000, 0x5000, game.size - len(packages[3])]
    table = bytearray(b"AFS\0" + struct.pack("<HH", len(packages), 0))
    for offset, package in zip(offsets, packages):
        table += struct.pack("<II", offset, len(package))
    game.put(0, table)
    for k, (offset, package) in enumerate(zip(offsets, packages)):
        game.put(offset, package)
        game.pictures["BK_%03X.BMP" % k] = [(4, 6), (8 + 8 * k, 16 + 8 * k),
                                            (offset, offset + len(package))]
    game.entries = list(zip(offsets, [len(p) for p in packages]))
    return game


SPRITE_GEOMETRY = {"BU.BIN": (448, 320), "FC.BIN": (224, 192)}


def build_sprite(name):
    """BU.BIN or FC.BIN: eight records that fill the file exactly (each record's end entry carries
    it to the next). Records 1, 4 and 6 have a plain strip; 2 and 5 are translucent; record 3's
    tiles are 24 wide in a stride of 64, so the last tile of a band runs into the next rows of the
    sheet.
    Past its data each record holds 0xFF bytes: a walk that loses its way there meets a record too
    long to read and ends, instead of walking hundreds of empty records."""
    game = GameFile(name, fill=b"\xff")
    width, height = SPRITE_GEOMETRY[name]
    blocks = game.size // 2048
    lengths = [blocks // 8] * 7 + [blocks - 7 * (blocks // 8)]
    position = 0
    index = 0
    game.records = []
    for r, length_blocks in enumerate(lengths):
        length = 2048 * length_blocks
        plain = 1 if r in (1, 4, 6) else 0
        if r == 3:
            tile_width, tile_height, per_band = 24, 16, 3
        else:
            tile_width, tile_height, per_band = 32, 32, 2
        tiles = 5
        bands = (tiles + per_band - 1) // per_band
        placements = []
        for k in range(tiles):
            x = (37 * k + 11 * r) % (width - tile_width)
            y = (53 * k + 7 * r) % (height - tile_height)
            placements.append((16 * x + (k % 16), 8 * y + (k % 8)))  # with fraction bits
        sheet = pattern(64 * (16 * plain + bands * tile_height + 1), r + 2)
        directory = chunk_directory([encode_lzss(sheet)], end_entry=True)
        # The end entry gives the record's length: (E + 0x1001) & ~0x7FF.
        directory = directory[:8] + struct.pack("<I", length - 4097) + directory[12:]
        palette = TRANSLUCENT if r in (2, 5) else colour_table(256, seed=r)
        layout = sprite_layout(tiles, tile_width, tile_height, 64, plain, placements)
        record = palette + layout + directory
        assert len(record) <= length
        game.put(position, record)
        names = ["%s_%03X.BMP" % (name[:2], index + p) for p in range(1 + plain)]
        game.records.append({"start": position, "length": length, "names": names})
        position += length
        index += 1 + plain
    assert position == game.size
    # A record's pictures depend on every byte before its end: damage earlier may send the walk
    # elsewhere or change how many pictures come before it.
    for record in game.records:
        for picture in record["names"]:
            game.pictures[picture] = [(0, record["start"] + record["length"])]
    return game


PR_BLOCKS = [0x000, 0x120, 0x188, 0x350, 0x3A8, 0x490, 0x5A8, 0x6C8, 0x750,
             0x8B0, 0x8B1, 0x8B5, 0x8B9, 0x8BD, 0x8C1, 0x8C5, 0x8C9, 0x8CD, 0x8D1]
PR_SLOT_PALETTE = {0: 9, 1: 9, 3: 17, 4: 10, 5: 13, 6: 14, 7: 15, 8: 16}


def pr_block(b):
    return PR_BLOCKS[b] * 256


def build_pr():
    """PR.BIN: slots 0 and 1 16-colour 512 wide, slot 3 256 wide, slots 4 to 8 512 wide, each of
    two chunks of whole rows; slot 6 translucent. Slot 2 and the unread blocks hold noise."""
    game = GameFile("PR.BIN")
    noise = random.Random(2).randbytes
    game.put(pr_block(2), noise(pr_block(3) - pr_block(2)))
    for b in (11, 12, 18):
        game.put(pr_block(b), noise(PR_BLOCKS[b + 1] * 256 - pr_block(b) if b < 18 else 1792))
    game.put(pr_block(9), colour_table(16, seed=3))
    for slot, palette_block in PR_SLOT_PALETTE.items():
        row_bytes = 256 if slot in (0, 1, 3) else 512
        rows = 20 + 3 * slot
        pixels = pattern(row_bytes * rows, slot + 1)
        half = len(pixels) // 2 + 5  # a chunk boundary inside a row
        game.put(pr_block(slot), chunk_directory([encode_lzss(pixels[:half]),
                                                  encode_lzss(pixels[half:])]))
        if palette_block != 9:
            game.put(pr_block(palette_block),
                     TRANSLUCENT if slot == 6 else colour_table(256, seed=slot))
        palette_bytes = 64 if palette_block == 9 else 1024
        game.pictures["PR_%03X.BMP" % slot] = [
            (pr_block(slot), PR_BLOCKS[slot + 1] * 256),
            (pr_block(palette_block), pr_block(palette_block) + palette_bytes)]
    return game


def build_tb():
    """TB.BIN: 22 pictures of random colour indexes; pictures 3 and 17 translucent."""
    game = GameFile("TB.BIN")
    game.put(0, random.Random(1).randbytes(0x286E00))
    for j in range(22):
        palette = TRANSLUCENT if j in (3, 17) else colour_table(256, seed=j)
        game.put(0x286E00 + 1024 * j, palette)
        rows = 576 if j == 21 else 1024
        game.pictures["TB_%03X.BMP" % j] = [(0x1E000 * j, 0x1E000 * j + 120 * rows),
                                             (0x286E00 + 1024 * j, 0x286E00 + 1024 * (j + 1))]
    return game


BUILDERS = {"BK.AFS": build_bk, "BU.BIN": lambda: build_sprite("BU.BIN"),
            "FC.BIN": lambda: build_sprite("FC.BIN"), "PR.BIN": build_pr, "TB.BIN": build_tb}
