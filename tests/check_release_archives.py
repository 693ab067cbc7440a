"""The release's archives hold what a user needs, each file as built. The
Windows zip: the program, whose manifest names the version, its licence and
readme. The page's archive: every file that its page, the page's manifest and
its service worker name, found by reading them as unpacked from the archive,
and nothing else; and the unpacked page plays offline after one visit (the
web tests' own check, in Chromium). The source archive: the commit's tracked
files, read-only but for the owner's write, and runnable too when they begin
with "#!". The members of each are dated alike.

  check_release_archives.py SOURCE_DIR WINDOWS_DIR WEB_DIR WEB_BUILD_DIR VERSION FRAME_MATCH
"""
import html.parser
import json
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import unittest
import urllib.parse
import xml.etree.ElementTree as ElementTree
import zipfile

SOURCE_DIR, WINDOWS_DIR, WEB_DIR, WEB_BUILD_DIR, VERSION, FRAME_MATCH = sys.argv[1:7]
del sys.argv[1:7]
# Where the page is served from, to resolve what its files name.
ORIGIN = "https://page.invalid/"


def read(path):
    with open(path, "rb") as f:
        return f.read()


class NamedUrls(html.parser.HTMLParser):
    """What a page's elements name: every src and href, and which of them
    are scripts and which the manifest."""

    def __init__(self):
        super().__init__()
        self.urls, self.scripts, self.manifests = [], [], []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.urls += [attrs[name] for name in ("src", "href") if attrs.get(name)]
        if tag == "script" and attrs.get("src"):
            self.scripts.append(attrs["src"])
        if tag == "link" and "manifest" in (attrs.get("rel") or "").split():
            self.manifests.append(attrs["href"])


def page_file(url, named_in):
    """The page's file that a URL in the file named_in names."""
    resolved = urllib.parse.urlsplit(urllib.parse.urljoin(ORIGIN + named_in, url))
    if f"{resolved.scheme}://{resolved.netloc}/" != ORIGIN:
        raise AssertionError(f"{named_in} names {url}, which is not the page's own")
    path = urllib.parse.unquote(resolved.path)[1:]
    return path + "index.html" if path == "" or path.endswith("/") else path


def manifest_urls(value):
    """The manifest's start_url and every src in it: icons, screenshots, shortcuts' icons."""
    if isinstance(value, list):
        return [url for item in value for url in manifest_urls(item)]
    if not isinstance(value, dict):
        return []
    own = [value[key] for key in ("start_url", "src") if isinstance(value.get(key), str)]
    return own + [url for item in value.values() for url in manifest_urls(item)]


def files_named(page):
    """Each file that the page (a name -> content map) names, with the files
    that name it: index.html's elements, the manifest that it links, the
    workers that its scripts register and each worker's list of files to
    keep. Also the workers, and the files that their lists keep."""
    named = {"index.html": {"the page's address"}}

    def name(urls, named_in):
        """The files that the URLs in named_in name, each noted as named."""
        files = [page_file(url, named_in) for url in urls]
        for file in files:
            named.setdefault(file, set()).add(named_in)
        return files

    markup = NamedUrls()
    markup.feed(page["index.html"].decode())
    name(markup.urls, "index.html")
    for manifest in name(markup.manifests, "index.html"):
        if manifest in page:
            name(manifest_urls(json.loads(page[manifest])), manifest)
    workers = [worker for script in name(markup.scripts, "index.html") if script in page
               for worker in name(re.findall(r'serviceWorker\.register\("([^"]+)"', page[script].decode()), script)]
    kept = set()
    for worker in (worker for worker in workers if worker in page):
        listed = re.search(r"^const FILES = (\[.*\]);$", page[worker].decode(), re.M)
        kept.update(name(json.loads(listed[1]) if listed else [], worker))
    return named, workers, kept


def offline_play(folder):
    """What the web tests' check of play offline says of the page in folder,
    or None when it passed, having run."""
    result = subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "tests", "web", "web_test.py"),
                             "--page", folder, "--frame-match", FRAME_MATCH, "--engines", "Chromium",
                             "-k", "test_after_one_visit_the_game_plays_offline"],
                            capture_output=True, text=True)
    said = result.stdout + result.stderr
    ran = re.search(r"^Ran (\d+) tests? in ", said, re.M)
    passed = result.returncode == 0 and ran and int(ran[1]) == 1 and said.rstrip().endswith("\nOK")
    return None if passed else said[-3000:]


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
            # The manifest that Windows reads from the program, which names
            # the version in four parts.
            manifest = re.search(rb"<assembly .*?</assembly>", archive.read("paddleball/paddleball.exe"), re.S)
            self.assertIsNotNone(manifest, "the program holds no manifest")
            identity = ElementTree.fromstring(manifest[0]).find("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
            self.assertEqual(identity.get("version"), VERSION + ".0")

    def test_page_archive_holds_what_the_page_names_and_plays_offline_from_it(self):
        prefix = f"paddleball-{VERSION}-web/"
        with tarfile.open(os.path.join(WEB_BUILD_DIR, f"paddleball-{VERSION}-web.tar.gz")) as archive:
            members = archive.getmembers()
            for member in members:
                self.assertTrue(member.isfile() and member.name.startswith(prefix), member.name)
                self.assertNotIn("..", member.name.split("/"), member.name)
                self.assertEqual((member.uid, member.gid, member.mode), (0, 0, 0o644), member.name)
            self.assertEqual(len({m.mtime for m in members}), 1, "members dated differently")
            page = {m.name[len(prefix):]: archive.extractfile(m).read() for m in members}
        named, workers, kept = files_named(page)
        self.assertEqual({file: sorted(by) for file, by in named.items() if file not in page}, {},
                         "named, yet not in the archive (named by)")
        self.assertEqual(sorted(set(page) - set(named)), [], "in the archive, yet named by none of its files")
        self.assertEqual(len(workers), 1, "the page's scripts register no service worker, or several")
        self.assertIn("paddleball.wasm", kept)
        # For play offline the worker keeps all but itself.
        self.assertEqual(sorted(set(named) - kept - set(workers)), [], "named, yet not kept by the worker")
        for file, content in page.items():
            self.assertEqual(content, read(os.path.join(WEB_DIR, file)), f"{file} differs from the built page's")
        with tempfile.TemporaryDirectory() as folder:
            for file, content in page.items():
                os.makedirs(os.path.dirname(os.path.join(folder, file)), exist_ok=True)
                with open(os.path.join(folder, file), "wb") as f:
                    f.write(content)
            failure = offline_play(folder)
            if failure:
                self.fail(f"the unpacked page does not play offline after one visit:\n{failure}")

    def test_source_archive_holds_the_tracked_files_of_the_commit(self):
        tracked = subprocess.run(["git", "-C", SOURCE_DIR, "ls-tree", "-r", "-z", "--full-tree", "--name-only", "HEAD"],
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
                # What runs is what a shell can run: a file that begins with
                # "#!", whatever mode git keeps for it.
                wrong = []
                for member in archive.getmembers():
                    runs = member.isdir() or member.isfile() and archive.extractfile(member).read(2) == b"#!"
                    if not member.issym() and member.mode != (0o755 if runs else 0o644):
                        wrong.append(f"{member.name} {member.mode:o}")
                    if (member.uid, member.gid) != (0, 0):
                        wrong.append(f"{member.name} owned by {member.uid}:{member.gid}")
                self.assertEqual(wrong, [], "members whose modes are not 755 for what runs, else 644")


if __name__ == "__main__":
    unittest.main(verbosity=2)
