#!/usr/bin/python3
"""Unpacks a zip as Windows does, on a file system that ignores the case of names, and checks that
every file arrives whole: no two names of the zip may differ only in case, or the later would
replace the earlier.

Usage: check-zip-case.py ZIP
Ends with "N passed, M failed" over the zip's files.
"""

import sys
import zipfile


def main():
    archive = zipfile.ZipFile(sys.argv[1])
    unpacked = {}  # the names as a case-insensitive file system keys them -> (name, bytes)
    failures = []
    for entry in archive.infolist():
        key = entry.filename.casefold()
        if key in unpacked and unpacked[key][0] != entry.filename:
            failures.append(f"{entry.filename} replaces {unpacked[key][0]} where case is ignored")
        unpacked[key] = (entry.filename, archive.read(entry))
    files = [e for e in archive.infolist() if not e.is_dir()]
    for entry in files:
        name, data = unpacked[entry.filename.casefold()]
        if name != entry.filename or data != archive.read(entry):
            failures.append(f"{entry.filename} does not arrive as it is in the zip")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(files) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
