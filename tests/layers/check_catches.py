#!/usr/bin/env python3
"""Fails when a handler in src/ could swallow the run's failure.

A failure (platform::Failure, and the types made from it) travels from
where it is met to main, which writes it once. So in src/: no catch-all
(`catch (...)`) and no handler of std::exception anywhere; a failure caught
on the way (to undo a caller's own work) is thrown on, by a handler that
ends with `throw;` and holds no `return`; only
main.cpp ends it. With --self-test, the rules are tried on samples first.
"""
import pathlib
import re
import sys

CATCH = re.compile(r"\bcatch\s*\(([^)]*)\)\s*\{")
DERIVED = re.compile(r"\b(?:struct|class)\s+(\w+)\s*(?:final\s*)?:\s*(?:public\s+)?(?:platform::)?Failure\b")


def handler_body(text, opening):
    """The handler's text from its opening brace to the matching one."""
    depth = 0
    for at in range(opening, len(text)):
        if text[at] == "{":
            depth += 1
        elif text[at] == "}":
            depth -= 1
            if depth == 0:
                return text[opening + 1:at]
    return text[opening + 1:]


def failure_types(sources):
    names = {"Failure"}
    for text in sources.values():
        names.update(DERIVED.findall(text))
    return names


def swallowing_handlers(sources):
    """`sources` maps a file's name, relative to src/, to its text."""
    failures = failure_types(sources)
    for name, text in sorted(sources.items()):
        for match in CATCH.finditer(text):
            caught = match.group(1).strip()
            line = text.count("\n", 0, match.start()) + 1
            where = f"{name}:{line}: catch ({caught})"
            if caught == "...":
                yield f"{where} takes every exception, the run's failure too"
            elif re.search(r"\bstd::exception\b", caught):
                yield f"{where} takes whatever the libraries throw"
            elif set(re.findall(r"\w+", caught)) & failures and name != "main.cpp":
                body = handler_body(text, match.end() - 1)
                if re.search(r"\breturn\b", body) or not re.search(r"\bthrow\s*;\s*$", body):
                    yield f"{where} ends the run's failure before main writes it"


SAMPLES = [
    ({"main.cpp": "try { run(); } catch (const platform::Failure& f) { end_run(f); }"}, 0),
    ({"a.cpp": "try { x(); } catch (...) { }"}, 1),
    ({"a.cpp": "try { x(); } catch (...) { throw; }"}, 1),
    ({"a.cpp": "try { x(); } catch (const std::exception& e) { }"}, 1),
    ({"a.cpp": "try { x(); } catch (const platform::Failure&) { tidy(); }"}, 1),
    ({"a.cpp": "try { x(); } catch (const platform::Failure&) { if (y) { tidy(); } throw; }"}, 0),
    ({"a.cpp": "try { x(); } catch (const platform::Failure&) { if (y) return; throw; }"}, 1),
    ({"a.cpp": "try { x(); } catch (const platform::Failure&) { return; throw; }"}, 1),
    ({"a.h": "struct Refused : platform::Failure {};",
      "b.cpp": "try { x(); } catch (const Refused&) { undo(); }"}, 1),
    ({"a.h": "struct Refused : platform::Failure {};",
      "b.cpp": "try { x(); } catch (const Refused&) { undo(); throw; }"}, 0),
    ({"a.cpp": "try { x(); } catch (const std::bad_alloc&) { out_of_memory_exit(); }"}, 0),
]


def self_test():
    wrong = 0
    for sources, expected in SAMPLES:
        found = list(swallowing_handlers(sources))
        if len(found) != expected:
            print(f"self-test: {sources} gave {found}, expected {expected} finding(s)")
            wrong += 1
    return wrong == 0


def main():
    arguments = sys.argv[1:]
    if arguments and arguments[0] == "--self-test":
        if not self_test():
            return 1
        arguments = arguments[1:]
    src = pathlib.Path(arguments[0])
    sources = {str(path.relative_to(src)): path.read_text(encoding="utf-8")
               for path in src.rglob("*") if path.suffix in (".h", ".cpp")}
    found = list(swallowing_handlers(sources))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
