#!/usr/bin/env python3
"""Writes a seed corpus for the engine fuzzer from the engine's case files.

Each group of cases becomes one seed: its inputs in order, one per line, so
the seeds already carry the leftovers one line hands the next.
Usage: make-corpus.py CASES_DIR OUT_DIR
"""
import pathlib
import re
import sys

ARROW = re.compile(r" (=>|=!) ")


def unescape(text):
    out = bytearray()
    i = 0
    simple = {"s": b" ", "t": b"\t", "n": b"\n", "\\": b"\\"}
    while i < len(text):
        c = text[i]
        if c != "\\" or i + 1 == len(text):
            out += c.encode("latin-1")
            i += 1
            continue
        nxt = text[i + 1]
        if nxt == "x" and i + 3 < len(text):
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            out += simple.get(nxt, nxt.encode("latin-1"))
            i += 2
    return bytes(out)


def seeds(path):
    group = []
    for line in path.read_text(encoding="latin-1").splitlines():
        if line.startswith("=="):
            if group:
                yield group
            group = []
        elif line.strip() and not line.startswith("--"):
            match = ARROW.search(line + " ")
            if match:
                group.append(unescape(line[:match.start()].strip(" ")))
    if group:
        yield group


def main():
    cases, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    count = 0
    for path in sorted(cases.glob("*.cases")):
        for number, group in enumerate(seeds(path)):
            (out / f"{path.stem}-{number:03}").write_bytes(b"\n".join(group) + b"\n")
            count += 1
    print(f"{count} seeds in {out}")


if __name__ == "__main__":
    main()
