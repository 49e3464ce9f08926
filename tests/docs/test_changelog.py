#!/usr/bin/python3
"""The changelog as the build configures it (packaging/changelog): its newest entry carries the
version that `v4conv --version` prints, which both take from the project's version, and every
entry is in the form Debian's tools read, newest first.

Usage: test_changelog.py PATH/TO/v4conv PATH/TO/BUILT/changelog
"""

import re
import subprocess
import sys

ENTRY = re.compile(r"^v4conv \(([0-9][0-9.]*)\) \w+; urgency=\w+$")
TRAILER = re.compile(r"^ -- .+ <[^>]+>  \w{3}, \d\d \w{3} \d{4} \d\d:\d\d:\d\d [+-]\d{4}$")


def main():
    v4conv, changelog = sys.argv[1:3]
    version = subprocess.run([v4conv, "--version"], capture_output=True, text=True, check=True,
                             env={"LC_ALL": "C"}).stdout.splitlines()[0].split()[-1]
    with open(changelog, encoding="utf-8") as text:
        lines = text.read().splitlines()
    failures = []
    versions = [m.group(1) for m in map(ENTRY.match, lines) if m]
    if not versions or not ENTRY.match(lines[0]):
        failures.append(f"the changelog does not begin with an entry: {lines[:1]}")
    elif versions[0] != version:
        failures.append(f"the newest entry is {versions[0]}, v4conv --version says {version}")
    trailers = [line for line in lines if line.startswith(" -- ")]
    if len(trailers) != len(versions) or not all(TRAILER.match(t) for t in trailers):
        failures.append(f"{len(versions)} entries, {len(trailers)} trailers: {trailers}")
    as_numbers = [tuple(int(p) for p in v.split(".")) for v in versions]
    if as_numbers != sorted(as_numbers, reverse=True) or len(set(versions)) != len(versions):
        failures.append(f"the entries are not newest first: {versions}")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(versions)} entries checked, the newest {versions[:1]}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
