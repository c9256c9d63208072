"""bench/account_list.py: the large account bench/run serves has the shape
of a real one, the same bytes on every run, and the record the resolution
rows name where they look for it."""

import json
import pathlib
import subprocess
import sys
import unittest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "bench"))
import account_list  # noqa: E402

MEMBERS = ["id", "slug", "name", "status", "type", "region", "branch", "created_at", "updated_at"]
# Where each script's letters lie, by code point.
SCRIPTS = {
    "accented Latin": (0x00C0, 0x024F), "Greek": (0x0370, 0x03FF), "Cyrillic": (0x0400, 0x04FF),
    "Arabic": (0x0600, 0x06FF), "Japanese": (0x3040, 0x9FFF), "emoji": (0x1F300, 0x1FAFF),
}


class LargeAccount(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.body = account_list.account_list(100000)
        cls.records = json.loads(cls.body.decode("utf-8"))

    def test_about_230_bytes_a_record_in_nine_members(self):
        self.assertEqual(len(self.records), 100000)
        self.assertTrue(22_000_000 <= len(self.body) <= 24_000_000, len(self.body))
        self.assertEqual([r for r in self.records if list(r) != MEMBERS], [])

    def test_names_of_10_to_60_characters_8_in_100_beyond_ascii_in_every_script(self):
        names = [r["name"] for r in self.records]
        self.assertEqual([n for n in names if not 10 <= len(n) <= 60], [])
        beyond = [n for n in names if not n.isascii()]
        self.assertAlmostEqual(len(beyond) / len(names), 0.08, delta=0.01)
        for script, (first, last) in SCRIPTS.items():
            with self.subTest(script):
                self.assertTrue(any(first <= ord(c) <= last for n in beyond for c in n))

    def test_ids_in_order_and_the_last_slug_the_one_resolution_names(self):
        self.assertEqual([r["id"] for r in self.records[:2]], ["prj_gen000001", "prj_gen000002"])
        self.assertEqual((self.records[-1]["id"], self.records[-1]["slug"]), ("prj_gen100000", "load-test-100000"))
        self.assertEqual(len({r["slug"] for r in self.records}), len(self.records))
        self.assertEqual([r["id"] for r in self.records], [f"prj_gen{i:06d}" for i in range(1, 100001)])

    def test_the_same_count_gives_the_same_bytes(self):
        made = subprocess.run([sys.executable, str(SOURCE / "bench" / "account_list.py"), "100000"],
                              capture_output=True)
        self.assertEqual((made.returncode, made.stderr), (0, b""))
        self.assertEqual(made.stdout, self.body)

    def test_a_count_that_is_no_positive_number_is_refused(self):
        for arguments in ([], ["0"], ["ten"], ["1", "2"]):
            with self.subTest(arguments=arguments):
                made = subprocess.run([sys.executable, str(SOURCE / "bench" / "account_list.py"), *arguments],
                                      capture_output=True, text=True)
                self.assertEqual((made.returncode, made.stdout), (2, ""))
                self.assertIn("usage", made.stderr)


if __name__ == "__main__":
    unittest.main()
