#!/usr/bin/env python3
"""Fails when a file of src/ includes a header of a layer it does not stand on.

The layers are the ones docs/architecture.md gives: text/ includes nothing
of the project, platform/ only text/, http/ (the rules of every request)
stands on platform/; cli/ and config/ are siblings on that base, neither
includes the other; api/ stands on config/, and commands/ on all of them.
"""
import pathlib
import re
import sys

BASE = {"text", "platform", "http"}
STANDS_ON = {
    "text": set(),
    "platform": {"text"},
    "http": {"text", "platform"},
    "cli": BASE,
    "config": BASE,
    "api": BASE | {"config"},
    "commands": BASE | {"cli", "config", "api"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"(\w+)/', re.MULTILINE)


def foreign_includes(src):
    for path in sorted(src.rglob("*")):
        layer = path.parent.name
        if path.suffix not in (".h", ".cpp") or layer not in STANDS_ON:
            continue
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if included in STANDS_ON and included != layer and included not in STANDS_ON[layer]:
                yield f"{path.relative_to(src)} includes {included}/"


def main():
    src = pathlib.Path(sys.argv[1])
    found = list(foreign_includes(src))
    for line in found:
        print(line)
    return 1 if found or not (src / "commands").is_dir() else 0


if __name__ == "__main__":
    sys.exit(main())
