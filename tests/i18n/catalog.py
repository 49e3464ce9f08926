"""The catalog of v4conv's messages as the tests read it: the entries of a .po file, and the
translation of what v4conv printed in English into what it must print in the catalog's language.

A message is a template of the catalog whose placeholders {1}, {2} ... hold names, numbers or
other messages. To translate an output, each of its lines (a message may span several) is matched
against the templates that end a line, its placeholders' words are translated in turn (a clause,
a list joined by a template, the system's text of an errno), and the translation is filled with
them. A line that is no message must be names alone (paths, file names, numbers, JSON); a line
of English words that no template explains is a message printed outside the catalog.
"""

import ast
import errno
import json
import locale
import os
import re

PLACEHOLDER = re.compile(r"\{(\d+)\}")


class Entry:
    def __init__(self):
        self.msgid = None
        self.plural = None
        self.msgstr = {}
        self.flags = set()
        self.obsolete = False

    def english_forms(self):
        return [self.msgid] + ([self.plural] if self.plural is not None else [])


def parse_po(path):
    """The entries of a .po file, its header (msgid "") first."""
    entries = []
    entry = None
    field = None
    with open(path, encoding="utf-8") as po:
        lines = po.read().split("\n")
    for line in lines + [""]:
        if not line.strip():
            if entry is not None and entry.msgid is not None:
                entries.append(entry)
            entry, field = None, None
            continue
        if entry is None:
            entry = Entry()
        if line.startswith("#~"):
            entry.obsolete = True
            line = line[2:].lstrip()
            if not line:
                continue
        elif line.startswith("#,"):
            entry.flags.update(flag.strip() for flag in line[2:].split(","))
            continue
        elif line.startswith("#"):
            continue
        keyword = re.match(r'(msgid_plural|msgid|msgstr\[(\d+)\]|msgstr) (".*")$', line)
        if keyword:
            value = ast.literal_eval(keyword.group(3))
            if keyword.group(1) == "msgid":
                field = "msgid"
                entry.msgid = value
            elif keyword.group(1) == "msgid_plural":
                field = "plural"
                entry.plural = value
            else:
                field = int(keyword.group(2) or 0)
                entry.msgstr[field] = value
        elif line.startswith('"'):
            value = ast.literal_eval(line)
            if field == "msgid":
                entry.msgid += value
            elif field == "plural":
                entry.plural += value
            else:
                entry.msgstr[field] += value
        else:
            raise ValueError(f"{path}: cannot read the line {line!r}")
    return entries


def placeholders(text):
    return set(PLACEHOLDER.findall(text))


def system_texts(language_locale):
    """The system's text of every errno, in English and in the locale's language: v4conv says
    them as the system words them."""
    texts = {}
    saved = (locale.setlocale(locale.LC_MESSAGES), locale.setlocale(locale.LC_CTYPE))
    try:
        for code in errno.errorcode:
            english = os.strerror(code)
            locale.setlocale(locale.LC_MESSAGES, language_locale)
            locale.setlocale(locale.LC_CTYPE, language_locale)
            texts[english] = os.strerror(code)
            locale.setlocale(locale.LC_MESSAGES, "C")
            locale.setlocale(locale.LC_CTYPE, "C")
    finally:
        locale.setlocale(locale.LC_MESSAGES, saved[0])
        locale.setlocale(locale.LC_CTYPE, saved[1])
    return texts


# The templates that join two parts of a list, from the loosest: a list of clauses, of counts or
# names, of names, of pairs. A part of a list must be a message or names alone.
JOINS = ("{1}; {2}", "{1}, {2}", "{1} and {2}", "{1} with {2}")


def is_names(text):
    """Whether text reads as names and numbers alone: no word of letters alone (a file name has a
    dot, a path a slash), no bracket left open."""
    if any(re.fullmatch(r"[A-Za-z]{2,}", word.strip("()'\":;,.")) for word in text.split()):
        return False
    depth = 0
    for c in text:
        depth += {"(": 1, ")": -1}.get(c, 0)
        if depth < 0:
            return False
    return depth == 0


class Template:
    """One English form of a message, as a pattern that finds its placeholders' words."""

    def __init__(self, english, translation):
        self.english = english
        self.translation = translation
        self.join = english in JOINS
        self.literal = len(PLACEHOLDER.sub("", english))
        pattern = ""
        at = 0
        self.order = []
        for found in PLACEHOLDER.finditer(english):
            pattern += re.escape(english[at:found.start()])
            number = found.group(1)
            if number in self.order:
                pattern += "(?P=p%s)" % number
            else:
                pattern += "(?P<p%s>[^\n]+?)" % number
                self.order.append(number)
            at = found.end()
        pattern += re.escape(english[at:])
        self.pattern = re.compile(pattern)

    def rank(self):
        """Joins first, the loosest first, so that a list is split before its parts are read; then
        the most specific: of two templates that match, the one with more words of its own."""
        return (JOINS.index(self.english), 0) if self.join else (len(JOINS), -self.literal)


class Unexplained(Exception):
    pass


class Catalog:
    def __init__(self, po_path, language_locale):
        entries = [e for e in parse_po(po_path) if e.msgid and not e.obsolete]
        self.entries = entries
        self.lines = []    # the templates that end a line: what v4conv prints
        self.clauses = []  # the templates inside a message
        for entry in entries:
            for english in entry.english_forms():
                template = Template(english, entry.msgstr.get(0, ""))
                (self.lines if english.endswith("\n") else self.clauses).append(template)
        self.lines.sort(key=Template.rank)
        self.clauses.sort(key=Template.rank)
        self.words = {e.msgid: e.msgstr.get(0, "") for e in entries}
        self.system = system_texts(language_locale)

    def translate_words(self, text):
        """The translation of the words that fill a placeholder, and whether they are explained:
        a message of the catalog, a text of the system, or names as they are."""
        if text in self.system:
            return self.system[text], True
        for template in self.clauses:
            match = template.pattern.fullmatch(text)
            if match:
                words = self.placeholder_words(template, match)
                if words is not None:
                    return self.fill(template, words), True
        return text, is_names(text)

    def placeholder_words(self, template, match):
        """The translated words of each placeholder of a match, or None for a list whose parts are
        not all explained: the match split it where it is not a list."""
        words = {}
        for number in template.order:
            translated, explained = self.translate_words(match.group("p" + number))
            if template.join and not explained:
                return None
            words[number] = translated
        return words

    @staticmethod
    def fill(template, words):
        return PLACEHOLDER.sub(lambda p: words.get(p.group(1), p.group(0)), template.translation)

    def translate_output(self, english):
        """What v4conv must print in the catalog's language, given what it printed in English."""
        translated = ""
        at = 0
        while at < len(english):
            for template in self.lines:
                match = template.pattern.match(english, at)
                if match:
                    translated += self.fill(template, self.placeholder_words(template, match))
                    at = match.end()
                    break
            else:
                end = english.find("\n", at)
                end = len(english) if end < 0 else end + 1
                translated += self.translate_names_line(english[at:end])
                at = end
        return translated

    def translate_names_line(self, line):
        """A line that is no message: a row of list's table (its headings and yes-or-no words are
        messages, its cells are placed anew in the other language's columns, which the caller
        compares cell by cell), JSON (the same in every language: its "why" is English, for the
        programs that read it), or names alone."""
        text = line.rstrip("\n")
        cells = re.split(r"  +", text.strip())
        if len(cells) == 8:
            return "\t".join(self.words.get(cell, cell) for cell in cells) + "\n"
        if text.startswith("{"):
            return json.dumps(json.loads(text), ensure_ascii=False) + "\n"
        if not is_names(text):
            raise Unexplained(f"the line {line!r} has English words but is no message of the "
                              "catalog")
        return line


def table_cells(output):
    """An output with each row of list's table (eight cells two or more spaces apart) as its cells
    joined by tabs, and JSON lines read: what translate_output gives for them."""
    lines = []
    for line in output.splitlines(keepends=True):
        text = line.rstrip("\n")
        cells = re.split(r"  +", text.strip())
        if len(cells) == 8:
            lines.append("\t".join(cells) + "\n")
        elif text.startswith("{"):
            lines.append(json.dumps(json.loads(text), ensure_ascii=False) + "\n")
        else:
            lines.append(line)
    return "".join(lines)
