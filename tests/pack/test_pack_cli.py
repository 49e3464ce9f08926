"""End-to-end tests of `v4conv pack` on the generated sample set, with the pictures edited by a
third-party editor (Pillow), as a person would edit them, and saved by Pillow or ImageMagick.

Every game file is converted, some of its pictures are edited and saved as PNG or BMP, the edits
are packed into a new game file, and that file is converted again: the edited pictures must come
back as the editor saved them, every other picture byte for byte as before.

Environment: V4CONV (the tool), V4_SAMPLES (the sample set).
"""

import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

V4CONV = os.environ["V4CONV"]
SAMPLES = os.environ["V4_SAMPLES"]
GAME_FILES = ["BK.AFS", "BU.BIN", "FC.BIN", "PR.BIN", "TB.BIN"]


def run(*arguments):
    return subprocess.run([V4CONV, *arguments], capture_output=True, text=True)


def sample(name):
    return os.path.join(SAMPLES, name)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def convert_png(game, directory):
    result = run("convert", "--format", "png", "-o", directory, game)
    assert result.returncode == 0, result.stderr
    return sorted(os.listdir(directory))


def picture(path):
    """Size, colour indexes, RGB palette and alpha of an indexed picture file."""
    with Image.open(path) as im:
        im.load()
        assert im.mode == "P", (path, im.mode)
        colours = len(im.getpalette()) // 3
        alpha = im.info.get("transparency", b"")
        if isinstance(alpha, int):
            alpha = bytes(255 if i != alpha else 0 for i in range(colours))
        alpha = bytes(alpha) + bytes([255]) * (colours - len(alpha))
        return im.size, list(im.getdata()), im.getpalette()[: 3 * colours], alpha[:colours]


def recolour(im, mapping):
    im.putdata([mapping(v) for v in im.getdata()])


class PillowEdits(unittest.TestCase):
    """Pixels and palettes edited in Pillow, saved as PNG (with their alpha) or as 8-bit BMP."""

    def edit(self, game, source, edits):
        """Edits a few pictures of game from source into edits; returns the names edited."""
        names = sorted(n for n in os.listdir(source))
        chosen = [n for i, n in enumerate(names) if i % 3 == 0]
        edited = []
        for name in chosen:
            path = os.path.join(source, name)
            with Image.open(path) as im:
                im.load()
                colours = len(im.getpalette()) // 3
                alpha = im.info.get("transparency")
                sprite = game in ("BU.BIN", "FC.BIN")
                if sprite:
                    # A recolouring that keeps colour 0, where no tile lies, and keeps pixels alike
                    # that one sheet byte gives.
                    recolour(im, lambda v: 0 if v == 0 else 1 + (v * 5) % (colours - 1))
                else:
                    w, h = im.size
                    for y in range(min(h, 40)):
                        for x in range(min(w, 40)):
                            im.putpixel((x, y), (x * y) % colours)
                palette = im.getpalette()[: 3 * colours]
                palette[3:6] = [12, 34, 56]
                im.putpalette(palette)
                shared = game == "PR.BIN" and name in ("PR_000.png", "PR_001.png")
                if shared or sprite:
                    # Pictures that share a colour table would disagree: keep the palette.
                    im.putpalette(picture(path)[2])
                if alpha is not None and not isinstance(alpha, int) and len(alpha) > 2:
                    alpha = bytearray(alpha)
                    if not shared and not sprite:
                        alpha[2] = 100
                    im.save(os.path.join(edits, name), transparency=bytes(alpha))
                    edited.append(name)
                else:
                    bmp = name.replace(".png", ".BMP")
                    im.save(os.path.join(edits, bmp))
                    edited.append(bmp)
        return edited

    def round_trip(self, game):
        with tempfile.TemporaryDirectory() as work:
            source, edits, again = (os.path.join(work, d) for d in ("source", "edits", "again"))
            for d in (source, edits, again):
                os.mkdir(d)
            convert_png(sample(game), source)
            edited = self.edit(game, source, edits)
            self.assertTrue(edited)
            before = digest(sample(game))
            packed = os.path.join(work, game)
            # The palettes are edited as tables: --palette stores them.
            result = run("pack", sample(game), "--from", edits, "-o", packed, "--palette")
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertEqual(digest(sample(game)), before, "the game file was changed")
            self.assertEqual(os.path.getsize(packed), os.path.getsize(sample(game)))
            convert_png(packed, again)
            stems = {os.path.splitext(n)[0] for n in edited}
            for name in sorted(os.listdir(source)):
                now = os.path.join(again, name)
                if os.path.splitext(name)[0] not in stems:
                    with open(os.path.join(source, name), "rb") as a, open(now, "rb") as b:
                        self.assertEqual(a.read(), b.read(), f"{game}: {name} changed")
                    continue
                edit = next(os.path.join(edits, n) for n in edited if n.startswith(name[:6]))
                want, got = picture(edit), picture(now)
                self.assertEqual(got[0], want[0], f"{game}: {name} size")
                self.assertEqual(got[1], want[1], f"{game}: {name} indexes")
                n = len(got[2])
                self.assertEqual(got[2], want[2][:n], f"{game}: {name} colours")
                if edit.endswith(".png"):
                    self.assertEqual(got[3], want[3][: n // 3], f"{game}: {name} alpha")

    def test_bk_afs(self):
        self.round_trip("BK.AFS")

    def test_bu_bin(self):
        self.round_trip("BU.BIN")

    def test_fc_bin(self):
        self.round_trip("FC.BIN")

    def test_pr_bin(self):
        self.round_trip("PR.BIN")

    def test_tb_bin(self):
        self.round_trip("TB.BIN")


# One retouch per picture: a 16 x 8 patch at (x, y) painted over with the colour of the pixel to its
# left, one of the picture's own colours, as a translator paints over a word. Each kind has a
# picture that convert writes as an 8-bit (PR_000: 4-bit) BMP, and one that it blends into a 24-bit
# BMP. Where the PNG is translucent but the BMP is not (BK_001, BU_002, PR_000, TB_001), the
# palette has entries of alpha 254, which the truecolour forms must match exactly. Each patch lies
# where the format lets a picture change (under the tiles of a sprite, on sheet bytes that no
# pixel outside the patch shares) and changes pixels.
RETOUCHES = [
    ("BK.AFS", "BK_001", 8, 8),
    ("BK.AFS", "BK_003", 8, 8),
    ("BU.BIN", "BU_002", 8, 8),
    ("BU.BIN", "BU_006", 224, 160),
    ("FC.BIN", "FC_004", 56, 24),
    ("FC.BIN", "FC_002", 25, 16),
    ("PR.BIN", "PR_000", 256, 224),
    ("PR.BIN", "PR_005", 8, 8),
    ("TB.BIN", "TB_001", 8, 8),
    ("TB.BIN", "TB_003", 8, 8),
]
PATCH = (16, 8)
# How an editor saves the retouch: the indexed forms keep the colour indexes, the truecolour forms
# a colour for each pixel.
FORMS = ["indexed PNG", "indexed BMP", "RGBA PNG", "32-bit BMP", "24-bit BMP"]


def patch_pixels(x, y):
    return [(x + dx, y + dy) for dy in range(PATCH[1]) for dx in range(PATCH[0])]


def save_4bit_bmp(im, path):
    """A 4-bit BMP of a 16-colour picture as editors write it: 16 table entries, fourth bytes 0."""
    width, height = im.size
    palette = (im.getpalette()[:48] + [0] * 48)[:48]
    row_bytes = (width * 4 + 31) // 32 * 4
    indexes = im.tobytes()
    rows = bytearray()
    for y in reversed(range(height)):
        row = bytearray(row_bytes)
        for x in range(width):
            row[x // 2] |= indexes[y * width + x] << (4 if x % 2 == 0 else 0)
        rows += row
    table = b"".join(bytes([palette[3 * i + 2], palette[3 * i + 1], palette[3 * i], 0])
                     for i in range(16))
    offset = 14 + 40 + len(table)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(rows), 2835, 2835, 16, 0))
        f.write(table + rows)


def retouch(source, form, x, y, edits):
    """Paints the patch on the converted PNG source and saves it in form into edits. Returns the
    file's name and the edited picture as Pillow holds it (mode P for the indexed forms, RGBA or
    RGB for the truecolour ones)."""
    stem = os.path.splitext(os.path.basename(source))[0]
    with Image.open(source) as im:
        im.load()
        sixteen = len(im.getpalette()) // 3 <= 16
        alpha = im.info.get("transparency")
        if form.startswith("indexed"):
            edited = im.copy()
        else:
            edited = im.convert("RGB" if form == "24-bit BMP" else "RGBA")
    colour = edited.getpixel((x - 1, y))
    for pixel in patch_pixels(x, y):
        edited.putpixel(pixel, colour)
    name = stem + (".png" if form.endswith("PNG") else ".BMP")
    path = os.path.join(edits, name)
    if form == "indexed PNG":
        edited.save(path, **({} if alpha is None else {"transparency": alpha}))
    elif form == "indexed BMP" and sixteen:
        save_4bit_bmp(edited, path)
    else:
        edited.save(path)
    return name, edited


class Retouches(unittest.TestCase):
    """Each retouch of RETOUCHES in each of the FORMS, packed alone: it comes back through convert
    exactly, and every other picture byte for byte. A file without alpha of a picture that convert
    blends (its 24-bit BMP) cannot say which entry a flattened pixel is, and is refused where a pixel
    shows an entry that is not fully opaque."""

    def test_every_retouch_in_every_form(self):
        with tempfile.TemporaryDirectory() as work:
            converted = {}
            for game in sorted({r[0] for r in RETOUCHES}):
                converted[game] = os.path.join(work, game + ".source")
                os.mkdir(converted[game])
                convert_png(sample(game), converted[game])
            for (game, stem, x, y), form in [(r, f) for r in RETOUCHES for f in FORMS]:
                with self.subTest(picture=stem, form=form):
                    self.check(work, game, os.path.join(converted[game], stem + ".png"), form, x, y)

    def check(self, work, game, source, form, x, y):
        edits, again = os.path.join(work, "edits"), os.path.join(work, "again")
        packed = os.path.join(work, "packed-" + game)
        for d in (edits, again):
            shutil.rmtree(d, ignore_errors=True)
            os.mkdir(d)
        name, edited = retouch(source, form, x, y, edits)
        original = picture(source)
        blended = any(a < 254 for a in original[3])
        # Blended, a pixel of an entry that is not fully opaque is flattened onto the background.
        flattened = blended and any(original[3][i] < 255 for i in set(original[1]))
        result = run("pack", sample(game), "--from", edits, "-o", packed)
        report = result.stdout + result.stderr
        if form == "24-bit BMP" and flattened:
            self.assertEqual(result.returncode, 2, report)
            self.assertIn(name + ": refused: it has no alpha", result.stdout)
            return
        self.assertEqual(result.returncode, 0, report)
        convert_png(packed, again)
        png = os.path.basename(source)
        for other in os.listdir(os.path.dirname(source)):
            if other != png:
                with open(os.path.join(os.path.dirname(source), other), "rb") as a, \
                        open(os.path.join(again, other), "rb") as b:
                    self.assertEqual(a.read(), b.read(), f"{other} changed")
        now = picture(os.path.join(again, png))
        self.assertEqual(now[2:], original[2:], "the palette changed")
        width = original[0][0]
        patch = {py * width + px for px, py in patch_pixels(x, y)}
        self.assertNotEqual([now[1][i] for i in patch], [original[1][i] for i in patch],
                            "the retouch changed nothing")
        # The report counts the pixels that changed, and their box lies in the patch.
        changed = [i for i in range(len(now[1])) if now[1][i] != original[1][i]]
        xs, ys = [i % width for i in changed], [i // width for i in changed]
        self.assertIn("%s: rebuilt: %d pixels changed in (%d, %d)-(%d, %d); pixels stored anew"
                      % (name, len(changed), min(xs), min(ys), max(xs), max(ys)), result.stdout)
        self.assertTrue(x <= min(xs) and max(xs) < x + PATCH[0] and y <= min(ys) < y + PATCH[1])
        if edited.mode == "P":
            self.assertEqual(now[1], list(edited.getdata()))
            return
        # Outside the patch every pixel keeps its index; inside, it has the colour painted.
        self.assertEqual([v for i, v in enumerate(now[1]) if i not in patch],
                         [v for i, v in enumerate(original[1]) if i not in patch])
        with Image.open(os.path.join(again, png)) as im:
            colours = list(im.convert(edited.mode).getdata())
        self.assertEqual(colours, list(edited.getdata()))


# The BMP forms that ImageMagick writes: (the form, its output format and options, the picture, the
# mode of the retouch). Its palette BMP is RLE8, with its own order of the colours; BMP2 is the
# OS/2 core header; its default header is V5, with an alpha mask for a picture with alpha.
IMAGEMAGICK_FORMS = [
    ("RLE8 BMP", "BMP3", ["-type", "Palette"], "TB_001", "RGB"),
    ("RLE8 BMP with a V5 header", "BMP", ["-type", "Palette"], "TB_001", "RGB"),
    ("8-bit OS/2 BMP", "BMP2", ["-type", "Palette"], "TB_001", "RGB"),
    ("24-bit OS/2 BMP", "BMP2", [], "TB_001", "RGB"),
    ("24-bit BMP with a V5 header", "BMP", ["-type", "TrueColor"], "TB_001", "RGB"),
    ("32-bit V5 BMP with an alpha mask", "BMP", [], "TB_003", "RGBA"),
]


def sprite_file_of_plain_pictures(path, shapes):
    """FC.BIN whose records have no tiles and a plain picture of each (stride, strips) of shapes,
    so that its pictures FC_001, FC_003, ... are stride x 16 strips."""
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "hostile"))
    import gamefiles
    data = bytearray()
    for k, (stride, strips) in enumerate(shapes):
        sheet = gamefiles.pattern(stride * 16 * strips, k + 3)
        directory = gamefiles.chunk_directory([gamefiles.encode_lzss(sheet)], end_entry=True)
        layout = gamefiles.sprite_layout(0, 8, 8, stride, strips, [])
        record = gamefiles.OPAQUE + layout + directory
        end = struct.unpack_from("<I", directory, 8)[0] & 0xFFFFFF
        data += record + bytes(((end + 0x1001) & ~0x7FF) - len(record))
    size = gamefiles.KIND_SIZES["FC.BIN"]
    while len(data) < size:
        length = min(size - len(data), 0x80000)
        filler = bytearray(length)
        struct.pack_into("<I", filler, 2052, length - 2050)
        data += filler
    with open(path, "wb") as f:
        f.write(data)


class ImageMagickForms(unittest.TestCase):
    """A retouch saved by ImageMagick in each of IMAGEMAGICK_FORMS, packed alone: the picture comes
    back through convert in the colours that Pillow reads from ImageMagick's file, and every other
    picture byte for byte."""

    def test_every_form(self):
        convert = shutil.which("convert")
        self.assertIsNotNone(convert, "ImageMagick's convert is missing (make test installs it)")
        with tempfile.TemporaryDirectory() as work:
            source = os.path.join(work, "source")
            os.mkdir(source)
            convert_png(sample("TB.BIN"), source)
            for form, output, options, stem, mode in IMAGEMAGICK_FORMS:
                with self.subTest(form=form):
                    self.check(convert, work, source, output, options, stem, mode)

    def test_rle8_of_widths_that_are_not_a_multiple_of_4(self):
        """ImageMagick's palette BMP writes the padding of each row as a run past its end: a
        picture of 25 x 32, 45 x 48 or 26 x 48 comes back unedited as unchanged, and retouched as
        it was retouched."""
        convert = shutil.which("convert")
        self.assertIsNotNone(convert, "ImageMagick's convert is missing (make test installs it)")
        with tempfile.TemporaryDirectory() as work:
            game = os.path.join(work, "FC.BIN")
            sprite_file_of_plain_pictures(game, [(25, 2), (45, 3), (26, 3)])
            source, edits = os.path.join(work, "source"), os.path.join(work, "edits")
            os.mkdir(edits)
            os.mkdir(source)
            convert_png(game, source)
            stems = ["FC_001", "FC_003", "FC_005"]
            for stem in stems:
                subprocess.run([convert, os.path.join(source, stem + ".png"), "-type", "Palette",
                                "BMP3:" + os.path.join(edits, stem + ".BMP")], check=True)
            result = run("pack", game, "--from", edits, "--dry-run")
            self.assertEqual(result.returncode, 3, result.stdout + result.stderr)
            for stem in stems:
                with Image.open(os.path.join(source, stem + ".png")) as im:
                    rgb = im.convert("RGB")
                    rgb.putpixel((rgb.size[0] - 1, 1), rgb.getpixel((0, 0)))
                    retouched = os.path.join(work, stem + ".png")
                    rgb.save(retouched)
                bmp = os.path.join(edits, stem + ".BMP")
                subprocess.run([convert, retouched, "-type", "Palette", "BMP3:" + bmp], check=True)
                with open(bmp, "rb") as f:
                    self.assertEqual(struct.unpack_from("<I", f.read(34), 30)[0], 1, "not RLE8")
            packed, again = os.path.join(work, "packed.BIN"), os.path.join(work, "again")
            os.mkdir(again)
            result = run("pack", game, "--from", edits, "-o", packed)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            convert_png(packed, again)
            for stem in stems:
                with Image.open(os.path.join(edits, stem + ".BMP")) as want, \
                        Image.open(os.path.join(again, stem + ".png")) as got:
                    self.assertEqual(list(got.convert("RGB").getdata()),
                                     list(want.convert("RGB").getdata()), stem)

    def check(self, convert, work, source, output, options, stem, mode):
        edits, again = os.path.join(work, "edits"), os.path.join(work, "again")
        for d in (edits, again):
            shutil.rmtree(d, ignore_errors=True)
            os.mkdir(d)
        with Image.open(os.path.join(source, stem + ".png")) as im:
            original = list(im.convert(mode).getdata())
            retouched = im.convert(mode)
        colour = retouched.getpixel((7, 8))
        for pixel in patch_pixels(8, 8):
            retouched.putpixel(pixel, colour)
        saved = os.path.join(work, "retouched.png")
        retouched.save(saved)
        bmp = os.path.join(edits, stem + ".BMP")
        subprocess.run([convert, saved, *options, output + ":" + bmp], check=True)
        packed = os.path.join(work, "packed-TB.BIN")
        result = run("pack", sample("TB.BIN"), "--from", edits, "-o", packed)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn(stem + ".BMP: rebuilt:", result.stdout)
        convert_png(packed, again)
        for other in os.listdir(source):
            if other != stem + ".png":
                with open(os.path.join(source, other), "rb") as a, \
                        open(os.path.join(again, other), "rb") as b:
                    self.assertEqual(a.read(), b.read(), f"{other} changed")
        with Image.open(bmp) as written, Image.open(os.path.join(again, stem + ".png")) as now:
            want = list(written.convert(mode).getdata())
            got = list(now.convert(mode).getdata())
        self.assertEqual(got, want)
        self.assertNotEqual(got, original, "the retouch changed nothing")


# The colours of the masks, by what each says of a pixel.
MASK_COLOURS = {(255, 0, 255, 255): "covered by no tile", (0, 255, 255, 255): "sharing a sheet byte",
                (255, 0, 0, 255): "past the stored bytes"}


def mask_counts(path):
    """How many pixels of a mask file are free (transparent) and of each colour of MASK_COLOURS."""
    with Image.open(path) as im:
        counts = {}
        for colour in im.convert("RGBA").getdata():
            key = "free" if colour[3] == 0 else MASK_COLOURS.get(colour, colour)
            counts[key] = counts.get(key, 0) + 1
        return im.size, counts


class Masks(unittest.TestCase):
    """v4conv mask on the sample set: a mask for each picture with pixels an edit may not change,
    of the picture's size, whose colours count what its line says; and pack refuses exactly the
    pixels that the mask marks."""

    def setUp(self):
        self.work = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.work)

    def test_a_mask_for_each_picture_that_has_locked_pixels(self):
        masks, source = os.path.join(self.work, "masks"), os.path.join(self.work, "source")
        os.mkdir(masks)
        os.mkdir(source)
        games = os.path.join(self.work, "games")
        os.mkdir(games)
        for name in GAME_FILES:
            os.symlink(sample(name), os.path.join(games, name))
        result = run("mask", games, "-o", masks)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        for name in GAME_FILES:
            convert_png(sample(name), source)
        lines = result.stdout.splitlines()
        self.assertEqual(len(lines), len(os.listdir(source)))
        written = []
        for line in lines:
            name, counts = line.split(": ", 1)
            if name.endswith(".mask.png"):
                written.append(name)
                size, found = mask_counts(os.path.join(masks, name))
                with Image.open(os.path.join(source, name.replace(".mask.png", ".png"))) as im:
                    self.assertEqual(size, im.size, name)
                said = {}
                for part in counts.split(", "):
                    number, words = part.split(" ", 1)
                    said[words.replace("pixels ", "")] = int(number)
                self.assertEqual({k: v for k, v in said.items() if v}, found, name)
            else:
                self.assertRegex(counts, r"^all \d+ pixels free: no mask written$")
        self.assertEqual(sorted(written), sorted(os.listdir(masks)))
        # Every sprite has pixels that no tile covers; the other files have none locked.
        self.assertEqual({n[:3] for n in written}, {"BU_", "FC_"})
        self.assertTrue(any("sharing a sheet byte" in mask_counts(os.path.join(masks, n))[1]
                            for n in written))

        every = os.path.join(self.work, "every")
        os.mkdir(every)
        result = run("mask", "-q", "--all", "-o", every, sample("TB.BIN"))
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)
        self.assertEqual(len(os.listdir(every)), 22)
        self.assertEqual(mask_counts(os.path.join(every, "TB_015.mask.png")),
                         ((120, 576), {"free": 120 * 576}))

    def test_pack_refuses_the_pixels_that_the_mask_marks_and_takes_the_others(self):
        masks, source = os.path.join(self.work, "masks"), os.path.join(self.work, "source")
        for d in (masks, source):
            os.mkdir(d)
        self.assertEqual(run("mask", "-o", masks, sample("BU.BIN")).returncode, 0)
        convert_png(sample("BU.BIN"), source)
        # A sprite with pixels of every kind a sprite has.
        chosen = None
        for name in sorted(os.listdir(masks)):
            if "sharing a sheet byte" in mask_counts(os.path.join(masks, name))[1]:
                chosen = name[:6]
                break
        self.assertIsNotNone(chosen, "no sprite of the sample set shares sheet bytes")
        with Image.open(os.path.join(masks, chosen + ".mask.png")) as im:
            mask = im.convert("RGBA")
        first = {}
        for y in range(mask.size[1]):
            for x in range(mask.size[0]):
                colour = mask.getpixel((x, y))
                key = "free" if colour[3] == 0 else MASK_COLOURS[colour]
                first.setdefault(key, (x, y))
        for kind, (x, y) in sorted(first.items()):
            with self.subTest(kind=kind):
                edits = os.path.join(self.work, "edits-" + kind.replace(" ", "-"))
                os.mkdir(edits)
                with Image.open(os.path.join(source, chosen + ".png")) as im:
                    im.load()
                    im.putpixel((x, y), (im.getpixel((x, y)) + 1) % 256 or 1)
                    im.save(os.path.join(edits, chosen + ".png"),
                            **({} if "transparency" not in im.info else
                               {"transparency": im.info["transparency"]}))
                result = run("pack", sample("BU.BIN"), "--from", edits, "--dry-run")
                line = result.stdout.splitlines()[0]
                if kind == "free":
                    self.assertEqual(result.returncode, 0, result.stdout)
                    self.assertIn(chosen + ".png: would be rebuilt", line)
                else:
                    self.assertEqual(result.returncode, 2, result.stdout)
                    self.assertIn(chosen + ".png: refused: pixel", line)
                    self.assertIn("(%d, %d)" % (x, y), line)
                    self.assertIn("no tile" if kind.startswith("covered") else "one byte", line)

    def test_usage_and_failures(self):
        result = run("mask", sample("TB.BIN"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("mask needs -o DIR", result.stderr)
        result = run("mask", "-o", os.path.join(self.work, "none"), sample("TB.BIN"))
        self.assertEqual(result.returncode, 2)
        self.assertIn("does not exist", result.stderr)
        self.assertEqual(os.listdir(self.work), [])


def edit_pixel(source, target, xy, index=None):
    """Saves the indexed PNG source as target with the pixel at xy given another index (or index)."""
    with Image.open(source) as im:
        im.load()
        im.putpixel(xy, (im.getpixel(xy) + 1) % 256 if index is None else index)
        im.save(target, **({} if "transparency" not in im.info else
                           {"transparency": im.info["transparency"]}))


class Reports(unittest.TestCase):
    """What pack says, and when it writes: a folder of game files judged whole before anything is
    written, the changes pictures of --show, entries that are no regular files, and outputs that
    cannot be written found before any edit is judged."""

    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.games, self.edits, self.new, self.source = (
            os.path.join(self.work, d) for d in ("games", "edits", "new", "source"))
        for d in (self.games, self.edits, self.new, self.source):
            os.mkdir(d)
        for name in ("TB.BIN", "FC.BIN"):
            os.symlink(sample(name), os.path.join(self.games, name))
            convert_png(sample(name), self.source)

    def tearDown(self):
        shutil.rmtree(self.work)

    def src(self, name):
        return os.path.join(self.source, name)

    def test_a_folder_is_written_only_when_no_picture_of_it_is_refused(self):
        edit_pixel(self.src("TB_002.png"), os.path.join(self.edits, "TB_002.png"), (3, 3))
        # FC_000's pixel (0, 0) lies under no tile.
        edit_pixel(self.src("FC_000.png"), os.path.join(self.edits, "FC_000.png"), (0, 0), 5)
        result = run("pack", self.games, "--from", self.edits, "-o", self.new)
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertEqual(os.listdir(self.new), [])
        self.assertEqual(result.stdout.splitlines(), [
            "FC_000.png: refused: pixel (0, 0) is covered by no tile of the sprite, so it must "
            "stay colour 0; pack with --retile to give the sprite new tiles that show the edit",
            "%s: nothing written: 1 pictures refused, 0 would be rebuilt, 0 unchanged"
            % os.path.join(self.games, "FC.BIN"),
            "TB_002.png: would be rebuilt: 1 pixels changed in (3, 3)-(3, 3); pixels would be "
            "stored anew, in place",
            "%s: would be written: 1 rebuilt, 0 unchanged; nothing written, since pictures of "
            "other game files are refused" % os.path.join(self.new, "TB.BIN"),
            "%s: nothing written: 1 pictures refused in FC.BIN, 1 would be rebuilt, 0 unchanged; "
            "TB.BIN would have been written" % self.games])

        os.remove(os.path.join(self.edits, "FC_000.png"))
        result = run("pack", self.games, "--from", self.edits, "--dry-run")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout.splitlines()[-1],
                         "%s: 1 game files would be written: 1 rebuilt, 0 unchanged; a dry run, "
                         "nothing written" % self.games)
        result = run("pack", self.games, "--from", self.edits, "-o", self.new)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(os.listdir(self.new), ["TB.BIN"])
        self.assertEqual(result.stdout.splitlines()[-2:], [
            "wrote %s: 1 pictures rebuilt, 0 unchanged" % os.path.join(self.new, "TB.BIN"),
            "%s: 1 game files written into %s: 1 pictures rebuilt, 0 unchanged"
            % (self.games, self.new)])

    def test_the_changes_pictures_of_show_whatever_the_verdict(self):
        show = os.path.join(self.work, "show")
        os.mkdir(show)
        edit_pixel(self.src("FC_000.png"), os.path.join(self.edits, "FC_000.png"), (0, 0), 5)
        edit_pixel(self.src("TB_002.png"), os.path.join(self.edits, "TB_002.png"), (3, 3))
        for game in ("FC.BIN", "TB.BIN"):
            result = run("pack", sample(game), "--from", self.edits, "--dry-run", "--show", show)
            self.assertIn(result.returncode, (0, 2), result.stderr)
        self.assertEqual(sorted(os.listdir(show)), ["FC_000.changes.png", "TB_002.changes.png"])
        with Image.open(os.path.join(show, "FC_000.changes.png")) as im:
            self.assertEqual((im.mode, im.size), ("RGB", (224, 192)))
            self.assertEqual(im.getpixel((0, 0)), (255, 0, 255))  # the pixel no tile covers
            self.assertNotEqual(im.getpixel((1, 0)), (255, 0, 255))
        with Image.open(os.path.join(show, "TB_002.changes.png")) as changes, \
                Image.open(os.path.join(self.edits, "TB_002.png")) as edit:
            changed = edit.convert("RGB").getpixel((3, 3))
            self.assertEqual(changes.getpixel((3, 3)), changed)
            # An unchanged pixel is dimmed: a quarter of its brightness over a dark grey.
            kept = edit.convert("RGB").getpixel((4, 3))
            self.assertEqual(changes.getpixel((4, 3)), tuple(0x40 + c // 4 for c in kept))
        # The folder of edits may hold them: they are v4conv's own, not mistyped names.
        result = run("pack", sample("TB.BIN"), "--from", self.edits, "--dry-run", "--show",
                     self.edits)
        self.assertEqual(result.returncode, 0, result.stderr)
        result = run("pack", sample("TB.BIN"), "--from", self.edits, "--dry-run")
        self.assertNotIn("not used", result.stdout)

    def test_entries_named_like_pictures_that_are_no_regular_files_are_refused(self):
        os.mkfifo(os.path.join(self.edits, "TB_001.png"))
        os.symlink(os.path.join(self.work, "nowhere.png"), os.path.join(self.edits, "TB_002.png"))
        os.mkdir(os.path.join(self.edits, "TB_003.BMP"))
        result = run("pack", sample("TB.BIN"), "--from", self.edits, "--dry-run")
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertEqual(result.stdout.splitlines()[:3], [
            "TB_001.png: refused: it cannot be read: it is not a regular file",
            "TB_002.png: refused: it cannot be read: No such file or directory",
            "TB_003.BMP: refused: it cannot be read: it is not a regular file"])

    def test_outputs_that_cannot_be_written_are_found_before_any_edit_is_judged(self):
        edit_pixel(self.src("TB_002.png"), os.path.join(self.edits, "TB_002.png"), (3, 3))
        missing = os.path.join(self.work, "missing")
        for output, extra, said in (
                (self.new, [], "it is a folder"),
                (os.path.join(missing, "TB.BIN"), [], "the folder %s does not exist" % missing),
                (os.path.join(self.work, "TB.BIN"), ["--show", missing], "does not exist")):
            with self.subTest(output=output, extra=extra):
                result = run("pack", sample("TB.BIN"), "--from", self.edits, "-o", output, *extra)
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertIn(said, result.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.work, "TB.BIN")))
        # A folder of game files: a game file's name in NEWDIR that is a folder.
        os.mkdir(os.path.join(self.new, "TB.BIN"))
        edit_pixel(self.src("FC_002.png"), os.path.join(self.edits, "FC_002.png"), (50, 30))
        result = run("pack", self.games, "--from", self.edits, "-o", self.new)
        self.assertEqual((result.returncode, result.stdout), (2, ""), result.stderr)
        self.assertIn("it is a folder", result.stderr)
        self.assertEqual(os.listdir(self.new), ["TB.BIN"])


class CommandLine(unittest.TestCase):
    """What the command writes, and what it leaves alone."""

    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.edits = os.path.join(self.work, "edits")
        os.mkdir(self.edits)
        self.game = sample("TB.BIN")
        self.packed = os.path.join(self.work, "TB.BIN")

    def tearDown(self):
        shutil.rmtree(self.work)

    def converted(self, name):
        source = os.path.join(self.work, "source")
        if not os.path.isdir(source):
            os.mkdir(source)
            convert_png(self.game, source)
        return os.path.join(source, name)

    def assert_nothing_written(self):
        self.assertEqual(sorted(os.listdir(self.work)), ["edits"] + (["source"] if os.path.isdir(os.path.join(self.work, "source")) else []))

    def test_with_nothing_to_pack_it_says_so_writes_nothing_and_exits_3(self):
        result = run("pack", self.game, "--from", self.edits, "-o", self.packed)
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertIn("nothing to pack", result.stdout)
        shutil.copy(self.converted("TB_003.png"), self.edits)
        result = run("pack", self.game, "--from", self.edits, "-o", self.packed)
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertEqual(result.stdout.splitlines(), [
            "%s: nothing to pack: its 1 edited pictures are unchanged; nothing written"
            % self.game])
        self.assert_nothing_written()

    def test_one_line_for_each_picture_that_changes_edit_names_in_any_case(self):
        for name in ("TB_000.png", "TB_001.png", "TB_002.png"):
            shutil.copy(self.converted(name), self.edits)
        with Image.open(self.converted("TB_002.png")) as im:
            im.putpixel((3, 3), (im.getpixel((3, 3)) + 1) % 256)
            im.save(os.path.join(self.edits, "tb_002.PNG"))
        os.remove(os.path.join(self.edits, "TB_002.png"))
        open(os.path.join(self.edits, "TB_0ZZ.png"), "wb").close()
        open(os.path.join(self.edits, "notes.txt"), "wb").close()
        result = run("pack", self.game, "--from", self.edits, "-o", self.packed)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertEqual(result.stdout.splitlines(), [
            "tb_002.PNG: rebuilt: 1 pixels changed in (3, 3)-(3, 3); pixels stored anew, in place",
            "wrote %s: 1 pictures rebuilt, 2 unchanged" % self.packed,
            "TB_0ZZ.png: not used: %s has no picture of that name" % self.game])
        verbose = run("pack", "-v", self.game, "--from", self.edits, "--dry-run")
        self.assertEqual(len([l for l in verbose.stdout.splitlines() if "unchanged:" in l]), 2)

    def test_a_folder_of_game_files_into_a_folder_of_new_ones(self):
        games, new = os.path.join(self.work, "games"), os.path.join(self.work, "new")
        os.mkdir(games)
        os.mkdir(new)
        for name in ("TB.BIN", "PR.BIN"):
            shutil.copyfile(sample(name), os.path.join(games, name.lower()))
        with Image.open(self.converted("TB_002.png")) as im:
            im.putpixel((3, 3), (im.getpixel((3, 3)) + 1) % 256)
            im.save(os.path.join(self.edits, "TB_002.png"))
        result = run("pack", games, "--from", self.edits, "-o", new)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(os.listdir(new), ["tb.bin"])  # PR.BIN has no edits
        self.assertIn("wrote %s: 1 pictures rebuilt" % os.path.join(new, "tb.bin"), result.stdout)
        result = run("pack", games, "--from", self.edits, "-o", games)
        self.assertEqual(result.returncode, 1)
        self.assertIn("which pack never changes", result.stderr)
        self.assertEqual(sorted(os.listdir(games)), ["pr.bin", "tb.bin"])

    def test_a_picture_of_another_size_is_refused_and_nothing_is_written(self):
        with Image.open(self.converted("TB_004.png")) as im:
            im.crop((0, 0, 100, 100)).save(os.path.join(self.edits, "TB_004.png"))
        shutil.copy(self.converted("TB_005.png"), self.edits)
        result = run("pack", self.game, "--from", self.edits, "-o", self.packed)
        self.assertEqual(result.returncode, 2)
        self.assertIn("TB_004.png: refused: it is 100 x 100 pixels, but the picture is 120 x 1024", result.stdout)
        self.assertNotIn("TB_005.png", result.stdout)
        self.assertIn("nothing written: 1 pictures refused, 0 would be rebuilt, 1 unchanged",
                      result.stdout)
        self.assertFalse(os.path.exists(self.packed))
        self.assertEqual([n for n in os.listdir(self.work) if n.startswith(".")], [])

    def test_a_flattened_24_bit_bmp_is_refused_with_the_way_out(self):
        with Image.open(self.converted("TB_003.png")) as im:
            rgb = im.convert("RGB")
            rgb.putpixel((0, 0), (1, 2, 3))
            rgb.save(os.path.join(self.edits, "TB_003.BMP"))
        result = run("pack", self.game, "--from", self.edits, "-o", self.packed)
        self.assertEqual(result.returncode, 2)
        self.assertIn("24-bit BMP", result.stdout)
        self.assertIn("--format png", result.stdout)
        self.assertFalse(os.path.exists(self.packed))

    def test_colours_outside_the_palette_are_refused_unless_mapped_to_the_nearest(self):
        with Image.open(self.converted("TB_004.png")) as im:
            rgba = im.convert("RGBA")
        for x in range(10, 30):
            for y in range(5, 9):
                rgba.putpixel((x, y), (255, 0, 128, 255))
        rgba.save(os.path.join(self.edits, "TB_004.png"))
        result = run("pack", self.game, "--from", self.edits, "-o", self.packed)
        self.assertEqual(result.returncode, 2)
        self.assertIn("TB_004.png: refused: its pixel (10, 5) is #FF0080 with alpha 255, which is "
                      "no colour of the picture's palette, and 80 pixels in all", result.stdout)
        self.assertFalse(os.path.exists(self.packed))
        result = run("pack", self.game, "--from", self.edits, "-o", self.packed, "--nearest")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("TB_004.png: rebuilt: 80 pixels changed in (10, 5)-(29, 8); 80 pixels "
                      "mapped to the nearest colour of the palette", result.stdout)

    def test_dry_run_says_what_would_change_and_writes_nothing(self):
        with Image.open(self.converted("TB_002.png")) as im:
            im.putpixel((5, 5), (im.getpixel((5, 5)) + 1) % 256)
            im.save(os.path.join(self.edits, "TB_002.png"), transparency=im.info.get("transparency"))
        result = run("pack", self.game, "--from", self.edits, "--dry-run")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), [
            "TB_002.png: would be rebuilt: 1 pixels changed in (5, 5)-(5, 5); pixels would be "
            "stored anew, in place",
            "%s: would be written: 1 rebuilt, 0 unchanged; a dry run, nothing written" % self.game])
        self.assertFalse(os.path.exists(self.packed))

    def test_a_sprite_painted_past_its_tiles_is_given_new_tiles_only_with_retile(self):
        # A retouch of the sample set: the whole drawing of an FC.BIN sprite, also where its tiles
        # do not reach.
        retouches = os.path.join(SAMPLES, "retouches")
        name = sorted(n for n in os.listdir(retouches) if n.startswith("FC_"))[0]
        shutil.copy(os.path.join(retouches, name), self.edits)
        game, packed = sample("FC.BIN"), os.path.join(self.work, "FC.BIN")
        result = run("pack", game, "--from", self.edits, "-o", packed)
        self.assertEqual(result.returncode, 2)
        self.assertIn(name + ": refused: pixel (", result.stdout)
        self.assertIn("; pack with --retile to give the sprite new tiles that show the edit",
                      result.stdout)
        result = run("pack", game, "--from", self.edits, "-o", packed, "--dry-run", "--retile")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertRegex(result.stdout, name + r": would be rebuilt: \d+ pixels changed in "
                         r"\(\d+, \d+\)-\(\d+, \d+\); would be re-tiled: ")
        self.assertIn("nothing written", result.stdout)
        self.assertFalse(os.path.exists(packed))
        result = run("pack", game, "--from", self.edits, "-o", packed, "--retile")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertRegex(result.stdout, name + r": rebuilt: \d+ pixels changed in [^;]+; re-tiled: "
                         r"\d+ tiles of \d+ x \d+ \(was \d+\) in \d+ sheet rows \(was \d+\), with "
                         r"room for \d+ bytes")
        again = os.path.join(self.work, "again")
        os.mkdir(again)
        convert_png(packed, again)
        stem = os.path.splitext(name)[0]
        with Image.open(os.path.join(retouches, name)) as want, \
                Image.open(os.path.join(again, stem + ".png")) as got:
            self.assertEqual(list(got.getdata()), list(want.getdata()))

    def test_the_game_file_itself_is_never_the_output(self):
        game = os.path.join(self.work, "TB.BIN")
        shutil.copy(self.game, game)
        before = digest(game)
        # A usage error, found before any edit is judged: also in a dry run.
        shutil.copy(self.converted("TB_001.png"), self.edits)
        for extra in ([], ["--dry-run"]):
            result = run("pack", game, "--from", self.edits, "-o", game, *extra)
            self.assertEqual((result.returncode, result.stdout), (1, ""), extra)
            self.assertIn("the game file itself", result.stderr)
        self.assertEqual(digest(game), before)

    def test_a_picture_given_twice_is_refused(self):
        shutil.copy(self.converted("TB_001.png"), self.edits)
        with Image.open(self.converted("TB_001.png")) as im:
            im.save(os.path.join(self.edits, "TB_001.BMP"))
        result = run("pack", self.game, "--from", self.edits, "-o", self.packed)
        self.assertEqual(result.returncode, 2)
        self.assertIn("TB_001.BMP and TB_001.png: refused: both are in", result.stdout)

    def test_usage_errors(self):
        for arguments in (["pack", self.game, "-o", self.packed],
                          ["pack", "--from", self.edits, "-o", self.packed],
                          ["pack", self.game, self.game, "--from", self.edits, "-o", self.packed],
                          ["pack", self.game, "--from", self.edits]):
            result = run(*arguments)
            self.assertEqual(result.returncode, 1, arguments)
            self.assertIn("Try 'v4conv --help'", result.stderr)

    def test_a_damaged_game_file_keeps_its_damaged_picture_and_says_so(self):
        damaged = os.path.join(self.work, "PR.BIN")
        with open(sample("PR.BIN"), "rb") as f:
            data = bytearray(f.read())
        # Slot 4's first chunk offset points past the end of the file.
        data[0x3A800 + 4:0x3A800 + 7] = b"\xff\xff\xff"
        with open(damaged, "wb") as f:
            f.write(data)
        source = os.path.join(self.work, "source")
        os.mkdir(source)
        run("convert", "--format", "png", "-o", source, damaged)
        with Image.open(os.path.join(source, "PR_003.png")) as im:
            im.putpixel((1, 1), 7)
            im.save(os.path.join(self.edits, "PR_003.png"), transparency=im.info.get("transparency"))
        packed = os.path.join(self.work, "new-PR.BIN")
        result = run("pack", damaged, "--from", self.edits, "-o", packed)
        self.assertEqual(result.returncode, 2)
        self.assertIn("(PR_004) skipped", result.stderr)
        self.assertIn("PR_003.png: rebuilt", result.stdout)
        self.assertTrue(os.path.exists(packed))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
