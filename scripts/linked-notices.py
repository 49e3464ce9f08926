#!/usr/bin/python3
"""Prints, of a machine-readable Debian copyright file, what applies to the parts of a source that
a program links: the header, the paragraphs whose Files match one of the patterns, and the licences
they name. So the notices of mingw-w64 that ship with the Windows programs are those of its runtime
and of winpthreads, and not of the thousands of headers that nothing links.

Usage: linked-notices.py COPYRIGHT PATTERN...
A pattern is a path prefix such as mingw-w64-crt/; one that begins with "!" leaves out the paths
that have that prefix (!mingw-w64-crt/profile/).
"""

import re
import sys


def paragraphs(text):
    return [p for p in re.split(r"\n\s*\n", text) if p.strip()]


def field(paragraph, name):
    match = re.search(r"^" + name + r":[ \t]*(.*(?:\n[ \t]+.*)*)", paragraph, re.MULTILINE)
    return match.group(1) if match else None


def linked(name, patterns):
    """Whether the path name (a pattern of the file, "*" for every file) is of the linked parts."""
    if name == "*":
        return True
    left_out = [p[1:] for p in patterns if p.startswith("!")]
    return (any(name.startswith(p) for p in patterns if not p.startswith("!")) and
            not any(name.startswith(p) for p in left_out))


def main():
    path, *patterns = sys.argv[1:]
    with open(path, encoding="utf-8") as f:
        parts = paragraphs(f.read())
    kept, licences = [parts[0]], set()
    for part in parts[1:]:
        files = field(part, "Files")
        if files is None:
            continue
        if any(linked(name, patterns) for name in files.split()):
            kept.append(part)
            named = field(part, "License").splitlines()[0].strip()
            licences.update(re.split(r"\s+(?:and|or)\s+", named))
    for part in parts[1:]:
        if field(part, "Files") is None and field(part, "License") is not None:
            if field(part, "License").splitlines()[0].strip() in licences:
                kept.append(part)
    print("\n\n".join(kept))


if __name__ == "__main__":
    main()
