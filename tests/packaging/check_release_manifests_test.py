"""The manifests cmake/release_manifests.cmake writes, checked by
check_release_manifests.py: as written they pass; each fault a release could
carry (a rebuilt artefact, a field lost, a file that no longer parses) is
found. Run by ctest with CMAKE set to the cmake program."""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_release_manifests  # noqa: E402

SOURCE = pathlib.Path(__file__).resolve().parents[2]
CMAKE = os.environ.get("CMAKE", "cmake")
VERSION = "1.2.3"
NAME = f"velto-{VERSION}-windows-x64"
PRODUCT_CODE = "{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}"
WINGET = f"winget/manifests/v/velto/velto/{VERSION}"


def generate(artefacts, output, base_url="https://example.invalid/velto/releases/download"):
    return subprocess.run(
        [CMAKE, f"-DVERSION={VERSION}", f"-DBASE_URL={base_url}", f"-DARTEFACTS={artefacts}",
         f"-DOUTPUT={output}", f"-DPRODUCT_CODE={PRODUCT_CODE}", "-P",
         str(SOURCE / "cmake" / "release_manifests.cmake")],
        capture_output=True, text=True)


def edit_yaml(path, old, new):
    text = path.read_text(encoding="utf-8")
    assert old in text, (old, text)
    path.write_text(text.replace(old, new), encoding="utf-8")


def edit_scoop(path, change):
    document = json.loads(path.read_text(encoding="utf-8"))
    change(document)
    path.write_text(json.dumps(document), encoding="utf-8")


class Release:
    """Stand-in artefacts and the manifests written for them, in a folder of
    their own. The checker reads the zip's members, never the installer's
    insides: small files serve."""

    def __init__(self, test):
        self.folder = tempfile.TemporaryDirectory()
        root = pathlib.Path(self.folder.name)
        self.artefacts, self.manifests = root / "artefacts", root / "manifests"
        self.artefacts.mkdir()
        self.msi, self.zip = self.artefacts / f"{NAME}.msi", self.artefacts / f"{NAME}.zip"
        self.msi.write_bytes(b"an installer\n")
        self.write_zip({"velto.exe": b"MZ", "README.txt": b"velto\r\n"})
        made = generate(self.artefacts, self.manifests)
        test.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        winget = self.manifests / WINGET
        self.version = winget / "velto.velto.yaml"
        self.installer = winget / "velto.velto.installer.yaml"
        self.locale = winget / "velto.velto.locale.en-US.yaml"
        self.scoop = self.manifests / "scoop" / "velto.json"

    def write_zip(self, members):
        with zipfile.ZipFile(self.zip, "w") as archive:
            for name, data in members.items():
                archive.writestr(name, data)

    def problems(self):
        return check_release_manifests.problems_of(self.manifests, self.artefacts)


class ReleaseManifests(unittest.TestCase):
    def release(self):
        release = Release(self)
        self.addCleanup(release.folder.cleanup)
        return release

    def test_as_written_they_agree_with_the_artefacts(self):
        release = self.release()
        self.assertEqual(release.problems(), [])
        installer = release.installer.read_text(encoding="utf-8")
        self.assertIn(f"InstallerUrl: \"https://example.invalid/velto/releases/download/v{VERSION}/{NAME}.msi\"",
                      installer)
        self.assertIn(f"ProductCode: \"{PRODUCT_CODE}\"", installer)

    def test_each_fault_is_found(self):
        cases = [
            ("installer rebuilt after", lambda r: r.msi.write_bytes(b"another installer\n"),
             f"is not that of {NAME}.msi"),
            ("zip rebuilt after", lambda r: r.write_zip({"velto.exe": b"MZ, rebuilt"}), f"is not that of {NAME}.zip"),
            ("installer missing", lambda r: r.msi.unlink(), "not among the artefacts"),
            ("hash lost", lambda r: edit_yaml(r.installer, "    InstallerSha256:", "    Sha256:"),
             "the required field InstallerSha256 is missing"),
            ("licence lost", lambda r: edit_yaml(r.locale, "License: Proprietary\n", ""),
             "the required field License is missing"),
            ("version read as a number", lambda r: edit_yaml(r.version, f"\"{VERSION}\"", "1.2"),
             "PackageVersion is not a text"),
            ("schema unstated", lambda r: edit_yaml(r.installer, "# yaml-language-server", "# schema"),
             "does not state the schema"),
            ("not YAML", lambda r: edit_yaml(r.locale, "Moniker: velto", "Moniker: [velto"), "not YAML"),
            ("installer type lost", lambda r: edit_yaml(r.installer, "InstallerType: msi\n", ""), "no InstallerType"),
            ("versions disagree", lambda r: edit_scoop(r.scoop, lambda d: d.update(version="1.2.4")),
             "winget names version 1.2.3, scoop 1.2.4"),
            ("scoop homepage lost", lambda r: edit_scoop(r.scoop, lambda d: d.pop("homepage")),
             "the required field homepage is missing"),
            ("scoop hash lost", lambda r: edit_scoop(r.scoop, lambda d: d["architecture"]["64bit"].pop("hash")),
             "no url and hash"),
            ("program not in the zip", lambda r: r.write_zip({"bin/velto.exe": b"MZ"}), "bin names velto.exe"),
            ("scoop not JSON", lambda r: r.scoop.write_text("{\"version\": ", encoding="utf-8"), "not JSON"),
        ]
        for name, fault, expected in cases:
            with self.subTest(name):
                release = self.release()
                fault(release)
                problems = release.problems()
                self.assertTrue(any(expected in problem for problem in problems), problems)

    def test_a_base_that_would_break_the_files_is_refused(self):
        release = self.release()
        for base in ['https://example.invalid/"quoted"', "http://example.invalid/plain", "https://a b/"]:
            with self.subTest(base):
                made = generate(release.artefacts, release.manifests / "refused", base)
                self.assertNotEqual(made.returncode, 0)
                self.assertIn("the download base", made.stderr)
                self.assertFalse((release.manifests / "refused").exists())


if __name__ == "__main__":
    unittest.main()
