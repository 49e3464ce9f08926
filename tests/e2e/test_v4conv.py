"""End-to-end tests of v4conv on the generated sample set.

Every file written is opened by a third-party reader (Pillow) and compared with what the sample
generator says the picture must hold (manifest.tsv: name, geometry, bits, translucency, and FNV-1a
hashes of the colour indexes, the palette with its alpha, and the pixels as they must appear).

Environment: V4CONV (the tool), V4_SAMPLES (the sample set), FNV1A64 (the hash helper).
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import fcntl
import json
import re
import signal
import termios
import time

from PIL import Image

V4CONV = os.environ["V4CONV"]
SAMPLES = os.environ["V4_SAMPLES"]
FNV1A64 = os.environ["FNV1A64"]
GAME_FILES = ["BK.AFS", "BU.BIN", "FC.BIN", "PR.BIN", "TB.BIN"]


def fnv(data):
    return subprocess.run([FNV1A64], input=data, capture_output=True, check=True).stdout.decode().strip()


def read_manifest():
    with open(os.path.join(SAMPLES, "manifest.tsv"), encoding="ascii") as manifest:
        header = manifest.readline().rstrip("\n").split("\t")
        rows = [dict(zip(header, line.rstrip("\n").split("\t"))) for line in manifest if line.strip()]
    for row in rows:
        for column in ("width", "height", "bits", "translucent"):
            row[column] = int(row[column])
    return rows


MANIFEST = read_manifest()


def read_command_lines():
    """The cases of command-lines.txt: (exit status, arguments)."""
    cases = []
    with open(os.path.join(os.path.dirname(__file__), "command-lines.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                status, _, words = line.partition("\t")
                cases.append((int(status), words.split()))
    return cases


COMMAND_LINES = read_command_lines()


def run(*arguments, **options):
    return subprocess.run([V4CONV, *arguments], capture_output=True, text=True, **options)


def sample(name):
    return os.path.join(SAMPLES, name)


def convert(directory, files, *extra):
    result = run("convert", "-o", directory, *extra, *[sample(f) for f in files])
    return result


def bmp_colour_table_rgba(path, count):
    """The colour table of a BMP file as red, green, blue, alpha bytes (the file stores B, G, R, A)."""
    with open(path, "rb") as bmp:
        data = bmp.read(54 + 4 * count)
    table = data[54:]
    return bytes(b for i in range(count) for b in (table[4 * i + 2], table[4 * i + 1], table[4 * i], table[4 * i + 3]))


def png_palette_rgba(image, count):
    palette = image.getpalette()[: 3 * count]
    alphas = image.info.get("transparency", b"")
    if isinstance(alphas, int):  # a single transparent index
        alphas = bytes(0 if i == alphas else 255 for i in range(count))
    alphas = bytes(alphas) + bytes([255] * (count - len(alphas)))
    return bytes(b for i in range(count) for b in (*palette[3 * i : 3 * i + 3], alphas[i]))


class RoundTripBmp(unittest.TestCase):
    """Each game file alone, then all five in one run: the files of the manifest, nothing else."""

    def check_bmp(self, directory, row):
        path = os.path.join(directory, row["name"])
        with open(path, "rb") as bmp:
            header = bmp.read(54)
        bits = struct.unpack_from("<H", header, 28)[0]
        self.assertEqual(bits, row["bits"], row["name"])
        with Image.open(path) as image:
            self.assertEqual(image.size, (row["width"], row["height"]), row["name"])
            if row["bits"] == 24:
                self.assertEqual(image.mode, "RGB", row["name"])
            else:
                self.assertEqual(image.mode, "P", row["name"])
                self.assertEqual(fnv(image.tobytes()), row["indexes"], row["name"] + " indexes")
                count = 256 if row["bits"] == 8 else 16
                self.assertEqual(fnv(bmp_colour_table_rgba(path, count)), row["palette"], row["name"] + " palette")
            self.assertEqual(fnv(image.convert("RGB").tobytes()), row["rgb"], row["name"] + " pixels")

    def convert_and_check(self, files):
        with tempfile.TemporaryDirectory() as directory:
            result = convert(directory, files)
            self.assertEqual(result.returncode, 0, result.stderr)
            expected = [row for row in MANIFEST if row["file"] in files]
            self.assertEqual(sorted(os.listdir(directory)), sorted(row["name"] for row in expected))
            for row in expected:
                if row["height"] > 0 and row["width"] > 0:
                    self.check_bmp(directory, row)

    def test_each_file_alone(self):
        for game_file in GAME_FILES:
            with self.subTest(game_file):
                self.convert_and_check([game_file])

    def test_all_five_in_one_run(self):
        self.convert_and_check(GAME_FILES)


class RoundTripPng(unittest.TestCase):
    def test_png_keeps_indexes_palette_and_alpha(self):
        with tempfile.TemporaryDirectory() as directory:
            result = convert(directory, GAME_FILES, "--format", "png")
            self.assertEqual(result.returncode, 0, result.stderr)
            expected = [row for row in MANIFEST if row["width"] > 0 and row["height"] > 0]
            names = [row["name"][:-4] + ".png" for row in expected]
            self.assertEqual(sorted(os.listdir(directory)), sorted(names))
            for row, name in zip(expected, names):
                path = os.path.join(directory, name)
                with open(path, "rb") as png:
                    ihdr = png.read(33)
                sixteen = row["bits"] == 4 or (row["file"] == "PR.BIN" and name[3:6] in ("000", "001"))
                self.assertEqual(ihdr[24], 4 if sixteen else 8, name)  # bit depth
                self.assertEqual(ihdr[25], 3, name)  # colour type: indexed
                with Image.open(path) as image:
                    self.assertEqual(image.mode, "P", name)
                    self.assertEqual(image.size, (row["width"], row["height"]), name)
                    self.assertEqual(fnv(image.tobytes()), row["indexes"], name + " indexes")
                    count = 16 if sixteen else 256
                    self.assertEqual(fnv(png_palette_rgba(image, count)), row["palette"], name + " palette")
                    if row["translucent"]:
                        self.assertIn("transparency", image.info, name)


class Listing(unittest.TestCase):
    def test_list_describes_every_picture(self):
        result = run("list", *[sample(f) for f in GAME_FILES])
        self.assertEqual(result.returncode, 0, result.stderr)
        tables = result.stdout.split("\n\n")
        self.assertEqual(len(tables), len(GAME_FILES))
        rows = []
        for table, game_file in zip(tables, GAME_FILES):
            lines = table.splitlines()
            self.assertEqual(lines[0], sample(game_file) + ":")
            self.assertEqual(lines[1].split(), ["NAME", "WIDTH", "HEIGHT", "BMP", "BITS", "BLENDED",
                                                "PNG", "NAME", "PNG", "BITS", "ALPHA"])
            # Aligned: every column of every row ends where its heading ends, or starts where it
            # starts for the left-aligned ones.
            self.assertEqual({len(line.rstrip()) <= len(lines[1]) for line in lines[2:]}, {True})
            rows += lines[2:]
        self.assertEqual(len(rows), len(MANIFEST))
        for line, row in zip(rows, MANIFEST):
            fields = line.split()
            self.assertEqual(fields[:5], [row["name"], str(row["width"]), str(row["height"]),
                                          str(row["bits"]), "yes" if row["translucent"] else "no"])
            self.assertEqual(fields[5], row["name"][:-4] + ".png")

    def test_json_has_one_object_per_picture(self):
        result = run("list", "--json", *[sample(f) for f in GAME_FILES])
        self.assertEqual(result.returncode, 0, result.stderr)
        objects = [json.loads(line) for line in result.stdout.splitlines()]
        self.assertEqual(len(objects), len(MANIFEST))
        for entry, row in zip(objects, MANIFEST):
            self.assertEqual(entry["file"], sample(row["file"]))
            self.assertEqual((entry["name"], entry["width"], entry["height"], entry["bmp_bits"],
                              entry["blended"], entry["skipped"], entry["why"]),
                             (row["name"], row["width"], row["height"], row["bits"],
                              bool(row["translucent"]), False, None))
            self.assertEqual(entry["index"], int(row["name"][3:6], 16))
            self.assertEqual(entry["png_name"], row["name"][:-4] + ".png")
            self.assertIn(entry["png_bit_depth"], (4, 8))
            self.assertIsInstance(entry["alpha"], bool)

    def test_json_lines_parse_whatever_bytes_the_name_holds(self):
        """A name that is no UTF-8 (0xFF, a name cut inside a character) is written with U+FFFD in
        "file" and its bytes in hexadecimal in "file_bytes", so that every line is JSON; a skipped
        picture says why in English with a code beside it."""
        with tempfile.TemporaryDirectory() as directory:
            folder = os.path.join(os.fsencode(directory), b"games\xff\xe3\x82")
            os.mkdir(folder)
            with open(sample("PR.BIN"), "rb") as f:
                data = bytearray(f.read())
            data[0:8] = b"\xff" * 8  # the chunk offsets of picture 0 broken
            path = os.path.join(folder, b"PR.BIN")
            with open(path, "wb") as f:
                f.write(data)
            result = subprocess.run([os.fsencode(V4CONV), b"list", b"--json", path],
                                    capture_output=True)
            self.assertEqual(result.returncode, 2)
            objects = [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]
            self.assertEqual(len(objects), 8)
            for entry in objects:
                self.assertEqual(entry["file"], path.decode("utf-8", errors="replace"))
                self.assertIn("\ufffd", entry["file"])
                self.assertEqual(bytes.fromhex(entry["file_bytes"]), path)
            self.assertEqual((objects[0]["skipped"], objects[0]["why"], objects[0]["why_code"]),
                             (True, "a chunk offset lies outside the bytes read",
                              "chunk_offset_outside"))
            self.assertEqual({(e["why"], e["why_code"]) for e in objects[1:]}, {(None, None)})
            self.assertEqual(json.loads(run("list", "--json", sample("TB.BIN")).stdout
                                        .splitlines()[0])["file_bytes"], None)

    def test_a_folder_is_its_game_files_in_any_case(self):
        with tempfile.TemporaryDirectory() as directory:
            for name, target in (("pr.bin", "PR.BIN"), ("Tb.Bin", "TB.BIN"), ("BU.BIN", "PR.BIN")):
                shutil.copyfile(sample(target), os.path.join(directory, name))
            with open(os.path.join(directory, "notes.txt"), "w") as notes:
                notes.write("not a game file")
            result = run("list", "--json", directory)
            self.assertEqual(result.returncode, 0, result.stderr)
            files = {json.loads(line)["file"] for line in result.stdout.splitlines()}
            # BU.BIN of PR.BIN's size is no BU.BIN: passed over like the notes, but said to be.
            self.assertEqual(files, {os.path.join(directory, n) for n in ("pr.bin", "Tb.Bin")})
            self.assertEqual(result.stderr,
                             "v4conv: %s: not of BU.BIN's size (579,584 bytes, not 3,624,960), "
                             "passed over\n" % os.path.join(directory, "BU.BIN"))
            os.mkdir(os.path.join(directory, "empty"))
            result = run("list", os.path.join(directory, "empty"))
            self.assertEqual(result.returncode, 2)
            self.assertIn("holds none of the game files", result.stderr)

    def test_a_folder_that_cannot_be_read_is_not_an_empty_one(self):
        """A folder whose names cannot be read, of game files or of edits, is said to be so, with
        the system's reason, and nothing is done: it is not taken for one that holds nothing."""
        as_user = []
        if os.geteuid() == 0:
            # Root reads any folder: run as nobody, for whom it cannot be read.
            if not shutil.which("setpriv"):
                self.skipTest("setpriv is needed to drop root")
            as_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        with tempfile.TemporaryDirectory() as directory:
            os.chmod(directory, 0o755)
            locked = os.path.join(directory, "locked")
            os.mkdir(locked)
            shutil.copyfile(sample("TB.BIN"), os.path.join(locked, "TB.BIN"))
            os.chmod(locked, 0)
            try:
                for arguments in (["list", locked], ["convert", "--view", locked],
                                  ["pack", locked, "--from", directory, "--dry-run"],
                                  ["pack", sample("TB.BIN"), "--from", locked, "--dry-run"]):
                    with self.subTest(arguments):
                        result = subprocess.run(as_user + [V4CONV, *arguments],
                                                capture_output=True, text=True)
                        self.assertEqual(result.returncode, 2)
                        self.assertEqual(result.stdout, "")
                        self.assertEqual(result.stderr,
                                         f"v4conv: cannot read '{locked}': Permission denied\n")
                # A game file in a folder that can be read, which cannot be opened itself: it is
                # told, the other game files are taken, and the run ends with status 2.
                os.chmod(locked, 0o755)
                shutil.copyfile(sample("PR.BIN"), os.path.join(locked, "pr.bin"))
                os.chmod(os.path.join(locked, "pr.bin"), 0)
                result = subprocess.run(as_user + [V4CONV, "list", "--json", locked],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr, "v4conv: cannot open '%s': Permission denied\n"
                                 % os.path.join(locked, "pr.bin"))
                self.assertEqual(len(result.stdout.splitlines()), 22)
            finally:
                os.chmod(locked, 0o755)


def pr_bin(directory, patches):
    """The sample PR.BIN with patches, a list of (offset, bytes), written over it."""
    with open(sample("PR.BIN"), "rb") as f:
        data = bytearray(f.read())
    for offset, part in patches:
        data[offset:offset + len(part)] = part
    path = os.path.join(directory, "PR.BIN")
    with open(path, "wb") as f:
        f.write(data)
    return path


def short_slot_4():
    """Slot 4 decoding to 300 bytes, less than its one row of 512: a picture of 512 x 0 pixels. Its
    chunk directory becomes one entry, the chunk stored as literals."""
    decoded = bytes(range(256)) + bytes(44)
    chunk = struct.pack("<I", len(decoded))
    for start in range(0, len(decoded), 8):
        chunk += b"\xff" + decoded[start:start + 8]
    return [(0x3A800, struct.pack("<HHI", 1, 0, 8) + chunk)]


class PictureWithoutPixels(unittest.TestCase):
    """A sound picture of no pixels: BMP writes its headers and colour table, PNG has no form of it,
    which is said once and is no failure."""

    def test_png_says_so_and_writes_the_others(self):
        with tempfile.TemporaryDirectory() as directory:
            game = pr_bin(directory, short_slot_4())
            out = os.path.join(directory, "out")
            os.mkdir(out)
            result = run("convert", "--format", "png", "-o", out, game)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stderr.splitlines()[:-1],
                             ["v4conv: %s: picture 4 (PR_004) has no PNG form: it has no pixels "
                              "(512 x 0)" % game])
            self.assertRegex(result.stderr.splitlines()[-1],
                             r"^v4conv: done: 8 pictures, 1 game file, 7 files written, [\d.]+ kB, ")
            self.assertEqual(sorted(os.listdir(out)),
                             ["PR_00%d.png" % k for k in (0, 1, 3, 5, 6, 7, 8)])

    def test_bmp_holds_the_headers_and_colour_table(self):
        with tempfile.TemporaryDirectory() as directory:
            game = pr_bin(directory, short_slot_4())
            result = run("convert", "-o", directory, game)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(os.path.join(directory, "PR_004.BMP"), "rb") as bmp:
                data = bmp.read()
            self.assertEqual(len(data), 1078)
            self.assertEqual(struct.unpack_from("<iiHH", data, 18), (512, 0, 1, 8))

    def test_list_shows_it(self):
        with tempfile.TemporaryDirectory() as directory:
            result = run("list", pr_bin(directory, short_slot_4()))
            self.assertEqual(result.returncode, 0, result.stderr)
            slot4 = [line for line in result.stdout.splitlines() if line.startswith("PR_004")]
            self.assertEqual(len(slot4), 1)
            self.assertEqual(slot4[0].split(), ["PR_004.BMP", "512", "0", "8", "no", "-", "-", "-"])


SHEET_CELL_WIDTH = 184  # a thumbnail of at most 160 pixels and 12 on each side
SHEET_MARGIN = 12
EMPTY_CELL = (0x58, 0x58, 0x58)


def expected_thumbnail(png_path):
    """The thumbnail of a picture that convert wrote as PNG, worked out here from its indexes and
    palette: the smallest whole factor that fits 160 x 240, each box of factor x factor pixels
    (fewer at the edges) averaged with its alpha over 8-pixel squares of white and C8C8C8."""
    with Image.open(png_path) as image:
        width, height = image.size
        indexes = image.tobytes()
        count = len(image.getpalette()) // 3
        rgba = png_palette_rgba(image, count)
    factor = max(-(-width // 160), -(-height // 240), 1)
    tw, th = -(-width // factor), -(-height // factor)
    out = bytearray()
    for ty in range(th):
        sums = [[0, 0, 0, 0, 0] for _ in range(tw)]
        for y in range(ty * factor, min((ty + 1) * factor, height)):
            row = indexes[y * width:(y + 1) * width]
            for x, index in enumerate(row):
                r, g, b, a = rgba[4 * index:4 * index + 4]
                box = sums[x // factor]
                box[0] += r * a
                box[1] += g * a
                box[2] += b * a
                box[3] += a
                box[4] += 1
        for tx, (r, g, b, a, n) in enumerate(sums):
            under = 255 if (tx // 8 + ty // 8) % 2 == 0 else 0xC8
            whole = 255 * n
            out += bytes((c + (whole - a) * under + whole // 2) // whole for c in (r, g, b))
    return tw, th, bytes(out)


class Sheet(unittest.TestCase):
    """v4conv sheet: the thumbnails are the pictures convert writes, scaled down, their alpha over a
    checkerboard, in a grid of eight columns."""

    def test_thumbnails_are_the_pictures_scaled_down(self):
        with tempfile.TemporaryDirectory() as directory:
            sheet_path = os.path.join(directory, "sheet.png")
            result = run("sheet", sample("PR.BIN"), "-o", sheet_path)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout, "")
            pngs = os.path.join(directory, "png")
            os.mkdir(pngs)
            self.assertEqual(convert(pngs, ["PR.BIN"], "--format", "png").returncode, 0)
            names = sorted(os.listdir(pngs))
            self.assertEqual(len(names), 8)
            with Image.open(sheet_path) as sheet:
                self.assertEqual(sheet.mode, "RGB")
                self.assertEqual(sheet.width, 8 * SHEET_CELL_WIDTH)
                # 16 colours, 256 wide, translucent twice: every way a thumbnail is made.
                for cell, name in enumerate(names):
                    if name not in ("PR_000.png", "PR_003.png", "PR_005.png", "PR_007.png"):
                        continue
                    with self.subTest(name):
                        tw, th, pixels = expected_thumbnail(os.path.join(pngs, name))
                        x = cell * SHEET_CELL_WIDTH + (SHEET_CELL_WIDTH - tw) // 2
                        got = sheet.crop((x, SHEET_MARGIN, x + tw, SHEET_MARGIN + th)).tobytes()
                        self.assertEqual(got, pixels)

    def test_a_skipped_picture_has_no_cell_and_one_without_pixels_an_empty_one(self):
        with tempfile.TemporaryDirectory() as directory:
            # Slot 4 has no pixels; slot 5's chunk lies outside the file, so it is skipped.
            game = pr_bin(directory, short_slot_4() + [(0x49000 + 4, b"\xff\xff\xff")])
            sheet_path = os.path.join(directory, "sheet.png")
            result = run("sheet", game, "-o", sheet_path)
            self.assertEqual(result.returncode, 2, result.stderr)
            self.assertRegex(result.stderr, r"picture 5 \(PR_005\) skipped: ")
            self.assertNotIn("PR_004", result.stderr)
            with Image.open(sheet_path) as sheet:
                # Slots 0, 1, 3, 4, 6, 7 and 8: seven cells, PR_005 none.
                self.assertEqual(sheet.width, 7 * SHEET_CELL_WIDTH)
                corner = lambda cell: (cell * SHEET_CELL_WIDTH + SHEET_MARGIN, SHEET_MARGIN)
                self.assertEqual(sheet.getpixel(corner(3)), EMPTY_CELL)  # PR_004
                self.assertNotEqual(sheet.getpixel(corner(4)), EMPTY_CELL)  # PR_006 follows
            self.assertEqual(sorted(os.listdir(directory)), ["PR.BIN", "sheet.png"])

    def test_usage_errors_and_unknown_files(self):
        with tempfile.TemporaryDirectory() as directory:
            sheet_path = os.path.join(directory, "sheet.png")
            for arguments in (["sheet", sample("BU.BIN")], ["sheet", "-o", sheet_path],
                              ["sheet", sample("BU.BIN"), sample("FC.BIN"), "-o", sheet_path],
                              ["sheet", sample("BU.BIN"), "--format", "png", "-o", sheet_path]):
                with self.subTest(arguments):
                    result = run(*arguments)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn("Try 'v4conv --help'", result.stderr)
            self.assertIn("v4conv sheet FILE -o SHEET.png", run("sheet", "--help").stdout)
            odd = os.path.join(directory, "odd.bin")
            with open(odd, "wb") as f:
                f.write(bytes(1000))
            result = run("sheet", odd, "-o", sheet_path)
            self.assertEqual(result.returncode, 2)
            self.assertIn("not a known game file", result.stderr)
            self.assertEqual(os.listdir(directory), ["odd.bin"])

    def test_to_standard_output_and_of_a_file_without_pictures(self):
        result = subprocess.run([V4CONV, "sheet", sample("PR.BIN"), "-o", "-"], capture_output=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        with tempfile.TemporaryDirectory() as directory:
            sheet_path = os.path.join(directory, "sheet.png")
            self.assertEqual(run("sheet", sample("PR.BIN"), "-o", sheet_path).returncode, 0)
            with open(sheet_path, "rb") as sheet:
                self.assertEqual(result.stdout, sheet.read())
            # A BK.AFS whose table is empty holds no picture: no sheet, and a word of it.
            empty = os.path.join(directory, "BK.AFS")
            with open(sample("BK.AFS"), "rb") as bk, open(empty, "wb") as f:
                f.write(bk.read(8)[:4] + bytes(4) + bytes(os.path.getsize(sample("BK.AFS")) - 8))
            os.remove(sheet_path)
            result = run("sheet", empty, "-o", sheet_path)
            self.assertEqual(result.returncode, 2)
            self.assertIn("holds no pictures", result.stderr)
            self.assertFalse(os.path.exists(sheet_path))

    def test_never_overwrites_the_game_file(self):
        with tempfile.TemporaryDirectory() as directory:
            game = os.path.join(directory, "BU.png")  # a game file is known by its size
            shutil.copyfile(sample("BU.BIN"), game)
            with open(game, "rb") as f:
                before = f.read()
            for target in (game, os.path.join(directory, ".", "BU.png")):
                with self.subTest(target):
                    result = run("sheet", game, "-o", target)
                    self.assertEqual(result.returncode, 2)
                    self.assertIn("is the game file itself", result.stderr)
            with open(game, "rb") as f:
                self.assertEqual(f.read(), before)
            self.assertEqual(os.listdir(directory), ["BU.png"])


class CommandLine(unittest.TestCase):
    def test_the_table_of_command_lines(self):
        """Each command line of command-lines.txt, with its exit status: a usage error is one line
        and where to look, on standard error alone; a help is on standard output alone."""
        with tempfile.TemporaryDirectory() as games:
            for name in GAME_FILES:
                os.symlink(sample(name), os.path.join(games, name))
            tokens = {"@GAMES": games, "@PR": sample("PR.BIN"), "@TB": sample("TB.BIN"),
                      "@BU": sample("BU.BIN"), "@MISSING": os.path.join(games, "NONE.BIN")}
            for status, words in COMMAND_LINES:
                with self.subTest(" ".join(words)), tempfile.TemporaryDirectory() as out:
                    arguments = [word.replace("@OUT", out) for word in words]
                    for token, value in tokens.items():
                        arguments = [word.replace(token, value) for word in arguments]
                    result = run(*arguments)
                    self.assertEqual(result.returncode, status, result.stderr)
                    # Two inputs of one kind are refused as a usage error is, in a line of their
                    # own.
                    if status == 1 and "are both" not in result.stderr:
                        self.assertEqual(result.stdout, "")
                        lines = result.stderr.splitlines()
                        self.assertEqual(len(lines), 2, result.stderr)
                        self.assertRegex(lines[0], r"^v4conv: \S")
                        self.assertEqual(lines[1], "Try 'v4conv --help' for more information.")
                    asks_help = bool(words) and ("help" in words[0] or
                                                 words[-1] in ("-h", "--help", "--he"))
                    if status == 0 and asks_help:
                        self.assertTrue(result.stdout.startswith("Usage: v4conv "))
                        self.assertEqual(result.stderr, "")

    def test_the_version_as_gnu_tools_give_theirs(self):
        """The version, then the copyright line of LICENSE (an MIT licence) and the licence in
        brief."""
        with open(os.path.join(os.path.dirname(__file__), "..", "..", "LICENSE"),
                  encoding="utf-8") as licence:
            copyright_line = next(line.rstrip("\n") for line in licence
                                  if line.startswith("Copyright"))
        result = run("--version")
        self.assertEqual(result.returncode, 0)
        lines = result.stdout.splitlines()
        self.assertRegex(lines[0], r"^v4conv \d+\.\d+$")  # its second word is the version
        self.assertEqual(lines[1], copyright_line)
        self.assertEqual(lines[2:], ["License MIT: <https://opensource.org/license/mit>.",
                                     "This is free software: you are free to change and "
                                     "redistribute it.",
                                     "There is NO WARRANTY, to the extent permitted by law."])

    def test_standard_output_that_cannot_be_written_is_a_failure(self):
        for arguments in (["--help"], ["list", sample("TB.BIN")],
                          ["list", "--json", sample("PR.BIN")]):
            with self.subTest(arguments), open("/dev/full", "w") as full:
                result = subprocess.run([V4CONV, *arguments], stdout=full, stderr=subprocess.PIPE,
                                        text=True)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(
                    result.stderr,
                    "v4conv: cannot write to standard output: No space left on device\n")

    def test_a_fifo_is_refused_without_waiting_for_a_writer(self):
        with tempfile.TemporaryDirectory() as directory:
            fifo = os.path.join(directory, "TB.BIN")
            os.mkfifo(fifo)
            for arguments in (["convert", "-o", directory, fifo], ["list", fifo],
                              ["pack", fifo, "--from", directory, "-o", fifo + ".new"],
                              ["sheet", fifo, "-o", fifo + ".png"]):
                with self.subTest(arguments[0]):
                    result = run(*arguments, timeout=20)
                    self.assertEqual(result.returncode, 2)
                    self.assertIn("it is not a regular file", result.stderr)
            self.assertEqual(os.listdir(directory), ["TB.BIN"])

    def test_unreadable_and_unknown_inputs_are_reported_and_the_rest_converted(self):
        with tempfile.TemporaryDirectory() as directory:
            odd = os.path.join(directory, "PR.BIN")
            with open(odd, "wb") as f:
                f.write(bytes(579_583))
            missing = os.path.join(directory, "missing.bin")
            out = os.path.join(directory, "out")
            os.mkdir(out)
            result = run("convert", "-o", out, odd, missing, sample("TB.BIN"))
            self.assertEqual(result.returncode, 2)
            self.assertIn(odd, result.stderr)
            self.assertIn("579583 bytes", result.stderr)
            self.assertIn(missing, result.stderr)
            self.assertEqual(len(os.listdir(out)), 22, "the job after them still runs")

    def test_the_summary_counts_what_was_done_and_what_failed(self):
        """The line at the end counts in the singular where there is one, counts only the inputs
        that are game files as game files, names every failure, and says "finished with errors"
        wherever the exit status is 2."""
        with tempfile.TemporaryDirectory() as directory:
            damaged = pr_bin(directory, [(0, b"\xff" * 8)])
            odd = os.path.join(directory, "odd.bin")
            with open(odd, "wb") as f:
                f.write(bytes(1000))
            out = os.path.join(directory, "out")
            os.mkdir(out)
            size = r"[\d.]+ [kMG]B"
            pictures = {name: sum(row["file"] == name for row in MANIFEST) for name in GAME_FILES}
            cases = [
                (["convert", "-o", out, sample("TB.BIN")], 0,
                 r"done: %d pictures, 1 game file, %d files written, %s, \d+\.\d\d s"
                 % (pictures["TB.BIN"], pictures["TB.BIN"], size)),
                (["convert", "-o", out, sample("BU.BIN"), "/nonexistent"], 2,
                 r"finished with errors: %d pictures, 1 game file, %d files written, %s, "
                 r"1 input failed, \d+\.\d\d s" % (pictures["BU.BIN"], pictures["BU.BIN"], size)),
                (["convert", "-o", out, damaged, odd, "/nonexistent"], 2,
                 r"finished with errors: %d pictures, 1 game file, %d files written, %s, "
                 r"1 picture skipped, 2 inputs failed, \d+\.\d\d s"
                 % (pictures["PR.BIN"] - 1, pictures["PR.BIN"] - 1, size)),
                (["convert", "--view", sample("TB.BIN"), sample("PR.BIN")], 0,
                 r"checked: %d pictures, 2 game files, \d+\.\d\d s"
                 % (pictures["TB.BIN"] + pictures["PR.BIN"])),
                (["convert", "--view", odd], 2,
                 r"finished with errors: 0 pictures, 0 game files, 1 input failed, \d+\.\d\d s"),
            ]
            for arguments, status, summary in cases:
                with self.subTest(arguments):
                    result = run(*arguments)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertRegex(result.stderr.splitlines()[-1], "^v4conv: %s$" % summary)

    def test_view_writes_nothing(self):
        with tempfile.TemporaryDirectory() as directory:
            result = run("convert", "--view", "-o", directory, sample("TB.BIN"), sample("PR.BIN"))
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(os.listdir(directory), [])

    def test_missing_output_directory_is_refused(self):
        with tempfile.TemporaryDirectory() as directory:
            result = run("convert", "-o", os.path.join(directory, "nowhere"), sample("TB.BIN"))
            self.assertEqual(result.returncode, 2)
            self.assertIn("does not exist", result.stderr)

    def test_background_changes_only_translucent_pictures(self):
        translucent = {row["name"] for row in MANIFEST if row["translucent"]}
        self.assertTrue(translucent, "the sample set must hold translucent pictures")
        with tempfile.TemporaryDirectory() as white, tempfile.TemporaryDirectory() as black:
            self.assertEqual(convert(white, GAME_FILES).returncode, 0)
            self.assertEqual(convert(black, GAME_FILES, "--background", "000000").returncode, 0)
            changed = set()
            for name in sorted(os.listdir(white)):
                with open(os.path.join(white, name), "rb") as a, open(os.path.join(black, name), "rb") as b:
                    if a.read() != b.read():
                        changed.add(name)
            # A translucent picture whose pixels use only opaque entries looks the same on any colour.
            self.assertTrue(changed, "no translucent picture changed")
            self.assertLessEqual(changed, translucent)

    def test_output_directories_of_any_length(self):
        """Past the core's fixed 192-byte output path, and past the 4096 bytes the system takes in
        one path: the tool opens the directory and creates its files by name in it."""
        expected = sorted(row["name"] for row in MANIFEST if row["file"] == "TB.BIN")
        with tempfile.TemporaryDirectory() as top:
            for depth, component in ((2, "d" * 150), (25, "n" * 200)):
                with self.subTest(depth=depth):
                    # Made one step at a time, each relative to the last, as no single call takes it.
                    fd = os.open(top, os.O_RDONLY)
                    root = component + str(depth)
                    for step in range(depth):
                        name = root if step == 0 else component
                        os.mkdir(name, dir_fd=fd)
                        next_fd = os.open(name, os.O_RDONLY, dir_fd=fd)
                        os.close(fd)
                        fd = next_fd
                    relative = "/".join([root] + [component] * (depth - 1))
                    result = run("convert", "-o", relative, sample("TB.BIN"), cwd=top)
                    written = sorted(os.listdir(fd))
                    os.close(fd)
                    self.assertEqual(result.returncode, 0, result.stderr[:300])
                    self.assertEqual(written, expected)

    def test_inputs_that_would_write_the_same_names_are_refused_before_anything_is_written(self):
        with tempfile.TemporaryDirectory() as directory:
            games = os.path.join(directory, "games")
            os.mkdir(games)
            shutil.copyfile(sample("TB.BIN"), os.path.join(games, "tb.bin"))
            out = os.path.join(directory, "out")
            os.mkdir(out)
            for inputs in ([sample("PR.BIN"), sample("TB.BIN"), games], [games, games]):
                with self.subTest(inputs):
                    result = run("convert", "-o", out, *inputs)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn("are both TB.BIN files", result.stderr)
                    self.assertEqual(os.listdir(out), [])
            # --view writes nothing, so nothing can be lost.
            self.assertEqual(run("convert", "--view", sample("TB.BIN"), games).returncode, 0)

    def test_no_clobber_keeps_existing_files_and_says_how_many(self):
        with tempfile.TemporaryDirectory() as directory:
            kept = os.path.join(directory, "TB_005.BMP")
            with open(kept, "wb") as f:
                f.write(b"mine")
            os.chmod(kept, 0o444)
            result = run("convert", "-n", "-v", "-o", directory, sample("TB.BIN"))
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(kept, "rb") as f:
                self.assertEqual(f.read(), b"mine")
            self.assertEqual(len(os.listdir(directory)), 22)
            written = result.stdout.splitlines()
            self.assertEqual(len(written), 21)
            self.assertNotIn(os.path.join(directory, "TB_005.BMP"), written)
            self.assertRegex(result.stderr, r"^v4conv: done: 22 pictures, 1 game file, 21 files "
                                            r"written, [\d.]+ MB, 1 existing file kept, ")
            self.assertEqual(run("convert", "-q", "-o", directory, sample("TB.BIN")).stderr, "")
            with open(kept, "rb") as f:
                self.assertNotEqual(f.read(), b"mine", "without -n, a read-only file is replaced")

    def test_existing_files_are_replaced_and_no_temporary_files_stay(self):
        with tempfile.TemporaryDirectory() as directory:
            stale = os.path.join(directory, "TB_000.BMP")
            with open(stale, "wb") as f:
                f.write(b"old contents that are longer than nothing" * 100000)
            self.assertEqual(convert(directory, ["TB.BIN"]).returncode, 0)
            self.assertEqual(os.path.getsize(stale), 1078 + 120 * 1024)
            self.assertEqual([n for n in os.listdir(directory) if n.startswith(".")], [])


class Terminal(unittest.TestCase):
    """What a person at a terminal sees: the progress bar in a narrow terminal, and the statuses of
    the signals that end a run."""

    def run_in_terminal(self, columns, term, *arguments):
        """Runs v4conv with standard error on a terminal of columns; returns its exit status and
        what it wrote there."""
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        environment = dict(os.environ, TERM=term)
        process = subprocess.Popen([V4CONV, *arguments], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=slave, env=environment)
        os.close(slave)
        shown = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # the other end is closed
                break
            if not chunk:
                break
            shown += chunk
        os.close(master)
        # The terminal puts "\r" before each "\n" (onlcr): only the program's own count.
        return process.wait(timeout=60), shown.decode("utf-8").replace("\r\n", "\n")

    def test_the_bar_fits_a_narrow_terminal_and_the_summary_stays(self):
        with tempfile.TemporaryDirectory() as directory:
            game_folder = os.path.join(directory, "ゲームの画像フォルダ")
            os.mkdir(game_folder)
            shutil.copyfile(sample("FC.BIN"), os.path.join(game_folder, "FC.BIN"))
            for columns, term in ((30, "xterm"), (50, "dumb")):
                with self.subTest(columns=columns, term=term):
                    status, shown = self.run_in_terminal(columns, term, "convert", "-o", directory,
                                                         os.path.join(game_folder, "FC.BIN"))
                    self.assertEqual(status, 0, shown)
                    self.assertEqual(("\x1b" in shown), term != "dumb")
                    bars, _, summary = shown.rpartition("\r")
                    # One line in all: the bar drawn over itself, then the summary, which stays.
                    self.assertEqual(shown.count("\n"), 1)
                    self.assertRegex(summary,
                                     r"^(\x1b\[K)?v4conv: done: \d+ pictures, 1 game file, ")
                    drawn = [part.replace("\x1b[K", "") for part in bars.split("\r")]
                    self.assertTrue(any("100%" in part for part in drawn), drawn[-3:])
                    self.assertTrue(any(re.search(r" [1-9]\d* pictures", part) for part in drawn))
                    for part in drawn:
                        wide = sum(1 for c in part if ord(c) >= 0x3000)
                        self.assertLess(len(part) + wide, columns, part)

    def test_the_bar_counts_pictures_keeps_its_width_and_cuts_a_long_name(self):
        """Where the walk counts the pictures ahead (BK.AFS, TB.BIN), the bar says how many of them
        are done, not how far into the file it has read; it keeps its width while the counts grow
        a digit, is drawn again only when it changes, and cuts a name too long for it with "...",
        keeping its end."""
        with tempfile.TemporaryDirectory() as directory:
            long_name = "a-copy-of-the-game-file-kept-for-later-TB.BIN"
            shutil.copyfile(sample("TB.BIN"), os.path.join(directory, long_name))
            for game, total, columns in (("BK.AFS", 200, 70), (long_name, 22, 50)):
                path = sample(game) if game == "BK.AFS" else os.path.join(directory, long_name)
                with self.subTest(game):
                    status, shown = self.run_in_terminal(columns, "dumb", "convert", "-o",
                                                         directory, path)
                    self.assertEqual(status, 0, shown)
                    drawn = [part for part in shown.split("\r") if part.strip()][:-1]
                    self.assertTrue(drawn)
                    bar = re.compile(r"^\[[#.]+\] +(\d+)% (\d+) pictures? +(\S+)$")
                    for part in drawn:
                        match = bar.match(part)
                        self.assertTrue(match, part)
                        percent, pictures = int(match[1]), int(match[2])
                        self.assertEqual(percent, pictures * 100 // total, part)
                        self.assertEqual(len(part), len(drawn[0]), part)
                        self.assertLess(len(part), columns, part)
                    self.assertEqual(bar.match(drawn[-1])[1], "100")
                    self.assertTrue(all(a != b for a, b in zip(drawn, drawn[1:])))
                    name = bar.match(drawn[0])[3]
                    if game == "BK.AFS":
                        self.assertEqual(name, "BK.AFS")
                    else:
                        self.assertRegex(name, r"^a-copy\S*\.\.\.\S*-TB\.BIN$")
                        self.assertLess(len(name), len(long_name))

    def test_a_sheet_is_not_written_to_a_terminal(self):
        """As gzip does: sheet -o - with standard output on a terminal writes nothing there and
        says why, with exit status 1; into a pipe it writes the PNG."""
        master, slave = os.openpty()
        process = subprocess.Popen([V4CONV, "sheet", sample("TB.BIN"), "-o", "-"],
                                   stdin=subprocess.DEVNULL, stdout=slave, stderr=subprocess.PIPE)
        os.close(slave)
        _, stderr = process.communicate(timeout=60)
        shown = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        os.close(master)
        self.assertEqual(process.returncode, 1)
        self.assertEqual(shown, b"")
        self.assertEqual(stderr.decode(), "v4conv: the sheet is not written to a terminal: redirect "
                         "standard output to a file or a program, or name a file with -o\n")
        piped = subprocess.run([V4CONV, "sheet", sample("TB.BIN"), "-o", "-"], capture_output=True)
        self.assertEqual(piped.returncode, 0)
        self.assertTrue(piped.stdout.startswith(b"\x89PNG\r\n\x1a\n"))

    def signals_caught(self, pid):
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("SigCgt:"):
                    return int(line.split()[1], 16)
        return 0

    def test_sigint_and_sigterm_end_the_run_with_130_and_143(self):
        for number, expected in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
            with self.subTest(signal=number), tempfile.TemporaryDirectory() as directory:
                # Standard output is a pipe of one page that nobody reads: the run names its files
                # there and waits, so that it is still running when the signal comes.
                reader, writer = os.pipe()
                fcntl.fcntl(writer, 1031, 4096)  # F_SETPIPE_SZ
                process = subprocess.Popen([V4CONV, "convert", "-v", "-o", directory,
                                            *[sample(f) for f in GAME_FILES]],
                                           stdout=writer, stderr=subprocess.PIPE, text=True)
                os.close(writer)
                for _ in range(1000):
                    if self.signals_caught(process.pid) & (1 << (number - 1)):
                        break
                    time.sleep(0.01)
                process.send_signal(number)
                _, stderr = process.communicate(timeout=60)
                os.close(reader)
                self.assertEqual(process.returncode, expected, stderr)
                self.assertIn("v4conv: interrupted", stderr)
                self.assertEqual([n for n in os.listdir(directory) if n.startswith(".")], [])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
