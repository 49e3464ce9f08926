#!/usr/bin/python3
"""The catalog holds every message that v4conv can print, and ja.po translates each of them.

- xgettext over the sources (scripts/extract-messages.sh) gives the messages; po/v4conv.pot and
  po/ja.po hold exactly those, and ja.po translates every one, none fuzzy, with the placeholders
  of its English and its line ends, in the one plural form of Japanese; msgfmt --check accepts it.
- po/POTFILES.in names every source that hands a message to the catalog.
- No text reaches the user around the catalog: in the sources of v4conv, a string literal of words
  (a word and a space) is handed to a call of core/Words.h, and PrintOut and PrintError are never
  handed a literal of words.

Usage: test_catalog.py SOURCE_ROOT
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import catalog  # noqa: E402

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
CATALOG_CALLS = ("Translated", "TranslatedCount", "Words", "CountWords")
# The folders whose sources make v4conv and its messages.
PROGRAM_FOLDERS = ("cli", "core", "pack", "output", "extract", "decode", "encode", "png", "sheet",
                   "font")
# Literals of words that are no message: what the code promises its callers, never shown to a user.
NOT_MESSAGE_CALLS = ("assert", "static_assert", "length_error")
# ...and words that are names or pictures, each with why.
NOT_MESSAGES = {
    ("sheet/ContactSheet.cpp", "NO PIXELS"): "a caption drawn into the sheet by the 5 x 7 font, "
                                              "which has capitals and digits only",
    ("cli/WidePath.cpp", r"\\\\?\\UNC\\"): "the prefix of a long network path on Windows",
}


def messages(entries):
    """The messages of entries: each msgid, with its plural for one that counts."""
    return {(e.msgid, e.plural) for e in entries if e.msgid and not e.obsolete}


def potfiles():
    with open(os.path.join(ROOT, "po", "POTFILES.in"), encoding="utf-8") as listing:
        return [line.strip() for line in listing if line.strip() and not line.startswith("#")]


def program_sources():
    for folder in PROGRAM_FOLDERS:
        for directory, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(directory, name), ROOT)


def literals(source):
    """The string literals of C++ source outside comments, each with its line and the name of the
    innermost call it is an argument of (None outside any call)."""
    found = []
    calls = []  # the name before each open parenthesis, or None for a parenthesis of no call
    line = 1
    at = 0
    length = len(source)
    while at < length:
        c = source[at]
        if source.startswith("//", at):
            at = source.find("\n", at)
            at = length if at < 0 else at
        elif source.startswith("/*", at):
            end = source.index("*/", at)
            line += source.count("\n", at, end)
            at = end + 2
        elif c == "#" and source[source.rfind("\n", 0, at) + 1:at].strip() == "":
            # A preprocessor line: its quotes are file names, not text.
            end = source.find("\n", at)
            at = length if end < 0 else end
        elif c == "'":
            end = at + 1
            while source[end] != "'":
                end += 2 if source[end] == "\\" else 1
            at = end + 1
        elif c == '"':
            end = at + 1
            while source[end] != '"':
                end += 2 if source[end] == "\\" else 1
            found.append((line, source[at + 1:end], calls[-1] if calls else None))
            at = end + 1
        elif c == "(":
            name = re.search(r"([A-Za-z_]\w*)\s*$", source[max(0, at - 80):at])
            calls.append(name.group(1) if name else None)
            at += 1
        elif c == ")":
            if calls:
                calls.pop()
            at += 1
        else:
            if c == "\n":
                line += 1
            at += 1
    return found


def has_words(text):
    """Whether a literal reads as words: a word of two letters or more (escapes, {N} and printf's
    conversions aside) and a space."""
    text = re.sub(r"\\.", " ", text)
    text = re.sub(r"%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t)?[a-zA-Z%]", " ", text)
    return " " in text and any(re.fullmatch(r"[A-Za-z]{2,}", w) for w in re.findall(r"\w+", text))


def words_outside_the_catalog(path, source):
    """What of source reaches the user around the catalog: literals of words that are no argument
    of a catalog call, and PrintOut or PrintError handed a literal with a word."""
    problems = []
    for line, text, call in literals(source):
        if not has_words(text) or call in CATALOG_CALLS + NOT_MESSAGE_CALLS:
            continue
        if (path, text) not in NOT_MESSAGES:
            problems.append(f"{path}:{line}: \"{text}\" is words outside the catalog")
    for found in re.finditer(r"\bPrint(?:Out|Error)\s*\(\s*(?:std::string\s*\(\s*)?\"", source):
        text = source[found.end():source.index('"', found.end())]
        if any(re.fullmatch(r"[A-Za-z]{2,}", w) for w in re.findall(r"\w+", text)):
            line = source.count("\n", 0, found.start()) + 1
            problems.append(f"{path}:{line}: PrintOut or PrintError of words outside the catalog")
    return problems


class Catalog(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pot = catalog.parse_po(os.path.join(ROOT, "po", "v4conv.pot"))
        cls.ja = catalog.parse_po(os.path.join(ROOT, "po", "ja.po"))
        with tempfile.TemporaryDirectory() as directory:
            extracted = os.path.join(directory, "extracted.pot")
            subprocess.run([os.path.join(ROOT, "scripts", "extract-messages.sh"), extracted],
                           check=True)
            cls.extracted = catalog.parse_po(extracted)

    def test_the_template_and_ja_po_hold_every_message_of_the_sources(self):
        sources = messages(self.extracted)
        self.assertGreater(len(sources), 150, "xgettext found too few messages")
        for name, entries in (("po/v4conv.pot", self.pot), ("po/ja.po", self.ja)):
            with self.subTest(name):
                held = messages(entries)
                self.assertEqual(sorted(sources - held), [],
                                 f"messages of the sources missing from {name}: run "
                                 "scripts/extract-messages.sh and msgmerge")
                self.assertEqual(sorted(held - sources), [],
                                 f"messages of {name} that the sources no longer have")

    def test_ja_po_translates_every_message_whole(self):
        header = self.ja[0]
        self.assertEqual(header.msgid, "")
        self.assertIn("Plural-Forms: nplurals=1; plural=0;", header.msgstr[0])
        self.assertIn("charset=UTF-8", header.msgstr[0])
        for entry in self.ja[1:]:
            with self.subTest(entry.msgid):
                self.assertFalse(entry.obsolete, "an obsolete entry is left")
                self.assertNotIn("fuzzy", entry.flags)
                self.assertEqual(sorted(entry.msgstr), [0], "Japanese has one form")
                translation = entry.msgstr[0]
                self.assertNotEqual(translation, "", "not translated")
                english = entry.english_forms()
                self.assertEqual(catalog.placeholders(translation),
                                 set().union(*map(catalog.placeholders, english)))
                self.assertEqual(translation.endswith("\n"), entry.msgid.endswith("\n"))
                self.assertNotIn("%", re.sub(r"\{\d+\}%", "", translation),
                                 "no printf conversion in a message")

    def test_msgfmt_accepts_ja_po(self):
        subprocess.run(["msgfmt", "--check", "--output-file=/dev/null",
                        os.path.join(ROOT, "po", "ja.po")], check=True)

    def test_potfiles_names_every_source_of_messages(self):
        listed = set(potfiles())
        call = re.compile(r"\b(?:%s)\s*\(" % "|".join(CATALOG_CALLS))
        for path in program_sources():
            if path.startswith("core/Words."):
                continue  # the calls themselves
            with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                uses = any(call.search(line) for line in f)
            if uses:
                self.assertIn(path, listed, f"{path} hands messages to the catalog")

    def test_no_words_reach_the_user_around_the_catalog(self):
        problems = []
        for path in program_sources():
            with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                problems += words_outside_the_catalog(path, f.read())
        self.assertEqual(problems, [])

    def test_the_scan_finds_words_outside_the_catalog(self):
        # The scan itself, on the forms it must tell apart.
        source = ('x = Words("it is {1}", a); PrintError(Words("v4conv: done\\n"));\n'
                  'return "it is not"; f(Translated("fine words"), "plain words");\n'
                  'PrintOut("v4conv " V4_VERSION "\\n"); PrintOut("done\\n");\n'
                  'const char* k = "%3d%%"; // "a comment of words"\n'
                  'assert(x && "what the code promises");\n')
        self.assertEqual(words_outside_the_catalog("x.cpp", source), [
            'x.cpp:2: "it is not" is words outside the catalog',
            'x.cpp:2: "plain words" is words outside the catalog',
            'x.cpp:3: "done\\n" is words outside the catalog',
            "x.cpp:3: PrintOut or PrintError of words outside the catalog"])

if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
