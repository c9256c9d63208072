#!/usr/bin/env python3
"""Turns the raw figures bench/run measured into its table: medians, spreads,
ratios against each row's floor, and PASS or FAIL against its limit.

  bench/summarise.py RAW
      prints the table
  bench/summarise.py RAW --latest-run README --command TEXT --commit TEXT [--micro FILE]
      writes the table, and the microbenchmarks' output, between README's
      two marker lines, and prints nothing
  --every-row
      refuses RAW unless it holds every row of a full run (FULL_RUN_ROWS),
      once each and in that order, so that a step that went missing never
      passes for a shorter table
  --measured-only
      judges nothing: the table shows no limits and no verdicts (a quick run,
      whose few runs prove only that each row can be measured)

RAW holds one JSON object a line, a row each, in the table's order. Every
object has "kind" and "measure"; bench/run adds "load", the 1-minute load
average when the row was taken. By kind:

  time     "limit", "exports": hyperfine --export-json files (beside RAW),
           whose results are named "velto" and "floor"
  cpu      "limit", "exports": as for time, judged on user + system CPU
  rss      "peak_kb": samples; shown for reference
  rss_body "peak_kb": samples, "body": bytes; shown for reference
  rss_over "peak_kb", "base_kb": samples, "body": bytes, "limit": what the
           peak above the base may be, in bodies
  rss_grow "peak_kb", "base_kb": samples, "limit_mb": what the peak above
           the base may be, in MB
  poll_rss "early_kb", "late_kb", "early_polls", "late_polls", "within":
           [low, high] for late over early
  idle     "ticks", "limit": CPU ticks while idle
"""

import argparse
import datetime
import json
import math
import os
import pathlib
import statistics
import sys
import textwrap

HEADER = ("MEASURE", "VELTO", "FLOOR", "RATIO", "LIMIT", "RESULT", "RUNS")
NOTE = "Times are medians in ms ± standard deviation; velto and its floor ran side by side."
BEGIN_MARKER = "<!-- latest run: written by bench/run after each full run; edits here are lost -->"
END_MARKER = "<!-- end of the latest run -->"
# hyperfine itself keeps about one core busy: a median load above this means
# other work shared the machine.
BUSY_LOAD = 1.5
# Far beyond any real export, so that a stray file is refused, not read.
MAX_FILE_BYTES = 64 * 1024 * 1024


# The rows of a full run of bench/run, in its order.
FULL_RUN_ROWS = (
    "terminal: projects 100000",
    "start: --version", "start: --help", "start: usage error", "start: logout",
    "net: whoami", "net: projects", "net: status", "net: logs --lines 1000", "net: env list",
    "net: whoami https", "net: whoami https CPU",
    *(row for count in (10000, 100000) for row in (
        f"list: projects {count}", f"list: max RSS {count}", f"list: RSS over 8 projects {count}",
        f"list: RSS over curl's {count}")),
    *(f"resolve: {command} {count}" for count in (10000, 100000)
      for command in ("status", "logs --lines 1000", "env list", "deploy --no-wait")),
    *(f"resolve: RSS {command} 100000 over 8" for command in ("status", "logs --lines 1000", "env list",
                                                              "deploy --no-wait")),
    "resolve: RSS --version (reference)",
    "list: projects 10000 at 1 Gbit/s", "list: projects 100000 at 1 Gbit/s",
    *(f"resolve: {command} 100000 at 1 Gbit/s" for command in ("status", "logs --lines 1000", "env list",
                                                               "deploy --no-wait")),
    "list: projects 100000 (sim)",
    "poll: logs --follow RSS", "poll: logs --follow CPU while idle",
    "poll: deploy wait RSS", "poll: deploy wait CPU while idle",
)


class BadInput(Exception):
    pass


def read_text(path):
    path = pathlib.Path(path)
    try:
        with path.open("rb") as file:
            data = file.read(MAX_FILE_BYTES + 1)
    except OSError as error:
        raise BadInput(f"cannot read {path}: {error.strerror}") from None
    if len(data) > MAX_FILE_BYTES:
        raise BadInput(f"{path} is larger than {MAX_FILE_BYTES} bytes")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        raise BadInput(f"{path} is not UTF-8") from None


def parse_json(text, where):
    try:
        return json.loads(text)
    except (ValueError, RecursionError) as error:
        raise BadInput(f"{where}: not JSON ({error})") from None


def read_records(path):
    records = []
    for number, line in enumerate(read_text(path).splitlines(), 1):
        if line.strip():
            record = parse_json(line, f"{path}:{number}")
            if not isinstance(record, dict):
                raise BadInput(f"{path}:{number}: not an object")
            records.append(record)
    return records


def field(record, name):
    if name not in record:
        raise BadInput(f"{record.get('measure', '?')}: no {name}")
    return record[name]


def is_number(value):
    # JSON as Python reads it also has true, false, NaN and Infinity.
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)


def number(record, name):
    value = field(record, name)
    if not is_number(value):
        raise BadInput(f"{record.get('measure', '?')}: {name} is not a number")
    return value


def samples(record, name):
    values = field(record, name)
    if not isinstance(values, list) or not values or not all(map(is_number, values)):
        raise BadInput(f"{record.get('measure', '?')}: {name} is not a list of numbers")
    return values


def middle(values):
    """The middle sample, the lower of the two for an even count: always one
    that was measured."""
    return sorted(values)[(len(values) + 1) // 2 - 1]


def positive(value, what):
    if value <= 0:
        raise BadInput(f"{what} is {value}: nothing to compare against")
    return value


def verdict(passed):
    return "PASS" if passed else "FAIL"


def hyperfine_results(record, folder):
    """Every round's results of `velto` and of `floor`, pooled per side."""
    sides = {"velto": [], "floor": []}
    exports = field(record, "exports")
    if not isinstance(exports, list) or not exports:
        raise BadInput(f"{record['measure']}: exports is not a list of files")
    for name in exports:
        document = parse_json(read_text(folder / str(name)), name)
        results = document.get("results") if isinstance(document, dict) else None
        if not isinstance(results, list):
            raise BadInput(f"{name}: no results")
        for result in results:
            command = result.get("command") if isinstance(result, dict) else None
            if command not in sides:
                raise BadInput(f"{name}: a result named {command!r}, not velto or floor")
            sides[command].append(result)
    for side, results in sides.items():
        if not results:
            raise BadInput(f"{record['measure']}: no runs of {side}")
    return sides


def times(results, measure):
    """One side's run times in seconds, every round's pooled."""
    pooled = [t for result in results for t in result.get("times", [])]
    if len(pooled) < 2 or not all(map(is_number, pooled)):
        raise BadInput(f"{measure}: fewer than two run times")
    return pooled


def time_row(record, folder):
    sides = hyperfine_results(record, folder)
    velto, floor = (times(sides[side], record["measure"]) for side in ("velto", "floor"))
    limit = number(record, "limit")
    ratio = statistics.median(velto) / positive(statistics.median(floor), "the floor's median")
    return (f"{statistics.median(velto) * 1000:.2f}±{statistics.stdev(velto) * 1000:.2f}",
            f"{statistics.median(floor) * 1000:.2f}±{statistics.stdev(floor) * 1000:.2f}",
            f"{ratio:.2f}", f"{limit:.2f}", verdict(ratio <= limit), f"{len(velto)}")


def cpu_ms(results):
    # hyperfine keeps only each command's mean CPU; every round has as many
    # runs, so the rounds' means are averaged.
    figures = [(r["user"] + r["system"]) * 1000 for r in results]
    if not all(map(is_number, figures)):
        raise TypeError
    return statistics.fmean(figures)


def cpu_row(record, folder):
    sides = hyperfine_results(record, folder)
    try:
        velto, floor = cpu_ms(sides["velto"]), cpu_ms(sides["floor"])
    except (KeyError, TypeError):
        raise BadInput(f"{record['measure']}: a result without user and system CPU") from None
    limit = number(record, "limit")
    ratio = velto / positive(floor, "the floor's CPU")
    return (f"{velto:.2f}", f"{floor:.2f}", f"{ratio:.2f}", f"{limit:.2f}", verdict(ratio <= limit), "mean")


def rss_row(record, folder):
    return (f"{middle(samples(record, 'peak_kb')) / 1024:.1f}MB", "-", "-", "-", "-",
            f"{len(record['peak_kb'])}")


def rss_body_row(record, folder):
    peak = middle(samples(record, "peak_kb"))
    body = positive(number(record, "body"), "the body's size")
    return (f"{peak / 1024:.1f}MB", f"{body / 1048576:.1f}MB", f"{peak * 1024 / body:.2f}", "-", "-",
            f"{len(record['peak_kb'])}")


def rss_over_row(record, folder):
    peak, base = middle(samples(record, "peak_kb")), middle(samples(record, "base_kb"))
    body = positive(number(record, "body"), "the body's size")
    limit = number(record, "limit")
    ratio = (peak - base) * 1024 / body
    return (f"{(peak - base) / 1024:.1f}MB", f"{body / 1048576:.1f}MB", f"{ratio:.2f}", f"{limit:.2f}",
            verdict(ratio <= limit), f"{len(record['peak_kb'])}")


def rss_grow_row(record, folder):
    peak, base = middle(samples(record, "peak_kb")), middle(samples(record, "base_kb"))
    limit = number(record, "limit_mb")
    over = (peak - base) / 1024
    return (f"{peak / 1024:.1f}MB", f"{base / 1024:.1f}MB", f"{over:+.2f}MB", f"{limit:.2f}MB",
            verdict(over <= limit), f"{len(record['peak_kb'])}")


def poll_rss_row(record, folder):
    early = positive(number(record, "early_kb"), "the early RSS")
    late = number(record, "late_kb")
    within = field(record, "within")
    if not (isinstance(within, list) and len(within) == 2 and all(map(is_number, within))):
        raise BadInput(f"{record['measure']}: within is not [low, high]")
    ratio = late / early
    return (f"{int(late)}kB", f"{int(early)}kB", f"{ratio:.3f}", f"{within[1]:.2f}",
            verdict(within[0] <= ratio <= within[1]),
            f"polls:{int(number(record, 'late_polls'))}/{int(number(record, 'early_polls'))}")


def idle_row(record, folder):
    ticks, limit = number(record, "ticks"), number(record, "limit")
    return (f"{ticks}ticks", "0ticks", "-", f"{limit}", verdict(ticks <= limit), "1s")


ROWS = {
    "time": time_row, "cpu": cpu_row, "rss": rss_row, "rss_body": rss_body_row, "rss_over": rss_over_row,
    "rss_grow": rss_grow_row, "poll_rss": poll_rss_row, "idle": idle_row,
}


def table_rows(records, folder):
    rows = []
    for record in records:
        measure = field(record, "measure")
        # The measure is a cell of a tab-free, one-line table shown on a terminal.
        if not isinstance(measure, str) or not measure.isprintable():
            raise BadInput(f"a measure that is not one line of printable text: {measure!r}")
        kind = field(record, "kind")
        if kind not in ROWS:
            raise BadInput(f"{measure}: unknown kind {kind!r}")
        rows.append((measure, *ROWS[kind](record, folder)))
    return rows


def check_every_row(rows):
    measured = [row[0] for row in rows]
    if measured == list(FULL_RUN_ROWS):
        return
    missing = [row for row in FULL_RUN_ROWS if row not in measured]
    unknown = [row for row in measured if row not in FULL_RUN_ROWS]
    if missing:
        raise BadInput(f"not measured: {', '.join(missing)}")
    if unknown:
        raise BadInput(f"rows no full run has: {', '.join(unknown)}")
    raise BadInput("every row is there, but not once each in the order of a full run")


def without_verdicts(rows):
    """The table of a quick run: its figures, no limits and no verdicts."""
    return [(*row[:4], "-", "-", row[6]) for row in rows]


def format_table(rows):
    """Columns two spaces apart, each as wide as its widest cell; the last
    one not padded."""
    lines = [HEADER, *rows]
    widths = [max(len(line[i]) for line in lines) for i in range(len(HEADER))]
    return "".join("  ".join(cell.ljust(width) for cell, width in zip(line[:-1], widths)) + "  " + line[-1] + "\n"
                   for line in lines)


def summary(rows):
    return f"\n{NOTE}\n{format_table(rows)}"


def load_sentence(records):
    loads = [r["load"] for r in records if is_number(r.get("load"))]
    if not loads:
        return ""
    typical = statistics.median(loads)
    sentence = (f"The 1-minute load average, read as each row was recorded, was {min(loads):.2f} to {max(loads):.2f}, "
                f"{typical:.2f} in the middle; the benchmark itself keeps about one core busy.")
    if typical > BUSY_LOAD:
        sentence += (" Other work shared the machine during this run: the times are noisy, the ratios less so,"
                     " as velto and its floor took turns.")
    return sentence


def latest_run_section(records, rows, conditions, micro):
    """The README's section between its markers, markers included."""
    prose = (f"`{conditions['command']}` on {conditions['date']}, commit {conditions['commit']}, "
             f"{conditions['cores']} cores. {load_sentence(records)}")
    # Wrapped as the rest of the README is; a command's options stay whole.
    prose = textwrap.fill(prose.strip(), width=78, break_on_hyphens=False, break_long_words=False)
    parts = [BEGIN_MARKER, "## Latest run", "", prose, "", "```text", NOTE, format_table(rows).rstrip("\n"), "```"]
    if micro is not None:
        parts += ["", "Microbenchmarks (`velto_microbench`):", "", "```text", micro.rstrip("\n"), "```"]
    parts += [END_MARKER]
    return "\n".join(parts) + "\n"


def replace_section(text, section):
    """`text` with the lines from its begin marker to its end marker replaced
    by `section`; both markers must be there once, in that order."""
    lines = text.splitlines(keepends=True)
    begins = [i for i, line in enumerate(lines) if line.rstrip("\n") == BEGIN_MARKER]
    ends = [i for i, line in enumerate(lines) if line.rstrip("\n") == END_MARKER]
    if len(begins) != 1 or len(ends) != 1 or ends[0] < begins[0]:
        raise BadInput("the README does not have its two marker lines, once each and in order")
    return "".join(lines[:begins[0]]) + section + "".join(lines[ends[0] + 1:])


def write_replacing(path, text):
    # A run cut short leaves the README as it was, never half written.
    path = pathlib.Path(path)
    temporary = path.with_name(path.name + ".new")
    temporary.write_text(text, encoding="utf-8")
    os.replace(temporary, path)


def main(arguments):
    parser = argparse.ArgumentParser(prog="bench/summarise.py")
    parser.add_argument("raw")
    parser.add_argument("--latest-run", metavar="README")
    parser.add_argument("--command", default="bench/run")
    parser.add_argument("--commit", default="unknown")
    parser.add_argument("--micro", metavar="FILE")
    parser.add_argument("--every-row", action="store_true")
    parser.add_argument("--measured-only", action="store_true")
    options = parser.parse_args(arguments)
    if options.measured_only and options.latest_run is not None:
        parser.error("a run judged by nothing is no latest run")
    try:
        raw = pathlib.Path(options.raw)
        records = read_records(raw)
        rows = table_rows(records, raw.parent)
        if options.every_row:
            check_every_row(rows)
        if options.measured_only:
            rows = without_verdicts(rows)
        if options.latest_run is None:
            sys.stdout.write(summary(rows))
            return 0
        conditions = {
            "command": options.command, "commit": options.commit, "cores": os.cpu_count(),
            "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        }
        micro = read_text(options.micro) if options.micro else None
        section = latest_run_section(records, rows, conditions, micro)
        write_replacing(options.latest_run, replace_section(read_text(options.latest_run), section))
        return 0
    except BadInput as error:
        print(f"bench/summarise.py: {error}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
