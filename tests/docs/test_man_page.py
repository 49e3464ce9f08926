#!/usr/bin/python3
"""The man page v4conv(1) against the program it documents, in English or in Japanese.

Every command and option that `v4conv --help` and the help of each command name, in the page's
language, must appear in the man page, and so must every exit status that the help lists; the
page's header must carry the version that `v4conv --version` prints, so that a new option, status
or release cannot leave the page behind.

Usage: test_man_page.py PATH/TO/v4conv PATH/TO/v4conv.1 [en|ja]
"""

import os
import re
import subprocess
import sys

# An option token: one or two dashes and a word, not inside a word ("8-bit", "write-behind").
OPTION = re.compile(r"(?<![\w-])--?[a-z][a-z-]*(?![\w-])")


COMMANDS = ("convert", "list", "pack", "sheet", "mask")

# Each language: the locale v4conv runs in, the words that begin the help's synopsis lines, its
# heading of the exit statuses, and the page's section of them.
LANGUAGES = {
    "en": ("C", r"Usage:|  or:", "Exit status:", "EXIT STATUS"),
    "ja": ("ja_JP.UTF-8", r"使い方:|または:", "終了コード:", "終了コード"),
}


def run(v4conv, language, *arguments):
    environment = dict(os.environ, LC_ALL=LANGUAGES[language][0])
    environment.pop("LANGUAGE", None)
    return subprocess.run([v4conv, *arguments], capture_output=True, text=True, check=True,
                          env=environment).stdout


def usage_terms(usage, language):
    """The commands (the word after `v4conv` on each synopsis line) and the options of the usage."""
    synopsis = LANGUAGES[language][1]
    commands = set(re.findall(r"^(?:%s)\s*v4conv ([a-z]+)" % synopsis, usage, re.MULTILINE))
    return commands | set(OPTION.findall(usage))


def exit_statuses(usage, language):
    """The statuses of the help's list of exit statuses."""
    listing = usage.split(LANGUAGES[language][2] + "\n", 1)[-1]
    return set(re.findall(r"^  (\d+)  ", listing, re.MULTILINE))


def man_page_text(roff):
    """The page as a reader sees its words: font changes and escaped dashes undone."""
    text = re.sub(r"\\f(?:\[[^]]*\]|\(..|.)", "", roff)
    return text.replace("\\-", "-").replace("\\&", "")


def main():
    v4conv, man_page = sys.argv[1:3]
    language = sys.argv[3] if len(sys.argv) > 3 else "en"
    with open(man_page, encoding="utf-8") as page:
        roff = page.read()
    text = man_page_text(roff)
    failures = []

    usage = run(v4conv, language, "--help") + "".join(
        run(v4conv, language, "help", c) for c in COMMANDS)
    if language != "en" and usage == run(v4conv, "en", "--help") + "".join(
            run(v4conv, "en", "help", c) for c in COMMANDS):
        failures.append(f"the help is not in the language {language}")
    terms = usage_terms(usage, language)
    if len(terms) < 10:
        failures.append(f"the usage text gave only {sorted(terms)}: its layout changed")
    for term in sorted(terms):
        if not re.search(r"(?<![\w-])" + re.escape(term) + r"(?![\w-])", text):
            failures.append(f"{term} is in the usage text but not in the man page")

    statuses = exit_statuses(run(v4conv, language, "--help"), language)
    if len(statuses) < 5:
        failures.append(f"the help lists only the exit statuses {sorted(statuses)}")
    exit_section = text.split(".SH " + LANGUAGES[language][3], 1)[-1].split("\n.SH", 1)[0]
    for status in sorted(statuses):
        if not re.search(r"(?m)^\.?(?:TP\n)?\s*" + status + r"\b", exit_section):
            failures.append(f"exit status {status} is in the help but not in EXIT STATUS")

    version = run(v4conv, language, "--version").strip()  # "v4conv 0.10"
    header = next((line for line in roff.splitlines() if line.startswith(".TH ")), "")
    if f'"{version}"' not in header:
        failures.append(f"the man page's header {header!r} does not carry {version!r}")

    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(terms)} terms of the usage text checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
