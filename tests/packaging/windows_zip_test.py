"""cmake/windows_zip.py, which writes the Windows zip anew after cpack: two
archives of the same files that differ in what a builder leaves in them
(member order, times, owner ids in extra fields, the time zone the writer
runs in) come out the same bytes, with the members' contents and modes kept."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest
import zipfile

WRITER = pathlib.Path(__file__).resolve().parents[2] / "cmake" / "windows_zip.py"
EPOCH = 1797727302  # 2026-12-20 00:41:42 UTC
MEMBERS = {"velto.exe": (b"MZ" + bytes(range(256)) * 64, 0o100755), "README.txt": (b"velto\r\n", 0o100644)}
# A Unix owner field as an archiver writes it: ids 1000 and 1000.
OWNER_EXTRA = bytes.fromhex("7578 0b00 01 04 e8030000 04 e8030000".replace(" ", ""))


def write_builder_zip(path, order, date_time, extra):
    with zipfile.ZipFile(path, "w") as archive:
        for name in order:
            data, mode = MEMBERS[name]
            member = zipfile.ZipInfo(name, date_time=date_time)
            member.create_system = 3
            member.external_attr = mode << 16
            member.compress_type = zipfile.ZIP_DEFLATED
            member.extra = extra
            archive.writestr(member, data)


def rewrite(path, epoch, time_zone="UTC"):
    done = subprocess.run([sys.executable, str(WRITER), str(path), str(epoch)], capture_output=True, text=True,
                          env={**os.environ, "TZ": time_zone})
    if done.returncode != 0:
        raise AssertionError(done.stdout + done.stderr)


class WindowsZip(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def test_what_builders_leave_does_not_reach_the_bytes(self):
        builds = [  # member order, the files' times, extra fields, the writer's time zone
            (["README.txt", "velto.exe"], (2026, 12, 19, 23, 1, 2), b"", "UTC"),
            (["velto.exe", "README.txt"], (2027, 3, 4, 5, 6, 8), OWNER_EXTRA, "Asia/Kolkata"),
            (["velto.exe", "README.txt"], (1999, 1, 1, 0, 0, 0), OWNER_EXTRA, "America/New_York"),
        ]
        written = []
        for index, (order, date_time, extra, time_zone) in enumerate(builds):
            path = self.root / f"{index}.zip"
            write_builder_zip(path, order, date_time, extra)
            rewrite(path, EPOCH, time_zone)
            written.append(path.read_bytes())
        self.assertEqual(written[1], written[0])
        self.assertEqual(written[2], written[0])

        with zipfile.ZipFile(self.root / "0.zip") as archive:
            self.assertEqual([info.filename for info in archive.infolist()], ["README.txt", "velto.exe"])
            for info in archive.infolist():
                data, mode = MEMBERS[info.filename]
                self.assertEqual(archive.read(info), data)
                self.assertEqual(info.external_attr >> 16, mode)
                self.assertEqual(info.extra, b"")
                self.assertEqual(info.date_time, (2026, 12, 20, 0, 41, 42))

    def test_the_members_time(self):
        cases = [  # SOURCE_DATE_EPOCH, the time each member holds
            (EPOCH, (2026, 12, 20, 0, 41, 42)),
            (EPOCH + 1, (2026, 12, 20, 0, 41, 42)),  # a zip's times go in steps of 2 seconds
            (315532800, (1980, 1, 1, 0, 0, 0)),
            (0, (1980, 1, 1, 0, 0, 0)),  # the earliest a zip holds
        ]
        for epoch, expected in cases:
            with self.subTest(epoch=epoch):
                path = self.root / f"{epoch}.zip"
                write_builder_zip(path, ["velto.exe"], (2026, 1, 1, 0, 0, 0), b"")
                rewrite(path, epoch)
                with zipfile.ZipFile(path) as archive:
                    self.assertEqual(archive.getinfo("velto.exe").date_time, expected)

    def test_a_time_that_is_not_a_number_is_refused(self):
        path = self.root / "a.zip"
        write_builder_zip(path, ["velto.exe"], (2026, 1, 1, 0, 0, 0), b"")
        before = path.read_bytes()
        done = subprocess.run([sys.executable, str(WRITER), str(path), "yesterday"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 2)
        self.assertEqual(path.read_bytes(), before)


if __name__ == "__main__":
    unittest.main()
