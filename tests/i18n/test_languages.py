#!/usr/bin/python3
"""v4conv in English and in Japanese: a table of runs, each under LC_ALL=C and LANG=ja_JP.UTF-8.

Every line that v4conv prints in English must be a message of the catalog (po/ja.po) or names
alone, and what it prints in Japanese must be that English translated by the catalog, word for
word, with the same names, numbers and exit status. The language must follow LANGUAGE, LC_ALL,
LC_MESSAGES and LANG as gettext has it, with the English exactly as under C wherever the user's
language is not Japanese; the help of the tool and of each command keeps within 80 columns, a
character of East Asian width counting two; list's table keeps its columns in line; and the
progress bar speaks Japanese at a terminal.

Environment: V4CONV (the tool), V4_SAMPLES (the sample set), V4_PO (po/ja.po), V4_COMMAND_LINES
(tests/e2e/command-lines.txt).
"""

import fcntl
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import unicodedata
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(__file__))
import catalog  # noqa: E402

V4CONV = os.environ["V4CONV"]
SAMPLES = os.environ["V4_SAMPLES"]
JAPANESE = "ja_JP.UTF-8"
# The environment of every run, without the variables of the language: each run sets its own.
LANGUAGE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG")
BASE_ENVIRONMENT = {k: v for k, v in os.environ.items() if k not in LANGUAGE_VARIABLES}
ENGLISH = {"LC_ALL": "C"}
IN_JAPANESE = {"LANG": JAPANESE}


def columns(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def sample(name):
    return os.path.join(SAMPLES, name)


def japanese_locale_exists():
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    return any(name.lower().replace("-", "") == "ja_jp.utf8" for name in listed)


def run(environment, arguments, cwd=None):
    result = subprocess.run([V4CONV, *arguments], capture_output=True, text=True, cwd=cwd,
                            env=dict(BASE_ENVIRONMENT, **environment))
    return result.returncode, result.stdout, result.stderr


def without_times(text):
    """The summary's seconds differ from one run to the next."""
    return re.sub(r"\b\d+\.\d\d\b", "T", text)


class Languages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not japanese_locale_exists():
            raise RuntimeError("the ja_JP.UTF-8 locale is missing: scripts/install-deps.sh test "
                               "generates it")
        cls.catalog = catalog.Catalog(os.environ["V4_PO"], JAPANESE)
        cls.scratch = tempfile.mkdtemp()
        cls.fixtures = cls.make_fixtures(cls.scratch)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    @staticmethod
    def make_fixtures(root):
        """Inputs for the messages that the sample set alone does not call for."""
        f = {}
        f["GAMES"] = SAMPLES
        for name in ("PR", "TB", "BU"):
            f[name] = sample(name + ".BIN")
        f["MISSING"] = os.path.join(SAMPLES, "NONE.BIN")
        # PR.BIN with the chunk offsets of its first picture broken, and a folder of no game file.
        with open(sample("PR.BIN"), "rb") as game:
            damaged = bytearray(game.read())
        damaged[0:8] = b"\xff" * 8
        f["DAMAGED"] = os.path.join(root, "PR.BIN")
        with open(f["DAMAGED"], "wb") as game:
            game.write(damaged)
        f["NOTES"] = os.path.join(root, "notes.txt")
        with open(f["NOTES"], "w") as notes:
            notes.write("no game file")
        f["EMPTY"] = os.path.join(root, "empty")
        os.mkdir(f["EMPTY"])
        # A game file named as a sheet is, which sheet must not write over.
        f["SHEETGAME"] = os.path.join(root, "TB.png")
        shutil.copyfile(sample("TB.BIN"), f["SHEETGAME"])
        # Edits of PR.BIN: one picture retouched in its own colours (rebuilt), one with a colour
        # that its palette lacks, one of another size, one in both forms, one unreadable, and a
        # name of no picture.
        edits = os.path.join(root, "edits")
        os.mkdir(edits)
        subprocess.run([V4CONV, "convert", "-q", "-f", "png", "-o", edits, sample("PR.BIN")],
                       check=True, env=dict(BASE_ENVIRONMENT, **ENGLISH))
        kept = {"PR_003.png", "PR_006.png", "PR_008.png"}
        for name in os.listdir(edits):
            if name not in kept:
                os.remove(os.path.join(edits, name))
        with Image.open(os.path.join(edits, "PR_003.png")) as im:
            im.load()
            pixels = im.load()
            for x in range(40):
                pixels[x, 10] = (pixels[x, 10] + 1) % 256
            im.save(os.path.join(edits, "PR_003.png"))
        with Image.open(os.path.join(edits, "PR_006.png")) as im:
            rgba = im.convert("RGBA")
        rgba.putpixel((2, 1), (1, 2, 3, 255))
        rgba.putpixel((5, 7), (1, 2, 4, 255))
        rgba.save(os.path.join(edits, "PR_006.png"))
        Image.new("RGB", (3, 2)).save(os.path.join(edits, "PR_008.png"))
        shutil.copyfile(os.path.join(edits, "PR_008.png"), os.path.join(edits, "PR_007.BMP"))
        shutil.copyfile(os.path.join(edits, "PR_008.png"), os.path.join(edits, "pr_007.png"))
        with open(os.path.join(edits, "PR_005.png"), "wb") as unreadable:
            unreadable.write(b"not a picture")
        with open(os.path.join(edits, "PR_0ZZ.png"), "wb") as unused:
            unused.write(b"")
        f["EDITS"] = edits
        # One retouched picture alone, which packs, and the folder of PR.BIN to pack as a folder.
        good = os.path.join(root, "good")
        os.mkdir(good)
        shutil.copyfile(os.path.join(edits, "PR_003.png"), os.path.join(good, "PR_003.png"))
        f["GOOD"] = good
        # A sprite of FC.BIN painted past its tiles (a retouch of the sample set), which only
        # --retile puts back.
        f["FC"] = sample("FC.BIN")
        retouches = os.path.join(SAMPLES, "retouches")
        first = sorted(n for n in os.listdir(retouches) if n.startswith("FC_"))[0]
        f["RETOUCH"] = os.path.join(root, "retouch")
        os.mkdir(f["RETOUCH"])
        shutil.copyfile(os.path.join(retouches, first), os.path.join(f["RETOUCH"], first))
        f["GAMEDIR"] = os.path.join(root, "gamedir")
        os.mkdir(f["GAMEDIR"])
        shutil.copyfile(sample("PR.BIN"), os.path.join(f["GAMEDIR"], "PR.BIN"))
        shutil.copyfile(sample("TB.BIN"), os.path.join(f["GAMEDIR"], "TB.BIN"))
        # A folder's edits of which one is refused (PR_008, of another size) and one would be
        # rebuilt (TB_002): nothing is written; and a sprite retouched under no tile.
        mixed = os.path.join(root, "mixed")
        os.mkdir(mixed)
        shutil.copyfile(os.path.join(edits, "PR_008.png"), os.path.join(mixed, "PR_008.png"))
        subprocess.run([V4CONV, "convert", "-q", "-f", "png", "-o", mixed, sample("TB.BIN"),
                        sample("BU.BIN")], check=True, env=dict(BASE_ENVIRONMENT, **ENGLISH))
        for name in os.listdir(mixed):
            if name not in ("PR_008.png", "TB_002.png", "BU_000.png"):
                os.remove(os.path.join(mixed, name))
        for name, xy, index in (("TB_002.png", (3, 3), 9), ("BU_000.png", (0, 0), 9)):
            with Image.open(os.path.join(mixed, name)) as im:
                im.load()
                im.putpixel(xy, index)
                im.save(os.path.join(mixed, name), **(
                    {"transparency": im.info["transparency"]} if "transparency" in im.info else {}))
        f["MIXED"] = mixed
        return f

    def cases(self):
        """(exit status, arguments): the table of command lines of every system, and the messages
        it does not reach."""
        table = []
        with open(os.environ["V4_COMMAND_LINES"], encoding="utf-8") as lines:
            for line in lines:
                line = line.rstrip("\n")
                if line and not line.startswith("#"):
                    status, _, words = line.partition("\t")
                    table.append((int(status), words.split()))
        table += [
            (2, ["convert", "-o", "@OUT", "@DAMAGED"]),
            (2, ["list", "@DAMAGED"]),
            (2, ["list", "--json", "@DAMAGED"]),
            (2, ["convert", "--view", "@NOTES", "@TB"]),
            (2, ["list", "@EMPTY"]),
            (2, ["convert", "-o", "@NOTES", "@TB"]),
            (2, ["sheet", "@GAMEDIR", "-o", "@OUT/x.png"]),
            (2, ["sheet", "@SHEETGAME", "-o", "@SHEETGAME"]),
            (2, ["pack", "@PR", "--from", "@EDITS", "-o", "@OUT/PR.BIN", "-v"]),
            (2, ["pack", "@PR", "--from", "@EDITS", "--dry-run", "--nearest"]),
            (2, ["pack", "@PR", "--from", "@NOTES", "-o", "@OUT/PR.BIN"]),
            (1, ["pack", "@PR", "--from", "@GOOD", "-o", "@PR"]),
            (1, ["pack", "@GAMEDIR", "--from", "@GOOD", "-o", "@GAMEDIR"]),
            (2, ["pack", "@PR", "--from", "@GOOD", "-o", "@OUT"]),
            (2, ["pack", "@PR", "--from", "@GOOD", "-o", "@OUT/none/PR.BIN"]),
            (2, ["pack", "@GAMEDIR", "--from", "@MIXED", "-o", "@OUT", "--show", "@OUT"]),
            (2, ["pack", "@GAMEDIR", "--from", "@MIXED", "--dry-run"]),
            (2, ["pack", "@BU", "--from", "@MIXED", "--dry-run"]),
            (0, ["pack", "@GAMEDIR", "--from", "@GOOD", "--dry-run"]),
            (0, ["mask", "--all", "-o", "@OUT", "@PR"]),
            (0, ["pack", "@PR", "--from", "@GOOD", "-o", "@OUT/PR.BIN"]),
            (0, ["pack", "@PR", "--from", "@GOOD", "--dry-run"]),
            (2, ["pack", "@FC", "--from", "@RETOUCH", "--dry-run"]),
            (0, ["pack", "@FC", "--from", "@RETOUCH", "--dry-run", "--retile"]),
            (0, ["pack", "@GAMEDIR", "--from", "@GOOD", "-o", "@OUT"]),
            (2, ["pack", "@GAMEDIR", "--from", "@GOOD", "-o", "@NOTES"]),
            (3, ["pack", "@GAMEDIR", "--from", "@EMPTY", "-o", "@OUT"]),
        ]
        return table

    def arguments(self, words, out):
        names = dict(self.fixtures, OUT=out)
        return [re.sub(r"@([A-Z]+)", lambda m: names[m.group(1)], w) for w in words]

    def run_in_both(self, words, out):
        """The English and the Japanese run of words, each into an empty out."""
        results = []
        for environment in (ENGLISH, IN_JAPANESE):
            shutil.rmtree(out, ignore_errors=True)
            os.mkdir(out)
            results.append(run(environment, self.arguments(words, out)))
        return results

    def test_every_message_is_the_catalogs_in_both_languages(self):
        out = os.path.join(self.scratch, "out")
        for status, words in self.cases():
            with self.subTest(" ".join(words)):
                english, japanese = self.run_in_both(words, out)
                self.assertEqual(english[0], status, english[2])
                self.assertEqual(japanese[0], status, japanese[2])
                for name, index in (("standard output", 1), ("standard error", 2)):
                    expected = self.catalog.translate_output(without_times(english[index]))
                    self.assertEqual(catalog.table_cells(without_times(japanese[index])),
                                     expected, name)
                # What the Japanese run says is Japanese wherever the English said words.
                if re.search(r"[A-Za-z]{3,} [a-z]{2,}", english[2]):
                    self.assertRegex(japanese[2], r"[\u3040-\u30ff\u4e00-\u9fff]")

    def test_the_language_follows_language_lc_all_lc_messages_and_lang(self):
        cases = [
            ({"LANG": JAPANESE}, True),
            ({"LANG": "C", "LC_ALL": JAPANESE}, True),
            ({"LANG": "C", "LC_MESSAGES": JAPANESE, "LC_CTYPE": JAPANESE}, True),
            ({"LANG": JAPANESE, "LANGUAGE": "ja"}, True),
            ({"LANG": JAPANESE, "LC_ALL": "C"}, False),
            ({"LANG": JAPANESE, "LC_MESSAGES": "C"}, False),
            ({"LANG": JAPANESE, "LANGUAGE": "en"}, False),
            # gettext reads LANGUAGE in any locale but C itself.
            ({"LANG": "C", "LANGUAGE": "ja"}, False),
            ({"LC_ALL": "C.UTF-8", "LANGUAGE": "ja"}, True),
            ({"LANG": "C.UTF-8"}, False),
            ({}, False),
        ]
        out = os.path.join(self.scratch, "language")
        os.makedirs(out, exist_ok=True)
        for words in (["convert", "--colour", "x"], ["help", "sheet"],
                      ["convert", "-q", "-o", out, "@MISSING", "@TB"]):
            arguments = self.arguments(words, out)
            english = run(ENGLISH, arguments)
            japanese = run(IN_JAPANESE, arguments)
            self.assertNotEqual(english, japanese)
            for environment, in_japanese in cases:
                with self.subTest(environment=environment, words=words):
                    self.assertEqual(run(environment, arguments),
                                     japanese if in_japanese else english)

    def test_every_help_fits_eighty_columns_in_japanese(self):
        for topic in ([], ["convert"], ["list"], ["pack"], ["sheet"], ["mask"]):
            with self.subTest(topic=topic):
                status, text, _ = run(IN_JAPANESE, ["help", *topic])
                self.assertEqual(status, 0)
                self.assertRegex(text, r"[\u3040-\u30ff]")
                for line in text.splitlines():
                    self.assertLessEqual(columns(line), 80, line)

    def test_the_table_keeps_its_columns_in_japanese(self):
        status, text, _ = run(IN_JAPANESE, ["list", sample("PR.BIN"), sample("TB.BIN")])
        self.assertEqual(status, 0)
        tables = [t.splitlines()[1:] for t in text.split("\n\n")]
        for lines in tables:
            heading, rows = lines[0], lines[1:]
            self.assertEqual(heading.split("  ")[0], "名前")
            # Where each heading ends, in columns of the terminal: every cell of a number column
            # ends there too, and every cell of the others begins where its heading begins.
            cells = [list(re.finditer(r"\S+(?: \S+)*", line)) for line in [heading] + rows]
            for row in cells[1:]:
                self.assertEqual(len(row), len(cells[0]))
                for heading_cell, cell, in zip(cells[0], row):
                    line_of = lambda m: m.string  # noqa: E731
                    start = columns(line_of(heading_cell)[:heading_cell.start()])
                    end = columns(line_of(heading_cell)[:heading_cell.end()])
                    cell_start = columns(line_of(cell)[:cell.start()])
                    cell_end = columns(line_of(cell)[:cell.end()])
                    if cell.group(0).isdigit():
                        self.assertEqual(cell_end, end, line_of(cell))
                    else:
                        self.assertEqual(cell_start, start, line_of(cell))

    def test_the_progress_bar_speaks_japanese_at_a_terminal(self):
        out = os.path.join(self.scratch, "terminal")
        os.makedirs(out, exist_ok=True)
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 60, 0, 0))
        process = subprocess.Popen([V4CONV, "convert", "-o", out, sample("FC.BIN")],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=slave, env=dict(BASE_ENVIRONMENT, TERM="dumb",
                                                          **IN_JAPANESE))
        os.close(slave)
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
        self.assertEqual(process.wait(timeout=60), 0)
        drawn = [part.strip() for part in shown.decode("utf-8").split("\r") if part.strip()]
        summary = drawn.pop()
        self.assertRegex(summary, r"^v4conv: 完了しました: 画像 \d+ 枚、")
        self.assertTrue(drawn)
        for part in drawn:
            self.assertRegex(part, r"^(\[[#.]+\] )?\s*\d+% 画像 \d+ 枚 FC\.BIN$")
            self.assertLess(columns(part), 60, part)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
