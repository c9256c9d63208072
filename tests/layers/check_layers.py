#!/usr/bin/env python3
"""Fails when a file of src/ includes a header of a layer above its own.

The order is the one docs/architecture.md gives; text/ includes nothing of
the project, http/ (the rules of every request) stands on platform/ (one
request sent by the system's library).
"""
import pathlib
import re
import sys

RANK = {"text": 0, "platform": 1, "http": 2, "cli": 3, "config": 4, "api": 5, "commands": 6}
INCLUDE = re.compile(r'^\s*#\s*include\s+"(\w+)/', re.MULTILINE)


def upward_includes(src):
    for path in sorted(src.rglob("*")):
        layer = path.parent.name
        if path.suffix not in (".h", ".cpp") or layer not in RANK:
            continue
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if included not in RANK:
                continue
            if RANK[included] > RANK[layer] or (layer == "text" and included != "text"):
                yield f"{path.relative_to(src)} includes {included}/"


def main():
    src = pathlib.Path(sys.argv[1])
    found = list(upward_includes(src))
    for line in found:
        print(line)
    return 1 if found or not (src / "commands").is_dir() else 0


if __name__ == "__main__":
    sys.exit(main())
