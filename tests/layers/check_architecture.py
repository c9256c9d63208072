#!/usr/bin/env python3
"""Fails when docs/architecture.md's lists of what is built no longer hold.

Checks the lists of platform/ files (both systems, Windows only, POSIX only)
against src/CMakeLists.txt, that every .cpp of platform/ is in one of them,
and the files of velto's source that the simulator compiles or includes
against sim/CMakeLists.txt and sim/'s sources.
"""
import pathlib
import re
import sys

NAME = re.compile(r"`([\w/]+\.(?:cpp|h))`")
PLATFORM_SOURCE = re.compile(r"platform/(\w+\.cpp)")
SRC_INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:text|platform|http|cli|config|api|commands)/[\w/]+\.h)"',
                         re.MULTILINE)


def cmake_platform_lists(text):
    """The common, Windows and POSIX lists of platform/ sources."""
    windows_at = text.index("if(WIN32)")
    else_at = text.index("else()", windows_at)
    end_at = text.index("endif()", else_at)
    return {
        "both systems": set(PLATFORM_SOURCE.findall(text[:windows_at])),
        "Windows only": set(PLATFORM_SOURCE.findall(text[windows_at:else_at])),
        "POSIX only": set(PLATFORM_SOURCE.findall(text[else_at:end_at])),
    }


def doc_item(doc, opening):
    """The names of the list item of docs/architecture.md that begins so."""
    match = re.search(r"^- " + re.escape(opening) + r"(.*?)(?=^\S|^- |\Z)", doc, re.MULTILINE | re.DOTALL)
    if match is None:
        return None
    return set(NAME.findall(match.group(1)))


def problems(root):
    doc = (root / "docs/architecture.md").read_text(encoding="utf-8")
    built = cmake_platform_lists((root / "src/CMakeLists.txt").read_text(encoding="utf-8"))
    for system, files in built.items():
        written = doc_item(doc, system + ":")
        if written is None:
            yield f"docs/architecture.md has no list '- {system}:'"
        elif written != files:
            yield (f"{system}: src/CMakeLists.txt builds {sorted(files - written)} not written, "
                   f"docs/architecture.md writes {sorted(written - files)} not built")
    listed = set().union(*built.values())
    for path in sorted((root / "src/platform").glob("*.cpp")):
        if path.name not in listed:
            yield f"src/platform/{path.name} is in no list of src/CMakeLists.txt"

    sim = root / "sim"
    shared = set(re.findall(r"\.\./src/([\w/]+\.cpp)", (sim / "CMakeLists.txt").read_text(encoding="utf-8")))
    for path in sorted(sim.rglob("*")):
        if path.suffix in (".cpp", ".h"):
            shared.update(SRC_INCLUDE.findall(path.read_text(encoding="utf-8")))
    written = doc_item(doc, "`sim/`:")
    if written is None:
        yield "docs/architecture.md has no item '- `sim/`:'"
    elif written != shared:
        yield (f"sim/ uses {sorted(shared - written)} not written, "
               f"docs/architecture.md writes {sorted(written - shared)} not used")


def main():
    found = list(problems(pathlib.Path(sys.argv[1])))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
