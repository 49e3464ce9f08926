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
        self.assertIn(name + ": rebuilt: pixels stored anew", result.stdout)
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
            "tb_002.PNG: rebuilt: pixels stored anew, in place",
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
        self.assertEqual(result.returncode, 2)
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
        self.assertIn("nothing written: 1 pictures refused, 0 rebuilt, 1 unchanged", result.stdout)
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
        self.assertIn("TB_004.png: rebuilt: 80 pixels mapped to the nearest colour of the palette",
                      result.stdout)

    def test_dry_run_says_what_would_change_and_writes_nothing(self):
        with Image.open(self.converted("TB_002.png")) as im:
            im.putpixel((5, 5), (im.getpixel((5, 5)) + 1) % 256)
            im.save(os.path.join(self.edits, "TB_002.png"), transparency=im.info.get("transparency"))
        result = run("pack", self.game, "--from", self.edits, "--dry-run")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("TB_002.png: would be rebuilt: pixels stored anew", result.stdout)
        self.assertIn("nothing written", result.stdout)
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
        self.assertIn(name + ": would be rebuilt: re-tiled: ", result.stdout)
        self.assertIn("nothing written", result.stdout)
        self.assertFalse(os.path.exists(packed))
        result = run("pack", game, "--from", self.edits, "-o", packed, "--retile")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertRegex(result.stdout, name + r": rebuilt: re-tiled: \d+ tiles of \d+ x \d+ "
                         r"\(was \d+\) in \d+ sheet rows \(was \d+\), with room for \d+ bytes")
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
        result = run("pack", game, "--from", self.edits, "-o", game)
        self.assertEqual(result.returncode, 2)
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
