#!/usr/bin/python3
"""make install and make uninstall (scripts/install.sh) on the build tree, into scratch roots:
install refuses what has not been built, and installs nothing then; uninstall, with the same
DESTDIR, removes every file installed and the folders the install made once they are empty, and
keeps the folders that were there before and any file that is not its own, after one install or
two.

Usage: test_install.py SOURCE_ROOT BUILD_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT, BUILD = (os.path.abspath(p) for p in sys.argv[1:3])
SCRIPT = os.path.join(ROOT, "scripts", "install.sh")
PREFIX = "/usr/local"
INSTALLED = ["bin/v4conv", "share/man/man1/v4conv.1.gz", "share/man/ja/man1/v4conv.1.gz",
             "share/locale/ja/LC_MESSAGES/v4conv.mo", "share/doc/v4conv/copyright",
             "share/doc/v4conv/changelog.gz"]
RECORDS = ["install_manifest.txt", "install_folders.txt"]


def run(action, build, destdir, *arguments):
    return subprocess.run([SCRIPT, action, build, *arguments], capture_output=True, text=True,
                          env=dict(os.environ, DESTDIR=destdir))


def tree(root):
    """Every folder and file under root, relative to it."""
    found = set()
    for directory, folders, files in os.walk(root):
        for name in folders + files:
            found.add(os.path.relpath(os.path.join(directory, name), root))
    return found


class Install(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="v4install-")
        # The build tree's own records of a real install are kept aside and put back.
        self.kept = os.path.join(self.scratch, "kept")
        os.mkdir(self.kept)
        for record in RECORDS:
            if os.path.exists(os.path.join(BUILD, record)):
                shutil.move(os.path.join(BUILD, record), self.kept)

    def tearDown(self):
        for record in RECORDS:
            path = os.path.join(BUILD, record)
            if os.path.exists(path):
                os.remove(path)
            if os.path.exists(os.path.join(self.kept, record)):
                shutil.move(os.path.join(self.kept, record), BUILD)
        shutil.rmtree(self.scratch)

    def test_what_is_not_built_is_refused_and_nothing_installed(self):
        root = os.path.join(self.scratch, "root")
        empty_build = os.path.join(self.scratch, "build")
        os.mkdir(empty_build)
        result = run("install", empty_build, root, PREFIX)
        self.assertEqual(result.returncode, 1)
        self.assertIn("make programs", result.stderr)
        self.assertFalse(os.path.exists(root))

    def test_uninstall_removes_the_files_and_the_folders_the_install_made(self):
        root = os.path.join(self.scratch, "root")
        # Folders and a file that were there before the install are not its own.
        before = os.path.join(root, "usr/local/share/doc/other")
        os.makedirs(before)
        with open(os.path.join(before, "README"), "w") as other:
            other.write("not v4conv's\n")
        os.makedirs(os.path.join(root, "usr/local/share/man/man1"))
        existing = tree(root)
        for installs in (1, 2):
            with self.subTest(installs=installs):
                for _ in range(installs):
                    result = run("install", BUILD, root, PREFIX)
                    self.assertEqual(result.returncode, 0, result.stderr)
                for name in INSTALLED:
                    self.assertTrue(os.path.isfile(os.path.join(root, "usr/local", name)), name)
                result = run("uninstall", BUILD, root)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(tree(root), existing)
                result = run("uninstall", BUILD, root)
                self.assertEqual(result.returncode, 1)  # nothing is left to uninstall


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
