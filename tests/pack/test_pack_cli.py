"""End-to-end tests of `v4conv pack` on the generated sample set, with the pictures edited by a
third-party editor (Pillow), as a person would edit them.

Every game file is converted, some of its pictures are edited and saved as PNG or BMP, the edits
are packed into a new game file, and that file is converted again: the edited pictures must come
back as Pillow saved them, every other picture byte for byte as before.

Environment: V4CONV (the tool), V4_SAMPLES (the sample set).
"""

import hashlib
import os
import shutil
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
            result = run("pack", sample(game), "--from", edits, "-o", packed)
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

    def test_an_empty_directory_gives_a_copy(self):
        result = run("pack", self.game, "--from", self.edits, "-o", self.packed)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("no edited pictures", result.stdout)
        self.assertEqual(digest(self.packed), digest(self.game))

    def test_a_picture_of_another_size_is_refused_and_nothing_is_written(self):
        with Image.open(self.converted("TB_004.png")) as im:
            im.crop((0, 0, 100, 100)).save(os.path.join(self.edits, "TB_004.png"))
        shutil.copy(self.converted("TB_005.png"), self.edits)
        result = run("pack", self.game, "--from", self.edits, "-o", self.packed)
        self.assertEqual(result.returncode, 2)
        self.assertIn("TB_004.png: refused: it is 100 x 100 pixels, but the picture is 120 x 1024", result.stdout)
        self.assertIn("TB_005.png: unchanged", result.stdout)
        self.assertIn("nothing written", result.stderr)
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

    def test_dry_run_says_what_would_change_and_writes_nothing(self):
        with Image.open(self.converted("TB_002.png")) as im:
            im.putpixel((5, 5), (im.getpixel((5, 5)) + 1) % 256)
            im.save(os.path.join(self.edits, "TB_002.png"), transparency=im.info.get("transparency"))
        result = run("pack", self.game, "--from", self.edits, "--dry-run")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("TB_002.png: would be rebuilt: pixels stored anew", result.stdout)
        self.assertIn("nothing written", result.stdout)
        self.assertFalse(os.path.exists(self.packed))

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
            self.assertIn("usage:", result.stderr)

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
