"""The release's archives hold exactly what they should, each file as built:
the Windows zip the program, its licence and readme; the page's archive the
files that its service worker keeps, and the worker; the source archive the
commit's tracked files. The members of each are dated alike.

  check_release_archives.py SOURCE_DIR WINDOWS_DIR WEB_DIR WEB_BUILD_DIR VERSION
"""
import json
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

SOURCE_DIR, WINDOWS_DIR, WEB_DIR, WEB_BUILD_DIR, VERSION = sys.argv[1:6]
del sys.argv[1:6]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def worker_files():
    """The files that the page's service worker keeps, as its own list says."""
    text = read(os.path.join(WEB_DIR, "sw.js")).decode()
    listed = json.loads(re.search(r"^const FILES = (\[.*\]);$", text, re.M).group(1))
    return [name for name in listed if name != "./"]


class ReleaseArchives(unittest.TestCase):
    def test_windows_zip_holds_the_program_its_licence_and_readme(self):
        expected = {
            "paddleball/paddleball.exe": os.path.join(WINDOWS_DIR, "paddleball.exe"),
            "paddleball/LICENSE.txt": os.path.join(SOURCE_DIR, "LICENSE"),
            "paddleball/README.txt": os.path.join(SOURCE_DIR, "packaging", "windows", "README.txt"),
        }
        with zipfile.ZipFile(os.path.join(WINDOWS_DIR, f"paddleball-{VERSION}-windows.zip")) as archive:
            self.assertEqual(sorted(archive.namelist()), sorted(expected))
            for name, built in expected.items():
                self.assertEqual(archive.read(name), read(built), name)
            self.assertEqual(len({info.date_time for info in archive.infolist()}), 1)

    def test_page_archive_holds_what_the_worker_keeps(self):
        files = worker_files() + ["sw.js"]
        self.assertIn("paddleball.wasm", files)
        prefix = f"paddleball-{VERSION}-web/"
        with tarfile.open(os.path.join(WEB_BUILD_DIR, f"paddleball-{VERSION}-web.tar.gz")) as archive:
            members = archive.getmembers()
            self.assertEqual(sorted(m.name for m in members), sorted(prefix + f for f in files))
            for member in members:
                self.assertEqual(archive.extractfile(member).read(),
                                 read(os.path.join(WEB_DIR, member.name[len(prefix):])), member.name)
                self.assertEqual((member.uid, member.gid, member.mode), (0, 0, 0o644), member.name)
            self.assertEqual(len({m.mtime for m in members}), 1, "members dated differently")

    def test_source_archive_holds_the_tracked_files_of_the_commit(self):
        tracked = subprocess.run(["git", "-C", SOURCE_DIR, "ls-tree", "-r", "-z", "--name-only", "HEAD"],
                                 check=True, capture_output=True).stdout.decode().split("\0")
        commit_time = int(subprocess.run(["git", "-C", SOURCE_DIR, "log", "-1", "--format=%ct", "HEAD"],
                                         check=True, capture_output=True, text=True).stdout)
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "source.tar.gz")
            # Without SOURCE_DATE_EPOCH, the archive is dated by the commit.
            env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
            subprocess.run([os.path.join(SOURCE_DIR, "scripts", "release"), "--source", path], check=True, env=env)
            with tarfile.open(path) as archive:
                files = [m for m in archive.getmembers() if m.isfile() or m.issym()]
                prefix = f"paddleball-{VERSION}/"
                self.assertEqual(sorted(m.name for m in files), sorted(prefix + f for f in tracked if f))
                self.assertEqual({m.mtime for m in files}, {commit_time})
                readme = archive.extractfile(prefix + "README.md").read()
                self.assertEqual(readme, subprocess.run(["git", "-C", SOURCE_DIR, "show", "HEAD:README.md"],
                                                        check=True, capture_output=True).stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
