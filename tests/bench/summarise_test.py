"""bench/summarise.py: a fixture of raw figures gives the expected table and
verdicts; input it cannot judge is refused in one line; the latest run is
written between the README's markers and nowhere else."""

import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "bench"))
import summarise  # noqa: E402

FIXTURE = pathlib.Path(__file__).resolve().parent / "fixture"


def run(*arguments):
    return subprocess.run([sys.executable, str(SOURCE / "bench" / "summarise.py"), *map(str, arguments)],
                          capture_output=True, text=True)


def result(command, times):
    return {"command": command, "user": 0.001, "system": 0.001, "times": times}


class Folder:
    """A folder of raw figures: the records, and the hyperfine exports they name."""

    def __init__(self, test):
        temporary = tempfile.TemporaryDirectory()
        test.addCleanup(temporary.cleanup)
        self.path = pathlib.Path(temporary.name)

    def export(self, name, document):
        (self.path / name).write_text(json.dumps(document), encoding="utf-8")

    def raw(self, *lines):
        path = self.path / "raw.jsonl"
        path.write_text("".join(line if isinstance(line, str) else json.dumps(line) + "\n" for line in lines),
                        encoding="utf-8")
        return path


class Table(unittest.TestCase):
    def test_fixture_gives_the_expected_table(self):
        # table.txt was written by the shell and awk arithmetic this program
        # replaced, with the floor's median taken over the floor's runs only.
        made = run(FIXTURE / "raw.jsonl")
        self.assertEqual((made.returncode, made.stderr), (0, ""))
        self.assertEqual(made.stdout, (FIXTURE / "table.txt").read_text(encoding="utf-8"))

    def test_verdicts_at_and_beyond_each_limit(self):
        folder = Folder(self)
        folder.export("even.json", {"results": [result("velto", [0.002, 0.004]), result("floor", [0.002, 0.002])]})
        folder.export("slower.json", {"results": [result("floor", [0.002, 0.002]), result("velto", [0.004, 0.006])]})
        cases = [
            # (record, RATIO, RESULT)
            ({"kind": "time", "limit": 1.5, "exports": ["even.json"]}, "1.50", "PASS"),
            ({"kind": "time", "limit": 1.5, "exports": ["slower.json"]}, "2.50", "FAIL"),
            ({"kind": "time", "limit": 1.5, "exports": ["even.json", "slower.json"]}, "2.00", "FAIL"),
            ({"kind": "cpu", "limit": 1, "exports": ["even.json"]}, "1.00", "PASS"),
            ({"kind": "rss_over", "peak_kb": [3000], "base_kb": [1000], "body": 2048000, "limit": 1}, "1.00", "PASS"),
            ({"kind": "rss_over", "peak_kb": [3001], "base_kb": [1000], "body": 2048000, "limit": 1}, "1.00", "FAIL"),
            ({"kind": "rss_grow", "peak_kb": [3048], "base_kb": [1000], "limit_mb": 2}, "+2.00MB", "PASS"),
            ({"kind": "rss_grow", "peak_kb": [3049], "base_kb": [1000], "limit_mb": 2}, "+2.00MB", "FAIL"),
            ({"kind": "poll_rss", "early_kb": 1000, "late_kb": 1050, "early_polls": 3, "late_polls": 30,
              "within": [0.95, 1.05]}, "1.050", "PASS"),
            ({"kind": "poll_rss", "early_kb": 1000, "late_kb": 950, "early_polls": 3, "late_polls": 30,
              "within": [0.95, 1.05]}, "0.950", "PASS"),
            ({"kind": "poll_rss", "early_kb": 1000, "late_kb": 949, "early_polls": 3, "late_polls": 30,
              "within": [0.95, 1.05]}, "0.949", "FAIL"),
            ({"kind": "idle", "ticks": 1, "limit": 0}, "-", "FAIL"),
        ]
        for record, ratio, verdict in cases:
            with self.subTest(record=record):
                row = summarise.table_rows([{"measure": "m", **record}], folder.path)[0]
                self.assertEqual((row[3], row[5]), (ratio, verdict))

    def test_memory_is_the_middle_sample(self):
        # The lower of the two middle ones for an even count: a figure that was
        # measured, as the five-sample rows always had.
        for peak, shown in (([3072, 1024, 2048], "2.0MB"), ([4096, 1024, 3072, 2048], "2.0MB"), ([1024], "1.0MB")):
            with self.subTest(peak=peak):
                row = summarise.table_rows([{"kind": "rss", "measure": "m", "peak_kb": peak}], pathlib.Path("."))[0]
                self.assertEqual((row[1], row[6]), (shown, str(len(peak))))


class Refused(unittest.TestCase):
    def test_input_it_cannot_judge(self):
        folder = Folder(self)
        folder.export("unnamed.json", {"results": [result("velto --version", [0.001, 0.001]),
                                                   result("hello", [0.001, 0.001])]})
        folder.export("one_run.json", {"results": [result("velto", [0.001]), result("floor", [0.001])]})
        folder.export("still.json", {"results": [result("velto", [0.001, 0.001]), result("floor", [0, 0])]})
        folder.export("velto_only.json", {"results": [result("velto", [0.001, 0.001])]})
        folder.path.joinpath("deep.json").write_text("[" * 100000 + "]" * 100000, encoding="utf-8")
        time = {"kind": "time", "measure": "m", "limit": 1}
        cases = [
            ("not JSON", ['{"kind": "rss", "measure": "m", "peak_kb": [1,]}\n'], "raw.jsonl:1"),
            ("not an object", ["[1, 2]\n"], "not an object"),
            ("an unknown kind", [{"kind": "speed", "measure": "m"}], "unknown kind"),
            ("no limit", [{"kind": "idle", "measure": "m", "ticks": 0}], "no limit"),
            ("no samples", [{"kind": "rss", "measure": "m", "peak_kb": []}], "peak_kb"),
            ("a sample that is text", [{"kind": "rss", "measure": "m", "peak_kb": ["12 MB"]}], "peak_kb"),
            ("a sample that is no number", ['{"kind": "rss", "measure": "m", "peak_kb": [NaN]}\n'], "peak_kb"),
            ("a measure over two lines", [{"kind": "idle", "measure": "a\nb", "ticks": 0, "limit": 0}], "measure"),
            ("a measure with an escape", [{"kind": "idle", "measure": "\x1b[2J", "ticks": 0, "limit": 0}], "measure"),
            ("a missing export", [{**time, "exports": ["gone.json"]}], "cannot read"),
            ("results not named velto and floor", [{**time, "exports": ["unnamed.json"]}], "not velto or floor"),
            ("a single run", [{**time, "exports": ["one_run.json"]}], "fewer than two"),
            ("a floor of zero", [{**time, "exports": ["still.json"]}], "nothing to compare"),
            ("no floor", [{**time, "exports": ["velto_only.json"]}], "no runs of floor"),
            ("an export nested too deep", [{**time, "exports": ["deep.json"]}], "not JSON"),
            ("a body of zero", [{"kind": "rss_body", "measure": "m", "peak_kb": [1], "body": 0}], "nothing to compare"),
        ]
        for name, lines, message in cases:
            with self.subTest(name):
                made = run(folder.raw(*lines))
                self.assertEqual(made.returncode, 2)
                self.assertEqual(made.stdout, "")
                self.assertRegex(made.stderr, r"\Abench/summarise\.py: [^\n]*\n\Z")
                self.assertIn(message, made.stderr)


class EveryRow(unittest.TestCase):
    """A run that claims to be whole (a full or a quick one) is refused when a
    row went missing, so that a step that stopped early never passes for a
    shorter table."""

    def raw(self, measures):
        folder = Folder(self)
        folder.export("run.json", {"results": [result("velto", [0.004, 0.006]), result("floor", [0.002, 0.002])]})
        return folder.raw(*({"kind": "time", "measure": m, "limit": 1, "exports": ["run.json"]} for m in measures))

    def test_a_whole_run_is_measured_and_anything_else_refused(self):
        rows = list(summarise.FULL_RUN_ROWS)
        cases = [
            ("whole", rows, None),
            ("a row missing", rows[:5] + rows[6:], f"not measured: {rows[5]}"),
            ("the polls missing", rows[:-4], "not measured: poll: logs --follow RSS"),
            ("a row of no full run", rows + ["net: whoami twice"], "rows no full run has: net: whoami twice"),
            ("a row twice", rows + rows[:1], "not once each"),
            ("two rows swapped", [rows[1], rows[0], *rows[2:]], "not once each"),
        ]
        for name, measures, message in cases:
            with self.subTest(name):
                made = run(self.raw(measures), "--every-row")
                if message is None:
                    self.assertEqual((made.returncode, made.stderr), (0, ""))
                else:
                    self.assertEqual((made.returncode, made.stdout), (2, ""))
                    self.assertIn(message, made.stderr)

    def test_measured_only_shows_the_figures_and_judges_nothing(self):
        made = run(self.raw(summarise.FULL_RUN_ROWS), "--every-row", "--measured-only")
        self.assertEqual((made.returncode, made.stderr), (0, ""))
        row = [line.split() for line in made.stdout.splitlines() if line.startswith("start: logout")][0]
        self.assertEqual(row, ["start:", "logout", "5.00±1.41", "2.00±0.00", "2.50", "-", "-", "2"])
        self.assertNotIn("PASS", made.stdout)
        self.assertNotIn("FAIL", made.stdout)

    def test_a_run_judged_by_nothing_is_never_the_latest_run(self):
        made = run(self.raw(summarise.FULL_RUN_ROWS), "--measured-only", "--latest-run", "README.md")
        self.assertEqual(made.returncode, 2)
        self.assertIn("no latest run", made.stderr)


README = """# Benchmarks

Text before.

{section}
History after.
"""
OLD_SECTION = f"{summarise.BEGIN_MARKER}\nan older run\n{summarise.END_MARKER}\n"


class LatestRun(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.path = pathlib.Path(folder.name)
        for name in ("raw.jsonl", "start.1.json", "start.2.json", "https.1.json", "https.2.json"):
            shutil.copy(FIXTURE / name, self.path / name)
        (self.path / "micro.txt").write_text("BM_tree_parse   1234 ns   1230 ns   567\n", encoding="utf-8")
        self.readme = self.path / "README.md"

    def write(self, *extra):
        return run(self.path / "raw.jsonl", "--latest-run", self.readme, "--command", "bench/run --runs-scale 2",
                   "--commit", "abc1234", *extra)

    def test_section_replaced_and_the_rest_kept(self):
        self.readme.write_text(README.format(section=OLD_SECTION), encoding="utf-8")
        for _ in range(2):
            made = self.write("--micro", self.path / "micro.txt")
            self.assertEqual((made.returncode, made.stdout, made.stderr), (0, "", ""))
        text = self.readme.read_text(encoding="utf-8")
        before, rest = text.split(summarise.BEGIN_MARKER + "\n")
        section, after = rest.split(summarise.END_MARKER + "\n")
        self.assertEqual((before, after), ("# Benchmarks\n\nText before.\n\n", "\nHistory after.\n"))
        self.assertNotIn("an older run", section)
        self.assertIn("`bench/run --runs-scale 2` on ", section)
        self.assertIn("commit abc1234", section)
        table = (FIXTURE / "table.txt").read_text(encoding="utf-8").lstrip("\n")
        self.assertIn("```text\n" + table + "```\n", section)
        self.assertIn("BM_tree_parse   1234 ns", section)
        self.assertFalse(self.readme.with_name("README.md.new").exists())

    def test_without_microbenchmarks(self):
        self.readme.write_text(README.format(section=OLD_SECTION), encoding="utf-8")
        self.assertEqual(self.write().returncode, 0)
        self.assertNotIn("Microbenchmarks", self.readme.read_text(encoding="utf-8"))

    def test_markers_not_as_expected_leave_the_readme_alone(self):
        begin, end = summarise.BEGIN_MARKER, summarise.END_MARKER
        for name, section in (("none", "no markers\n"), ("no end", f"{begin}\n"),
                              ("reversed", f"{end}\n{begin}\n"), ("twice", OLD_SECTION + OLD_SECTION),
                              ("a marker inside a line", f"see {begin}\n{end}\n")):
            with self.subTest(name):
                original = README.format(section=section)
                self.readme.write_text(original, encoding="utf-8")
                made = self.write()
                self.assertEqual(made.returncode, 2)
                self.assertIn("marker", made.stderr)
                self.assertEqual(self.readme.read_text(encoding="utf-8"), original)

    def test_load_says_whether_the_machine_was_shared(self):
        for loads, shared in (([0.9, 1.1, 1.2], False), ([1.2, 1.5, 3.0], False), ([1.4, 1.6, 2.8], True),
                              ([], None)):
            with self.subTest(loads=loads):
                sentence = summarise.load_sentence([{"load": load} for load in loads])
                if shared is None:
                    self.assertEqual(sentence, "")
                else:
                    self.assertEqual("Other work shared the machine" in sentence, shared)


if __name__ == "__main__":
    unittest.main()
