#!/usr/bin/python3
"""Hostile-input tests of the command-line converter.

Damaged files of every kind, every offset, count and size field of each format set to 0, to its
limit, just past it and to all ones, random damage, and outputs that cannot be written. Whatever the
bytes, v4conv must exit 0 or 2 (2 as soon as anything was skipped or not written), tell each skipped
picture on a line of its own with the file, the index and the reason, write every sound picture
byte for byte as from the sound file, and leave neither a partial nor a temporary file behind.

Then the attacks on what is written: outputs that are inputs (names in another case, on a FAT
folder where one can be mounted), devices, FIFOs, folders and read-only files as outputs, runs
killed at random moments, a game file cut short while it is packed, full disks, and damaged files
through sheet under a memory limit: nothing an input holds is lost, nothing is left behind.

Usage: test_hostile.py PATH/TO/v4conv [unittest arguments, e.g. a test class]
"""

import os
import random
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gamefiles  # noqa: E402

V4CONV = None  # set from the command line
TIMEOUT = 300  # seconds for one run of v4conv: anything longer is a hang

SKIPPED_LINE = re.compile(
    r"^v4conv: (?P<path>.+): picture (?P<index>\d+) \((?P<name>[A-Z]{2}_(?:[0-9A-F]{3}|\?\?\?))\) "
    r"skipped: (?P<reason>\S.*)$")
NOT_WRITTEN_LINE = re.compile(
    r"^v4conv: cannot write '(?P<path>.+\.BMP)': (?P<reason>\S.*?)(?P<stopped>; stopped, .*)?$")
SUMMARY_LINE = re.compile(r"^v4conv: (?:done|checked|finished with errors): \d+ pictures?, ")
UNKNOWN_LINE = re.compile(r"^v4conv: (?P<path>.+): not a known game file: .+$")
OUTPUT_NAME = re.compile(r"^[A-Z]{2}_[0-9A-F]{3}\.BMP$")
SANITIZER_REPORT = re.compile(r"runtime error:|Sanitizer|LeakSanitizer")


def u16(value):
    return struct.pack("<H", value)


def u24(value):
    return struct.pack("<I", value)[:3]


def u32(value):
    return struct.pack("<I", value)


def names(prefix, indexes):
    return {"%s_%03X.BMP" % (prefix, k) for k in indexes}


def game_bytes(game, offset, count):
    """The sound file's bytes at offset."""
    out = bytearray(count)
    for start, data in game.pieces:
        for k in range(count):
            if start <= offset + k < start + len(data):
                out[k] = data[offset + k - start]
    return bytes(out)


class Outcome:
    """What one run of v4conv did: its status, the files it left, the pictures it reported."""

    def __init__(self, status, written, skipped, skip_lines, not_written, unknown, stderr, stopped):
        self.status = status
        self.stopped = stopped          # a failure of the output directory stopped the run
        self.skip_lines = skip_lines    # how many pictures were told as skipped
        self.written = written          # output name -> bytes
        self.skipped = skipped          # output name -> reason (all ??? names are one)
        self.not_written = not_written  # output name -> reason
        self.unknown = unknown          # lines saying the input is not a known game file
        self.stderr = stderr


def run_v4conv(arguments, **options):
    # Bytes that are not UTF-8 survive the decoding, to fail the line patterns below.
    return subprocess.run([V4CONV] + arguments, capture_output=True, text=True,
                          errors="surrogateescape", timeout=TIMEOUT, **options)


def bmp_is_complete(data):
    """A whole BMP file as v4conv writes them: the size its header gives, for the rows it gives."""
    if len(data) < 54 or data[:2] != b"BM":
        return False
    size, offset = struct.unpack_from("<I", data, 2)[0], struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits, colours = struct.unpack_from("<H", data, 28)[0], struct.unpack_from("<I", data, 46)[0]
    row = {8: width, 4: width // 2, 24: 3 * width}.get(bits)
    if row is None or offset != 54 + 4 * colours or width < 0 or height < 0:
        return False
    return len(data) == size == offset + (row + (-row % 4)) * height


class HostileTestCase(unittest.TestCase):
    """Runs v4conv on damaged copies of one sound game file and checks every outcome."""

    KIND = None  # the game file's name, e.g. "BK.AFS"

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="v4hostile-")
        if cls.KIND:
            cls.game = gamefiles.BUILDERS[cls.KIND]()
            cls.sound = cls.convert_game(cls.game)
            assert cls.sound.status == 0 and not cls.sound.stderr, cls.sound.stderr
            assert set(cls.sound.written) == set(cls.game.pictures), sorted(cls.sound.written)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    @classmethod
    def convert_game(cls, game, patches=(), cut=None):
        directory = tempfile.mkdtemp(dir=cls.work)
        try:
            path = os.path.join(directory, game.name)
            game.write(path, patches, cut)
            out = os.path.join(directory, "out")
            os.mkdir(out)
            return cls.outcome(run_v4conv(["convert", "-q", "-o", out, path]), out, [path])
        finally:
            shutil.rmtree(directory, ignore_errors=True)

    @staticmethod
    def outcome(result, out, inputs):
        """Reads what a run left and checks what holds for every run, whatever the input."""
        problems = []
        if SANITIZER_REPORT.search(result.stderr):
            problems.append("sanitizer report")
        skipped, not_written, unknown = {}, {}, []
        skipped_indexes = set()
        stopped, summaries = False, 0
        for line in result.stderr.splitlines():
            match = SKIPPED_LINE.match(line)
            if match and match["path"] in inputs:
                # Entries of BK.AFS past its table may have indexes with no three-digit name.
                index = int(match["index"])
                if match["name"][3:] != ("%03X" % index if index <= 0xFFF else "???"):
                    problems.append("name does not match index: " + line)
                if index in skipped_indexes:
                    problems.append("picture skipped twice: " + line)
                skipped_indexes.add(index)
                skipped[match["name"] + ".BMP"] = match["reason"]
                continue
            match = NOT_WRITTEN_LINE.match(line)
            if match and os.path.dirname(match["path"]) == out.rstrip("/"):
                if stopped:
                    problems.append("told after the run stopped: " + line)
                not_written[os.path.basename(match["path"])] = match["reason"]
                stopped = stopped or bool(match["stopped"])
                continue
            if SUMMARY_LINE.match(line) and not summaries:
                summaries += 1
                continue
            match = UNKNOWN_LINE.match(line)
            if match and match["path"] in inputs:
                unknown.append(line)
                continue
            problems.append("unexpected line: " + line)
        written = {}
        for name in sorted(os.listdir(out)):
            with open(os.path.join(out, name), "rb") as output:
                written[name] = output.read()
            if not OUTPUT_NAME.match(name):
                problems.append("left behind: " + name)
            elif not bmp_is_complete(written[name]):
                problems.append("incomplete file: " + name)
        for name in set(skipped) | set(not_written):
            if name in written:
                problems.append("reported as not written, but there: " + name)
        told = bool(skipped or not_written or unknown)
        if result.returncode != (2 if told else 0):
            problems.append("exit status %d with %d lines" % (result.returncode, len(skipped) +
                                                             len(not_written) + len(unknown)))
        if problems:
            raise AssertionError("\n".join(problems[:20]) + "\n--- stderr:\n" +
                                 result.stderr[-3000:])
        return Outcome(result.returncode, written, skipped, len(skipped_indexes), not_written,
                       unknown, result.stderr, stopped)

    def check_damage(self, patches, touched=(), skipped=None, must_skip=(), written=None,
                     skip_lines=None):
        """Converts the game file with patches applied. Every picture outside touched must come out
        exactly as from the sound file. skipped, when given, is the exact set of pictures that must
        be skipped; must_skip a set that must be among them; written the exact set of files."""
        outcome = self.convert_game(self.game, patches)
        for name, data in self.sound.written.items():
            if name not in touched:
                self.assertIn(name, outcome.written, "a sound picture was not written")
                self.assertEqual(outcome.written[name], data,
                                 name + " differs from the sound file's")
        if skipped is not None:
            self.assertEqual(set(outcome.skipped), set(skipped))
        self.assertLessEqual(set(must_skip), set(outcome.skipped))
        if written is not None:
            self.assertEqual(set(outcome.written), set(written))
        if skip_lines is not None:
            self.assertEqual(outcome.skip_lines, skip_lines)
        return outcome

    def run_cases(self, cases):
        for case in cases:
            description, patches = case[0], case[1]
            with self.subTest(description):
                self.check_damage(patches, **case[2])


class BkAfsFields(HostileTestCase):
    KIND = "BK.AFS"

    def test_every_field_at_zero_its_limit_past_it_and_all_ones(self):
        game = self.game
        all_pictures = set(game.pictures)
        one = {"BK_001.BMP"}
        offset, size = game.entries[1]
        directory = offset + 2048
        chunk = directory + 4 + 4 * 64  # the one chunk that package 1 lists 64 times
        decoded = struct.unpack("<I", game_bytes(game, chunk, 4))[0]
        self.run_cases([
            ("signature and bytes 6-7 are not read", [(0, b"\xff" * 4), (6, b"\xff\xff")],
             dict(skipped=set())),
            ("entryCount 0", [(4, u16(0))], dict(touched=all_pictures, written=set())),
            ("entryCount 511, the table's limit: entries 4-510 are empty", [(4, u16(511))],
             dict(skipped=names("BK", range(4, 511)))),
            ("entryCount 512: one past the table", [(4, u16(512))],
             dict(skipped=names("BK", range(4, 512)))),
            ("entryCount all ones: entries from 4096 on have no three-digit name",
             [(4, u16(0xFFFF))], dict(skipped=names("BK", range(4, 0x1000)) | {"BK_???.BMP"},
                                      skip_lines=0xFFFF - 4)),
            ("entryOffset 0", [(16, u32(0))], dict(touched=one, skipped=set())),
            ("entryOffset at the last place the entry fits", [(16, u32(game.size - size))],
             dict(touched=one)),
            ("entryOffset one past it", [(16, u32(game.size - size + 1))],
             dict(touched=one, skipped=one)),
            ("entryOffset all ones", [(16, u32(0xFFFFFFFF))], dict(touched=one, skipped=one)),
            ("entrySize 0", [(20, u32(0))], dict(touched=one, skipped=one)),
            ("entrySize one short of a colour table and directory", [(20, u32(2051))],
             dict(touched=one, skipped=one)),
            ("entrySize one short of the package", [(20, u32(size - 1))],
             dict(touched=one, skipped=one)),
            ("entrySize at the read buffer's limit reads more, decodes the same",
             [(20, u32(0x8D800))], dict(skipped=set())),
            ("entrySize one past the read buffer", [(20, u32(0x8D801))],
             dict(touched=one, skipped=one)),
            ("entrySize all ones", [(20, u32(0xFFFFFFFF))], dict(touched=one, skipped=one)),
            ("chunkCount 0", [(directory, u16(0))], dict(touched=one, skipped=set())),
            ("chunkCount at the package's limit", [(directory, u16((size - 2052) // 4))],
             dict(touched=one)),
            ("chunkCount one past it", [(directory, u16((size - 2052) // 4 + 1))],
             dict(touched=one, skipped=one)),
            ("chunkCount all ones", [(directory, u16(0xFFFF))], dict(touched=one, skipped=one)),
            ("chunkOffset 0", [(directory + 4, u24(0))], dict(touched=one)),
            ("chunkOffset at the last byte", [(directory + 4, u24(size - 2048 - 1))],
             dict(touched=one, skipped=one)),
            ("chunkOffset one past the package", [(directory + 4, u24(size - 2048))],
             dict(touched=one, skipped=one)),
            ("chunkOffset all ones", [(directory + 4, u24(0xFFFFFF))],
             dict(touched=one, skipped=one)),
            ("decodedSize 0", [(chunk, u32(0))], dict(touched=one, skipped=set())),
            ("decodedSize one more than the stream holds", [(chunk, u32(decoded + 1))],
             dict(touched=one, skipped=one)),
            ("decodedSize at its limit, 0x7FFFFFFF", [(chunk, u32(0x7FFFFFFF))],
             dict(touched=one, skipped=one)),
            ("decodedSize with bit 31: an empty chunk", [(chunk, u32(0x80000000))],
             dict(touched=one, skipped=set())),
            ("decodedSize all ones: an empty chunk", [(chunk, u32(0xFFFFFFFF))],
             dict(touched=one, skipped=set())),
        ])


class SpriteFields(HostileTestCase):
    KIND = "BU.BIN"

    def test_every_field_at_zero_its_limit_past_it_and_all_ones(self):
        records = self.game.records
        record = records[1]
        start = record["start"]
        assembled, plain = record["names"]
        both = {assembled, plain}
        from_here = set().union(*(set(r["names"]) for r in records[1:]))
        before = set(records[0]["names"])
        layout = start + 1024
        directory = start + 2048
        self.run_cases([
            ("chunkCount 0", [(directory, u16(0))], dict(touched=from_here)),
            ("chunkCount 510, the record head's limit", [(directory, u16(510))],
             dict(touched=from_here)),
            ("chunkCount 511", [(directory, u16(511))], dict(touched=from_here, must_skip=both)),
            ("chunkCount all ones", [(directory, u16(0xFFFF))],
             dict(touched=from_here, must_skip=both)),
            ("end entry 0", [(directory + 8, u24(0))], dict(touched=from_here)),
            # The length is the multiple of 2048 that E + 4097 rounds down to.
            ("end entry at the read buffer's limit", [(directory + 8, u24(0x8D800 - 2050))],
             dict(touched=from_here)),
            ("end entry one past it", [(directory + 8, u24(0x8D800 - 2049))],
             dict(touched=from_here, must_skip=both)),
            ("end entry all ones ends the walk", [(directory + 8, u24(0xFFFFFF))],
             dict(touched=from_here, skipped=both, written=before)),
            ("tileCount 0", [(layout + 6, u16(0))], dict(touched={assembled}, skipped=set())),
            ("tileCount 244, the layout's limit", [(layout + 6, u16(244))],
             dict(touched={assembled})),
            ("tileCount 245", [(layout + 6, u16(245))],
             dict(touched={assembled}, skipped={assembled})),
            ("tileCount all ones", [(layout + 6, u16(0xFFFF))],
             dict(touched={assembled}, skipped={assembled})),
            ("tileWidth 0", [(layout + 8, u16(0))], dict(touched={assembled}, skipped=set())),
            ("tileWidth all ones", [(layout + 8, u16(0xFFFF))],
             dict(touched={assembled}, skipped={assembled})),
            ("tileHeight 0", [(layout + 10, u16(0))], dict(touched={assembled}, skipped=set())),
            ("tileHeight all ones", [(layout + 10, u16(0xFFFF))],
             dict(touched={assembled}, skipped={assembled})),
            ("sheetStride 0", [(layout + 28, u16(0))], dict(touched=both)),
            ("sheetStride all ones", [(layout + 28, u16(0xFFFF))],
             dict(touched=both, skipped=both)),
            ("plainStrips 0: one picture fewer", [(layout + 35, b"\0")], dict(touched=from_here)),
            ("plainStrips all ones: the tiles lie past the sheet", [(layout + 35, b"\xff")],
             dict(touched=both, skipped={assembled})),
            ("tile 0 at the last place it fits", [(layout + 48, u16(416 << 4) + u16(288 << 3))],
             dict(touched={assembled}, skipped=set())),
            ("tile 0 one row past it", [(layout + 48, u16(416 << 4) + u16(289 << 3))],
             dict(touched={assembled}, skipped={assembled})),
            ("tile 0 yFixed all ones", [(layout + 50, u16(0xFFFF))],
             dict(touched={assembled}, skipped={assembled})),
            ("tile 0 xFixed all ones runs on into later rows", [(layout + 48, u16(0xFFFF))],
             dict(touched={assembled}, skipped=set())),
        ])


class PrBinFields(HostileTestCase):
    KIND = "PR.BIN"

    def test_every_field_at_zero_its_limit_past_it_and_all_ones(self):
        block = gamefiles.pr_block(4)
        last = gamefiles.pr_block(8)
        four, eight = {"PR_004.BMP"}, {"PR_008.BMP"}
        rest = 0x8D800 - block  # the bytes a slot 4 chunk offset may reach
        eight_limit = (0x8D800 - last - 4) // 4
        chunk = block + 4 + 4 * 2
        decoded = struct.unpack("<I", game_bytes(self.game, chunk, 4))[0]
        many = struct.pack("<HH", 200, 0) + u32(4 + 800) * 200 + gamefiles.encode_lzss(bytes(4096))
        self.run_cases([
            ("chunkCount 0: a picture of height 0", [(block, u16(0))],
             dict(touched=four, skipped=set())),
            ("chunkCount all ones", [(block, u16(0xFFFF))], dict(touched=four)),
            ("slot 8 chunkCount at the file's limit", [(last, u16(eight_limit))],
             dict(touched=eight)),
            ("slot 8 chunkCount one past it", [(last, u16(eight_limit + 1))],
             dict(touched=eight, skipped=eight)),
            ("slot 8 chunkCount all ones", [(last, u16(0xFFFF))],
             dict(touched=eight, skipped=eight)),
            ("chunkOffset 0", [(block + 4, u24(0))], dict(touched=four)),
            ("chunkOffset at the file's last byte", [(block + 4, u24(rest - 1))],
             dict(touched=four, skipped=four)),
            ("chunkOffset one past the file", [(block + 4, u24(rest))],
             dict(touched=four, skipped=four)),
            ("chunkOffset all ones", [(block + 4, u24(0xFFFFFF))],
             dict(touched=four, skipped=four)),
            ("decodedSize 0", [(chunk, u32(0))], dict(touched=four, skipped=set())),
            ("decodedSize one more than the stream holds", [(chunk, u32(decoded + 1))],
             dict(touched=four)),
            ("decodedSize 0x7FFFFFFF", [(chunk, u32(0x7FFFFFFF))],
             dict(touched=four, skipped=four)),
            ("decodedSize with bit 31", [(chunk, u32(0x80000000))],
             dict(touched=four, skipped=set())),
            ("decodedSize all ones", [(chunk, u32(0xFFFFFFFF))], dict(touched=four, skipped=set())),
            ("200 chunks of 4096 bytes do not fit the pixel buffer", [(block, many)],
             dict(touched=four, skipped=four)),
            ("the unread colour tables", [(gamefiles.pr_block(11), b"\xff" * 2048)],
             dict(skipped=set())),
        ])


class DamagedFiles(HostileTestCase):
    """Whole files cut short, padded, zero-filled, or their data cut off before the end."""

    def test_a_byte_short_or_over_is_no_game_file(self):
        for kind in gamefiles.KIND_SIZES:
            for change in (-1, 1):
                with self.subTest(kind=kind, change=change):
                    game = gamefiles.GameFile(kind)
                    game.size += change
                    outcome = self.convert_game(game)
                    self.assertEqual(len(outcome.unknown), 1)
                    self.assertEqual(outcome.written, {})

    def test_zero_filled_files(self):
        expected = {"BK.AFS": 0, "PR.BIN": 8, "TB.BIN": 22}
        for kind, pictures in expected.items():
            with self.subTest(kind=kind):
                outcome = self.convert_game(gamefiles.GameFile(kind))
                self.assertEqual(len(outcome.written), pictures)
                self.assertEqual(outcome.status, 0)
        # A zero record is 4096 bytes long and gives one empty picture: hundreds of them, listed.
        for kind in ("BU.BIN", "FC.BIN"):
            with self.subTest(kind=kind):
                directory = tempfile.mkdtemp(dir=self.work)
                path = os.path.join(directory, kind)
                gamefiles.GameFile(kind).write(path)
                result = run_v4conv(["list", path])
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout.splitlines()[1:]  # under the header
                self.assertEqual(len(lines), gamefiles.KIND_SIZES[kind] // 4096)
                width, height = gamefiles.SPRITE_GEOMETRY[kind]
                self.assertTrue(all(line.split()[1:3] == [str(width), str(height)]
                                    for line in lines))

    def test_data_cut_off_before_the_end(self):
        for kind, build in gamefiles.BUILDERS.items():
            game = build()
            sound = self.convert_game(game)
            # In the middle of the last picture's data (its package, record, slot or pixels), and
            # in the middle of an earlier one's. PR.BIN and TB.BIN keep their colour tables at the
            # end, so there every picture is touched, and only what holds for any input is checked.
            if kind == "BK.AFS":
                cuts = [game.entries[3][0] + game.entries[3][1] // 2, game.entries[1][0] + 3000]
            elif kind in ("BU.BIN", "FC.BIN"):
                cuts = [game.records[-1]["start"] + 2100]
            elif kind == "PR.BIN":
                cuts = [gamefiles.pr_block(8) + 100, gamefiles.pr_block(3) + 100]
            else:
                cuts = [0x1E000 * 21 + 30000, 0x1E000 * 7 + 50]
            for cut in cuts:
                with self.subTest(kind=kind, cut=cut):
                    outcome = self.convert_game(game, cut=cut)
                    touched = game.touched(cut=cut)
                    if kind not in ("PR.BIN", "TB.BIN"):
                        self.assertNotEqual(touched, set(game.pictures), "the cut spares nothing")
                    for name, data in sound.written.items():
                        if name not in touched:
                            self.assertEqual(outcome.written.get(name), data, name)


class RandomDamage(HostileTestCase):
    """A few random bytes changed in many places: every picture they did not touch is unchanged."""

    CASES = int(os.environ.get("HOSTILE_RANDOM_CASES", "40"))

    def test_random_damage(self):
        rng = random.Random(int(os.environ.get("HOSTILE_RANDOM_SEED", "4")))
        for kind, build in gamefiles.BUILDERS.items():
            game = build()
            sound = self.convert_game(game)
            ranges = game.structured_ranges()
            for case in range(self.CASES):
                patches = []
                for _ in range(rng.randint(1, 3)):
                    if rng.random() < 0.7:
                        start, end = rng.choice(ranges)
                        offset = rng.randrange(start, end)
                    else:
                        offset = rng.randrange(game.size)
                    count = min(rng.randint(1, 4), game.size - offset)
                    patches.append((offset, rng.randbytes(count)))
                with self.subTest(kind=kind, case=case, patches=[(o, d.hex()) for o, d in patches]):
                    outcome = self.convert_game(game, patches)
                    touched = game.touched(patches)
                    for name, data in sound.written.items():
                        if name not in touched:
                            self.assertEqual(outcome.written.get(name), data, name)


def can_mount_small_filesystem():
    probe = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-rm"]
    result = subprocess.run(probe + ["sh", "-c", "mount -t tmpfs -o size=64k tmpfs /mnt"],
                            capture_output=True)
    return probe if result.returncode == 0 else None


class OutputFailures(HostileTestCase):
    """Outputs that cannot be created, or fail part-way: a failure that every further write would
    meet stops the run, said once; nothing is left half-done."""

    KIND = "TB.BIN"

    def game_file(self):
        os.chmod(self.work, 0o755)  # the read-only test runs v4conv as another user
        directory = tempfile.mkdtemp(dir=self.work)
        os.chmod(directory, 0o755)
        path = os.path.join(directory, self.game.name)
        self.game.write(path)
        os.chmod(path, 0o644)
        return directory, path

    def check_stopped(self, outcome, failure, first=None):
        """A failure of the output directory that every further write meets stops the run, told
        once, for the first file that met it: one of first, where only some files can meet it (the
        two writers may meet it in either of those files first, so which one is not fixed); what
        was written is whole, nothing more is told."""
        self.assertTrue(outcome.stopped, outcome.stderr)
        self.assertEqual(outcome.status, 2)
        self.assertEqual(list(outcome.not_written.values()), [failure])
        if first:
            self.assertLessEqual(set(outcome.not_written), set(first))
        for name, data in outcome.written.items():
            self.assertEqual(data, self.sound.written[name], name)

    def files_over(self, limit):
        """The files of the sound game file that a limit of that many bytes cuts short."""
        over = {name for name, data in self.sound.written.items() if len(data) > limit}
        self.assertTrue(over and over != set(self.sound.written), "the limit cuts no file or all")
        return over

    def test_read_only_output_directory(self):
        directory, path = self.game_file()
        out = os.path.join(directory, "out")
        os.mkdir(out, 0o555)
        os.chmod(out, 0o555)
        as_user = []
        if os.geteuid() == 0:
            # Root writes anywhere: run as nobody, for whom the directory is read-only.
            if not shutil.which("setpriv"):
                self.skipTest("setpriv is needed to drop root")
            as_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        result = subprocess.run(as_user + [V4CONV, "convert", "-o", out, path],
                                capture_output=True, text=True, timeout=TIMEOUT)
        outcome = self.outcome(result, out, [path])
        self.assertEqual(outcome.written, {})
        self.check_stopped(outcome, "Permission denied")

    def test_missing_output_directory(self):
        directory, path = self.game_file()
        result = run_v4conv(["convert", "-o", os.path.join(directory, "missing"), path])
        self.assertEqual(result.returncode, 2)
        self.assertIn("does not exist", result.stderr)
        self.assertEqual(sorted(os.listdir(directory)), [self.game.name])

    def test_filesystem_full_part_way(self):
        unshare = can_mount_small_filesystem()
        if not unshare:
            self.skipTest("no way to mount a small filesystem here")
        directory, path = self.game_file()
        out, copy = os.path.join(directory, "out"), os.path.join(directory, "copy")
        os.mkdir(out)
        os.mkdir(copy)
        # 600 KB hold four 8-bit pictures: the fifth, or a translucent 24-bit one, fills it
        # part-way. What was left in the small filesystem is copied out before it goes with its
        # namespace.
        script = ('mount -t tmpfs -o size=600k tmpfs "$1" && "$2" convert -o "$1" "$3" 2>"$5/err"; '
                  'echo $? >"$5/status"; cp -a "$1/." "$4/"')
        subprocess.run(unshare + ["sh", "-c", script, "sh", out, V4CONV, path, copy, directory],
                       check=True, timeout=TIMEOUT)
        with open(os.path.join(directory, "status")) as status, \
                open(os.path.join(directory, "err")) as err:
            result = subprocess.CompletedProcess([], int(status.read()), "", err.read())
        os.rmdir(out)
        os.rename(copy, out)
        outcome = self.outcome(result, out, [path])
        self.check_stopped(outcome, "No space left on device")

    def test_verbose_names_only_the_files_that_reached_the_disk(self):
        unshare = can_mount_small_filesystem()
        if not unshare:
            self.skipTest("no way to mount a small filesystem here")
        directory, path = self.game_file()
        out, copy = os.path.join(directory, "out"), os.path.join(directory, "copy")
        os.mkdir(out)
        os.mkdir(copy)
        script = ('mount -t tmpfs -o size=600k tmpfs "$1" && "$2" convert -v -o "$1" "$3" '
                  '>"$5/named" 2>"$5/err"; echo $? >"$5/status"; cp -a "$1/." "$4/"')
        subprocess.run(unshare + ["sh", "-c", script, "sh", out, V4CONV, path, copy, directory],
                       check=True, timeout=TIMEOUT)
        with open(os.path.join(directory, "named")) as named:
            told = [os.path.basename(line) for line in named.read().splitlines()]
        with open(os.path.join(directory, "status")) as status, \
                open(os.path.join(directory, "err")) as err:
            result = subprocess.CompletedProcess([], int(status.read()), "", err.read())
        os.rmdir(out)
        os.rename(copy, out)
        outcome = self.outcome(result, out, [path])
        self.check_stopped(outcome, "No space left on device")
        self.assertEqual(sorted(told), sorted(outcome.written))
        self.assertEqual(len(told), len(set(told)))

    def test_pack_into_a_full_disk_keeps_the_old_file(self):
        unshare = can_mount_small_filesystem()
        if not unshare:
            self.skipTest("no way to mount a small filesystem here")
        directory, path = self.game_file()
        edits = os.path.join(directory, "edits")
        os.mkdir(edits)
        with open(os.path.join(edits, "TB_000.BMP"), "wb") as f:
            f.write(bmp_with_one_pixel_changed(self.sound.written["TB_000.BMP"]))
        out, copy = os.path.join(directory, "out"), os.path.join(directory, "copy")
        os.mkdir(out)
        os.mkdir(copy)
        # 3 MB hold the old NEW.BIN and not a second one beside it.
        script = ('mount -t tmpfs -o size=3m tmpfs "$1" && head -c 2000000 /dev/zero >"$1/NEW.BIN"'
                  ' && "$2" pack "$3" --from "$6" -o "$1/NEW.BIN" 2>"$5/err"; echo $? >"$5/status";'
                  ' cp -a "$1/." "$4/"')
        subprocess.run(unshare + ["sh", "-c", script, "sh", out, V4CONV, path, copy, directory,
                                  edits], check=True, timeout=TIMEOUT)
        with open(os.path.join(directory, "status")) as status, \
                open(os.path.join(directory, "err")) as err:
            self.assertEqual(int(status.read()), 2)
            self.assertIn("No space left on device", err.read())
        self.assertEqual(os.listdir(copy), ["NEW.BIN"])
        with open(os.path.join(copy, "NEW.BIN"), "rb") as f:
            self.assertEqual(f.read(), bytes(2000000))

    def test_file_size_limit(self):
        # A limit of 200 KB: the 8-bit pictures fit, the translucent 24-bit ones do not. The first
        # of them that a writer reaches stops part-way with EFBIG, where a full disk gives ENOSPC:
        # the run stops there, said once, and none of them is left.
        def limit_file_size():
            resource.setrlimit(resource.RLIMIT_FSIZE, (200 * 1024, 200 * 1024))
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        directory, path = self.game_file()
        out = os.path.join(directory, "out")
        os.mkdir(out)
        result = run_v4conv(["convert", "-o", out, path], preexec_fn=limit_file_size)
        outcome = self.outcome(result, out, [path])
        over = self.files_over(200 * 1024)
        self.check_stopped(outcome, "File too large", over)
        self.assertIn("TB_000.BMP", outcome.written)
        self.assertFalse(over & set(outcome.written))
        # The run failed, and its summary says so.
        self.assertRegex(outcome.stderr,
                         r"(?m)^v4conv: finished with errors: \d+ pictures, 1 game file, .*, "
                         r"[1-9]\d* files? not written, ")

    def test_file_size_limit_with_the_default_signal(self):
        # Past the limit the kernel sends SIGXFSZ, whose default action ends the process mid-write,
        # leaving its temporary file; v4conv ignores it, so the write fails and the file is removed.
        def limit_file_size():
            resource.setrlimit(resource.RLIMIT_FSIZE, (200 * 1024, 200 * 1024))
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        directory, path = self.game_file()
        out = os.path.join(directory, "out")
        os.mkdir(out)
        result = run_v4conv(["convert", "-o", out, path], preexec_fn=limit_file_size)
        self.check_stopped(self.outcome(result, out, [path]), "File too large",
                           self.files_over(200 * 1024))



# ---- Outputs that are inputs, odd outputs, killed runs, hostile sheets.

def bmp_with_one_pixel_changed(data):
    """The 8-bit BMP data with its first pixel given the colour index after its own."""
    changed = bytearray(data)
    offset = struct.unpack_from("<I", changed, 10)[0]
    changed[offset] = (changed[offset] + 1) % 256
    return bytes(changed)


def as_nobody():
    """The prefix that runs a command as a user other than root, for whom modes hold."""
    if os.geteuid() != 0:
        return []
    if not shutil.which("setpriv"):
        raise unittest.SkipTest("setpriv is needed to drop root")
    return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


def snapshot(directory):
    """Every entry under directory: its path, its kind and, for a file, its bytes."""
    entries = {}
    for root, folders, files in os.walk(directory):
        for name in folders + files:
            path = os.path.join(root, name)
            relative = os.path.relpath(path, directory)
            if os.path.islink(path) or not os.path.isfile(path):
                entries[relative] = ("other", os.lstat(path).st_mode & 0o170000)
            else:
                with open(path, "rb") as f:
                    entries[relative] = ("file", f.read())
    return entries


class FatFolder:
    """A folder on a FAT file system, which ignores the case of names but gives each spelling an
    inode of its own, mounted through FUSE where the machine allows it."""

    def __init__(self, work, kilobytes=16384):
        self.mount = None
        missing = [tool for tool in ("mkfs.vfat", "fusefat", "fusermount") if not shutil.which(tool)]
        if missing or not os.path.exists("/dev/fuse"):
            self.why = "no FAT folder here: %s missing" % ", ".join(missing or ["/dev/fuse"])
            return
        image, mount = os.path.join(work, "fat.img"), os.path.join(work, "fat")
        os.mkdir(mount)
        made = subprocess.run(["mkfs.vfat", "-C", image, str(kilobytes)], capture_output=True)
        mounted = made.returncode == 0 and subprocess.run(
            ["fusefat", "-o", "rw+", image, mount], capture_output=True).returncode == 0
        if not mounted:
            self.why = "no FAT folder here: fusefat could not mount an image"
            return
        self.mount = mount

    def close(self):
        if self.mount:
            subprocess.run(["fusermount", "-u", self.mount], capture_output=True)


def write_whole(game, path, work):
    """Writes the game file at path byte by byte, for a file system that cannot extend a file with
    a hole (FUSE's FAT)."""
    staged = os.path.join(work, "staged-" + game.name)
    game.write(staged)
    shutil.copyfile(staged, path)
    os.remove(staged)


class OutputsAreNoInputs(HostileTestCase):
    """Whatever the file system says of inodes, names that differ only in case in one folder are
    one file: pack, convert and sheet never write over what they read."""

    KIND = "TB.BIN"

    def setUp(self):
        self.directory = tempfile.mkdtemp(dir=self.work)

    def game_and_edits(self, directory):
        game = os.path.join(directory, "TB.BIN")
        write_whole(self.game, game, self.work)
        edits = os.path.join(directory, "edits")
        os.mkdir(edits)
        with open(os.path.join(edits, "TB_000.BMP"), "wb") as f:
            f.write(bmp_with_one_pixel_changed(self.sound.written["TB_000.BMP"]))
        return game, edits

    def check_pack_refuses_the_game_file_in_another_case(self, directory):
        game, edits = self.game_and_edits(directory)
        before = snapshot(directory)
        for output in ("tb.bin", "Tb.Bin", "TB.BIN"):
            with self.subTest(output=output):
                result = run_v4conv(["pack", game, "--from", edits, "-o",
                                     os.path.join(directory, output)])
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn("is the game file itself", result.stderr)
                self.assertEqual(snapshot(directory), before)
        # The folder form: -o the folder of the game files in another case.
        folder = os.path.join(directory, "game")
        os.mkdir(folder)
        shutil.copyfile(game, os.path.join(folder, "TB.BIN"))
        upper = os.path.join(directory, "GAME")
        if not os.path.exists(upper):
            os.mkdir(upper)  # a folder of its own where case matters; the same folder elsewhere
        before = snapshot(directory)
        result = run_v4conv(["pack", folder, "--from", edits, "-o", upper])
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("is the folder of the game files", result.stderr)
        self.assertEqual(snapshot(directory), before)

    def test_pack_never_writes_over_the_game_file_in_another_case(self):
        self.check_pack_refuses_the_game_file_in_another_case(self.directory)

    def test_pack_on_a_fat_folder_keeps_the_game_file(self):
        fat = FatFolder(self.directory)
        if not fat.mount:
            self.skipTest(fat.why)
        try:
            # The spellings are one file there, each with an inode of its own.
            write_whole(self.game, os.path.join(fat.mount, "TB.BIN"), self.work)
            inodes = {os.stat(os.path.join(fat.mount, n)).st_ino for n in ("TB.BIN", "tb.bin")}
            os.remove(os.path.join(fat.mount, "TB.BIN"))
            self.assertEqual(len(inodes), 2, "the FAT folder gives both spellings one inode")
            self.check_pack_refuses_the_game_file_in_another_case(fat.mount)
        finally:
            fat.close()

    def test_pack_never_writes_over_an_edit_it_reads(self):
        game, edits = self.game_and_edits(self.directory)
        before = snapshot(self.directory)
        result = run_v4conv(["pack", game, "--from", edits, "-o",
                             os.path.join(edits, "tb_000.bmp")])
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("is the edited picture", result.stderr)
        self.assertEqual(snapshot(self.directory), before)

    def test_convert_never_writes_over_its_input(self):
        # The game file under the name of one of its outputs, in any case, read by its own name,
        # through a link from elsewhere, or found in a folder.
        out = os.path.join(self.directory, "col")
        os.mkdir(out)
        elsewhere = os.path.join(self.directory, "link.bin")
        cases = [("TB_000.BMP", "TB_000.BMP", []),
                 ("tb_00a.bmp", "tb_00a.bmp", []),
                 ("TB_000.BMP", elsewhere, []),
                 ("TB_015.png", "TB_015.png", ["-f", "png"])]
        for name, given, options in cases:
            with self.subTest(name=name, given=given):
                for entry in os.listdir(out):
                    os.remove(os.path.join(out, entry))
                self.game.write(os.path.join(out, name))
                if given == elsewhere:
                    if os.path.lexists(elsewhere):
                        os.remove(elsewhere)
                    os.symlink(os.path.join(out, name), elsewhere)
                before = snapshot(out)
                result = run_v4conv(["convert"] + options + [given], cwd=out)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("convert would write a picture over it", result.stderr)
                self.assertEqual(snapshot(out), before)
        # A name of a picture of another form is no output, and -n keeps the input with every
        # other existing file: both are converted.
        for name, options in (("TB_000.png", []), ("TB_000.BMP", ["-n"])):
            with self.subTest(name=name, options=options):
                for entry in os.listdir(out):
                    os.remove(os.path.join(out, entry))
                self.game.write(os.path.join(out, name))
                result = run_v4conv(["convert", "-q"] + options + [name], cwd=out)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(os.path.join(out, name), "rb") as f:
                    self.assertEqual(len(f.read()), gamefiles.KIND_SIZES["TB.BIN"])

    def test_sheet_never_writes_over_its_game_file(self):
        game = os.path.join(self.directory, "tb.png")
        self.game.write(game)
        before = snapshot(self.directory)
        result = run_v4conv(["sheet", game, "-o", os.path.join(self.directory, "TB.PNG")])
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("is the game file itself", result.stderr)
        self.assertEqual(snapshot(self.directory), before)


class OddOutputs(HostileTestCase):
    """Outputs that are devices, FIFOs, folders or files the user may not write are refused, as cp
    refuses them, and are left as they were; nothing is left beside them."""

    KIND = "TB.BIN"

    def setUp(self):
        os.chmod(self.work, 0o755)
        self.directory = tempfile.mkdtemp(dir=self.work)
        os.chmod(self.directory, 0o755)
        self.gamefile = os.path.join(self.directory, "TB.BIN")
        self.game.write(self.gamefile)
        os.chmod(self.gamefile, 0o644)
        self.edits = os.path.join(self.directory, "edits")
        os.mkdir(self.edits)
        os.chmod(self.edits, 0o755)
        with open(os.path.join(self.edits, "TB_000.BMP"), "wb") as f:
            f.write(bmp_with_one_pixel_changed(self.sound.written["TB_000.BMP"]))
        os.chmod(os.path.join(self.edits, "TB_000.BMP"), 0o644)

    def odd_outputs(self):
        """Name -> what it is, each made in the directory."""
        made = {}
        os.mkfifo(os.path.join(self.directory, "fifo.bin"))
        made["fifo.bin"] = "a FIFO"
        os.symlink("fifo.bin", os.path.join(self.directory, "to-fifo.bin"))
        made["to-fifo.bin"] = "a link to a FIFO"
        if os.geteuid() == 0:
            # A device of its own, as /dev/null is (1, 3): never the machine's.
            os.mknod(os.path.join(self.directory, "null.bin"), 0o666 | stat_char(), os.makedev(1, 3))
            made["null.bin"] = "a device"
        os.mkdir(os.path.join(self.directory, "folder.bin"))
        made["folder.bin"] = "a folder"
        return made

    def test_pack_and_sheet_refuse_what_is_no_regular_file(self):
        made = self.odd_outputs()
        before = snapshot(self.directory)
        for name, what in made.items():
            for command in (["pack", self.gamefile, "--from", self.edits, "-o"],
                            ["sheet", self.gamefile, "-o"]):
                output = os.path.join(self.directory, name)
                if command[0] == "sheet":
                    output = output[:-4] + ".png"
                    if not os.path.lexists(output):
                        continue
                with self.subTest(what=what, command=command[0]):
                    result = run_v4conv(command + [output])
                    self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                    self.assertRegex(result.stderr,
                                     r"(it is not a regular file|names a folder|it is a folder)")
                    self.assertEqual(snapshot(self.directory), before)

    def test_sheet_refuses_a_fifo(self):
        fifo = os.path.join(self.directory, "sheet.png")
        os.mkfifo(fifo)
        result = run_v4conv(["sheet", self.gamefile, "-o", fifo])
        self.assertEqual(result.returncode, 2)
        self.assertIn("cannot write '%s': it is not a regular file" % fifo, result.stderr)
        self.assertTrue(stat_is_fifo(fifo))

    def test_pack_into_a_folder_name_says_so(self):
        folder = os.path.join(self.directory, "adir")
        os.mkdir(folder)
        missing = os.path.join(self.directory, "missing")
        for output, said in ((folder, "it is a folder"), (folder + "/", "it is a folder"),
                             (missing + "/", "the folder '%s' does not exist" % missing)):
            with self.subTest(output=output):
                result = run_v4conv(["pack", self.gamefile, "--from", self.edits, "-o", output])
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                self.assertIn("cannot write '%s': %s" % (output, said), result.stderr)
                self.assertNotIn("Directory not empty", result.stderr)
                self.assertEqual(os.listdir(folder), [])
                self.assertFalse(os.path.exists(missing))

    def test_pack_refuses_a_file_the_user_may_not_write(self):
        prefix = as_nobody()
        output = os.path.join(self.directory, "NEW.BIN")
        with open(output, "wb") as f:
            f.write(b"an earlier pack")
        os.chmod(output, 0o444)
        if prefix:
            os.chown(output, 65534, 65534)
        os.chmod(self.directory, 0o777)  # the folder may be written: only the file may not
        result = subprocess.run(prefix + [V4CONV, "pack", self.gamefile, "--from", self.edits,
                                          "-o", output], capture_output=True, text=True,
                                timeout=TIMEOUT)
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertIn("cannot write '%s': Permission denied" % output, result.stderr)
        with open(output, "rb") as f:
            self.assertEqual(f.read(), b"an earlier pack")
        self.assertEqual(os.stat(output).st_mode & 0o777, 0o444)

    def test_convert_passes_over_a_fifo_or_device_under_an_output_name(self):
        out = os.path.join(self.directory, "out")
        os.mkdir(out)
        os.mkfifo(os.path.join(out, "TB_001.BMP"))
        result = run_v4conv(["convert", "-q", "-o", out, self.gamefile])
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("cannot write '%s/TB_001.BMP': it is not a regular file" % out, result.stderr)
        self.assertTrue(stat_is_fifo(os.path.join(out, "TB_001.BMP")))
        written = sorted(set(os.listdir(out)) - {"TB_001.BMP"})
        self.assertEqual(written, sorted(set(self.sound.written) - {"TB_001.BMP"}))


def stat_char():
    import stat
    return stat.S_IFCHR


def stat_is_fifo(path):
    import stat
    return stat.S_ISFIFO(os.lstat(path).st_mode)


class KilledRuns(HostileTestCase):
    """SIGKILL at random times during pack and convert: the old file stays whole or the new one is
    complete, and nothing else is left; where a temporary file must be named (a FAT folder), the next
    run removes what a killed one left and says how many."""

    KIND = "BK.AFS"
    RUNS = int(os.environ.get("HOSTILE_KILLED_RUNS", "12"))

    def setUp(self):
        self.rng = random.Random(int(os.environ.get("HOSTILE_KILL_SEED", "22")))

    def kill_at(self, arguments, seconds, **options):
        process = subprocess.Popen([V4CONV] + arguments, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, **options)
        try:
            process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            process.send_signal(signal.SIGKILL)
            process.wait()
        return process.returncode

    def pack_setup(self, directory, game):
        path = os.path.join(directory, game.name)
        write_whole(game, path, self.work)
        edits = os.path.join(directory, "edits")
        os.mkdir(edits)
        sound = self.convert_game(game)
        eight_bit = [n for n in sorted(sound.written)
                     if struct.unpack_from("<H", sound.written[n], 28)[0] == 8]
        for name in eight_bit[:2]:
            with open(os.path.join(edits, name), "wb") as f:
                f.write(bmp_with_one_pixel_changed(sound.written[name]))
        return path, edits

    def check_killed_packs(self, directory, game, over_an_old_file=True):
        """Kills packs at random moments: NEWFILE is the old file or the new one whole (or, where
        there was none, none or the new one), and whatever else a killed run left, a later run
        removes. Returns how many files the killed runs left."""
        path, edits = self.pack_setup(directory, game)
        new = os.path.join(directory, "NEW.BIN")
        start = time.monotonic()
        packed = run_v4conv(["pack", "-q", path, "--from", edits, "-o", new])
        duration = time.monotonic() - start
        self.assertEqual(packed.returncode, 0, packed.stdout + packed.stderr)
        with open(new, "rb") as f:
            complete = f.read()
        old = b"an earlier pack, whole" if over_an_old_file else None
        leftovers = 0
        for run in range(self.RUNS):
            if os.path.exists(new):
                os.remove(new)
            if old:
                with open(new, "wb") as f:
                    f.write(old)
            delay = self.rng.uniform(0, duration * 1.2)
            status = self.kill_at(["pack", "-q", path, "--from", edits, "-o", new], delay)
            with self.subTest(run=run, delay=round(delay, 3), status=status):
                now = None
                if os.path.exists(new):
                    with open(new, "rb") as f:
                        now = f.read()
                self.assertIn(now, (old, complete), "neither the old file nor the new one")
                left = sorted(set(os.listdir(directory)) - {game.name, "edits", "NEW.BIN"})
                leftovers += len(left)
                for name in left:
                    self.assertRegex(name, r"^\.NEW\.BIN\.\d+-\d+$")
                if left:
                    # The next run into the folder removes them, and says so.
                    if not over_an_old_file and os.path.exists(new):
                        os.remove(new)
                    again = run_v4conv(["pack", path, "--from", edits, "-o", new])
                    self.assertEqual(again.returncode, 0, again.stdout + again.stderr)
                    self.assertIn("v4conv: removed %d temporary file" % len(left), again.stderr)
                    self.assertEqual(sorted(os.listdir(directory)),
                                     sorted([game.name, "edits", "NEW.BIN"]))
        return leftovers

    def test_killed_packs_leave_the_old_file_or_the_new_one(self):
        directory = tempfile.mkdtemp(dir=self.work)
        leftovers = self.check_killed_packs(directory, self.game)
        if hasattr(os, "O_TMPFILE") and sys.platform.startswith("linux"):
            # Written without a name: a kill leaves nothing, save in the instant between the
            # file's naming and its rename.
            self.assertLessEqual(leftovers, 1)

    def test_killed_packs_on_a_fat_folder(self):
        # FAT through FUSE makes no file without a name: the killed runs leave their temporary
        # files there, for the next run to remove. Its rename over an existing file never returns,
        # so every run there writes a file that is not there yet.
        fat = FatFolder(self.work, kilobytes=24576)
        if not fat.mount:
            self.skipTest(fat.why)
        try:
            self.check_killed_packs(fat.mount, gamefiles.BUILDERS["TB.BIN"](),
                                    over_an_old_file=False)
        finally:
            fat.close()

    def test_a_game_file_cut_short_while_it_is_packed(self):
        # Cut at a random moment: the run ends with the read's failure and writes nothing, or it
        # had read everything and wrote the whole new file.
        directory = tempfile.mkdtemp(dir=self.work)
        path, edits = self.pack_setup(directory, self.game)
        new = os.path.join(directory, "NEW.BIN")
        start = time.monotonic()
        self.assertEqual(run_v4conv(["pack", "-q", path, "--from", edits, "-o", new]).returncode, 0)
        duration = time.monotonic() - start
        with open(new, "rb") as f:
            complete = f.read()
        for run in range(self.RUNS // 2):
            if os.path.exists(new):
                os.remove(new)
            self.game.write(path)
            process = subprocess.Popen([V4CONV, "pack", "-q", path, "--from", edits, "-o", new],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            time.sleep(self.rng.uniform(0, duration))
            os.truncate(path, 1 << 20)
            stdout, stderr = process.communicate(timeout=TIMEOUT)
            with self.subTest(run=run, status=process.returncode):
                self.assertIn(process.returncode, (0, 2), stderr)
                if process.returncode == 0:
                    with open(new, "rb") as f:
                        self.assertEqual(f.read(), complete)
                else:
                    self.assertRegex(stderr, r"(it ended or failed while it was read|"
                                             r"not a known game file)")
                    self.assertFalse(os.path.exists(new))
                self.assertEqual(sorted(set(os.listdir(directory)) - {"NEW.BIN"}),
                                 sorted([self.game.name, "edits"]))

    def test_killed_converts_leave_whole_files_and_nothing_else(self):
        # Written without a name, a picture is named only once it is whole: a kill leaves nothing
        # of it, save in the instant between its naming and its rename, whose file the next run
        # removes.
        directory = tempfile.mkdtemp(dir=self.work)
        game = gamefiles.BUILDERS["TB.BIN"]()
        path = os.path.join(directory, game.name)
        game.write(path)
        out = os.path.join(directory, "out")
        os.mkdir(out)
        start = time.monotonic()
        self.assertEqual(run_v4conv(["convert", "-q", "-o", out, path]).returncode, 0)
        duration = time.monotonic() - start
        complete = snapshot(out)
        old = {name: b"BM an older picture" for name in complete}
        leftovers = 0
        for run in range(self.RUNS * 2):
            for name, data in old.items():
                with open(os.path.join(out, name), "wb") as f:
                    f.write(data)
            delay = self.rng.uniform(0, duration * 1.2)
            status = self.kill_at(["convert", "-q", "-o", out, path], delay)
            with self.subTest(run=run, delay=round(delay, 3), status=status):
                now = snapshot(out)
                left = sorted(set(now) - set(complete))
                self.assertEqual(set(now) - set(left), set(complete), "a picture is gone")
                for name, (kind, data) in now.items():
                    if name in left:
                        self.assertRegex(name, r"^\.TB_0[0-9A-F]{2}\.BMP\.\d+-\d+$")
                    else:
                        self.assertIn(data, (old[name], complete[name][1]), name)
                leftovers += len(left)
                if left:
                    again = run_v4conv(["convert", "-o", out, path])
                    self.assertEqual(again.returncode, 0, again.stderr)
                    self.assertIn("v4conv: removed %d temporary file" % len(left), again.stderr)
                    self.assertEqual(set(os.listdir(out)), set(complete))
        if hasattr(os, "O_TMPFILE") and sys.platform.startswith("linux"):
            self.assertLessEqual(leftovers, self.RUNS // 2)


class HostileSheets(HostileTestCase):
    """Damaged files through sheet, under a memory limit: a cell for each picture shown, none for a
    skipped one, and a sheet past the largest size refused before it is drawn."""

    MEMORY = 1 << 30  # bytes of address space for v4conv; far less than the sheets took before

    def sheet(self, game, patches=(), name=None):
        directory = tempfile.mkdtemp(dir=self.work)
        path = os.path.join(directory, name or game.name)
        game.write(path, patches)
        out = os.path.join(directory, "sheet.png")
        with open(V4CONV, "rb") as program:
            sanitized = b"__asan_init" in program.read()
        if sanitized:
            # AddressSanitizer maps terabytes of shadow memory: its own limit of memory in use
            # takes the place of one of address space.
            options = os.environ.get("ASAN_OPTIONS", "")
            environment = dict(os.environ, ASAN_OPTIONS=options + ":hard_rss_limit_mb=%d"
                               % (self.MEMORY >> 20))
            result = run_v4conv(["sheet", path, "-o", out], env=environment)
        else:
            limit = lambda: resource.setrlimit(resource.RLIMIT_AS, (self.MEMORY, self.MEMORY))
            result = run_v4conv(["sheet", path, "-o", out], preexec_fn=limit)
        self.assertNotIn(result.returncode, (-6, 134), "out of memory: " + result.stderr[-500:])
        size = None
        if os.path.exists(out):
            with open(out, "rb") as f:
                header = f.read(24)
            self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
            size = struct.unpack(">II", header[16:24])
        left = sorted(set(os.listdir(directory)) - {os.path.basename(path), "sheet.png"})
        self.assertEqual(left, [])
        return result, size

    def test_all_ones_bk_afs(self):
        game = gamefiles.GameFile("BK.AFS", fill=b"\xff")
        result, size = self.sheet(game)
        self.assertEqual(result.returncode, 2)
        self.assertIsNone(size)
        self.assertIn("every picture of it was skipped: no sheet written", result.stderr)

    def test_an_entry_count_with_a_bit_flipped(self):
        # 4 entries become 0xF404: 4 sound pictures, and every other entry skipped with no cell.
        game = gamefiles.BUILDERS["BK.AFS"]()
        result, size = self.sheet(game, [(5, b"\xf4")])
        self.assertEqual(result.returncode, 2)
        self.assertEqual(size, (4 * 184, 12 + 112 + 6 + 36 + 12))
        self.assertGreater(len([l for l in result.stderr.splitlines() if " skipped: " in l]), 60000)

    def test_a_sheet_past_its_largest_size_is_refused(self):
        # A zero-filled BU.BIN: 885 records of one empty picture each, 111 rows of empty cells.
        result, size = self.sheet(gamefiles.GameFile("BU.BIN"))
        self.assertEqual(result.returncode, 2)
        self.assertIsNone(size)
        self.assertRegex(result.stderr, r"its sheet of 885 pictures would be \d+ pixels high, "
                                        r"more than the 16384 a sheet may be: no sheet written")


class SmallerPoints(HostileTestCase):
    """What pack, list and convert say of odd edits, odd folders and inputs they cannot open."""

    KIND = "TB.BIN"

    def setUp(self):
        self.directory = tempfile.mkdtemp(dir=self.work)
        self.gamefile = os.path.join(self.directory, "TB.BIN")
        self.game.write(self.gamefile)
        self.edits = os.path.join(self.directory, "edits")
        os.mkdir(self.edits)

    def pack(self, *options):
        return run_v4conv(["pack", self.gamefile, "--from", self.edits, "-o",
                           os.path.join(self.directory, "NEW.BIN")] + list(options))

    def put_edit(self, name, data):
        with open(os.path.join(self.edits, name), "wb") as f:
            f.write(data)

    def test_an_empty_edit_is_said_to_be_empty(self):
        self.put_edit("TB_000.BMP", b"")
        self.put_edit("TB_001.png", b"")
        result = self.pack()
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertIn("TB_000.BMP: refused: the file is empty\n", result.stdout)
        self.assertIn("TB_001.png: refused: the file is empty\n", result.stdout)

    def test_a_12_byte_header_holding_a_windows_headers_fields(self):
        # A BMP whose header says 12 bytes but holds the 32-bit width and height of the 40-byte
        # one: its bit count would read as 0.
        data = bytearray(self.sound.written["TB_000.BMP"])
        struct.pack_into("<I", data, 14, 12)
        self.put_edit("TB_000.BMP", bytes(data))
        result = self.pack()
        self.assertEqual(result.returncode, 2)
        self.assertIn("TB_000.BMP: refused: its 12-byte OS/2 BMP header does not hold the words "
                      "of one", result.stdout)
        self.assertNotIn("0-bit", result.stdout)

    def test_quiet_counts_the_files_not_used_in_one_line(self):
        self.put_edit("TB_000.BMP", bmp_with_one_pixel_changed(self.sound.written["TB_000.BMP"]))
        for k in range(0x100, 0x100 + 300):
            self.put_edit("TB_%03X.BMP" % k, b"")
        loud, quiet = self.pack(), self.pack("-q")
        self.assertEqual(loud.returncode, 0, loud.stdout + loud.stderr)
        self.assertEqual(len([l for l in loud.stdout.splitlines() if ": not used: " in l]), 300)
        self.assertEqual(quiet.returncode, 0, quiet.stdout + quiet.stderr)
        self.assertEqual(quiet.stdout.splitlines(),
                         ["300 files named like pictures are not used: %s has no pictures of "
                          "their names (without -q, each is named)" % ("'%s'" % self.gamefile)])

    def test_a_fifo_among_the_edits_named_like_a_picture_is_named_without_waiting(self):
        self.put_edit("TB_000.BMP", bmp_with_one_pixel_changed(self.sound.written["TB_000.BMP"]))
        os.mkfifo(os.path.join(self.edits, "TB_001.BMP"))
        os.mkfifo(os.path.join(self.edits, "notes"))
        result = self.pack("--dry-run")
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertRegex(result.stdout, r"(?m)^TB_001\.BMP: refused: .*it is not a regular file")
        self.assertNotIn("notes", result.stdout + result.stderr)

    def test_list_prints_no_table_for_an_input_it_cannot_read(self):
        missing = os.path.join(self.directory, "missing.bin")
        odd = os.path.join(self.directory, "odd.bin")
        with open(odd, "wb") as f:
            f.write(bytes(1000))
        for inputs in ([missing], [odd], [missing, odd]):
            with self.subTest(inputs=inputs):
                result = run_v4conv(["list"] + inputs)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
        result = run_v4conv(["list", missing, self.gamefile, odd])
        self.assertEqual(result.returncode, 2)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[0], self.gamefile + ":")
        self.assertTrue(lines[1].startswith("NAME"))
        self.assertEqual(len(lines), 2 + len(self.game.pictures))
        self.assertRegex(result.stderr, r"^v4conv: cannot open '%s': " % re.escape(missing))

if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    V4CONV = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:])
