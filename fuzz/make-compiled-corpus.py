#!/usr/bin/env python3
"""Writes a seed corpus for the compiled form's fuzzer: each seed is a line of
the engine's case files as the formula, a setup from a few that define
functions, set modes and leave values, an empty line, and rows of values
that include the value check's edge cases.
Usage: make-compiled-corpus.py CASES_DIR OUT_DIR
"""
import pathlib
import random
import struct
import sys

sys.dont_write_bytecode = True  # no cache files left in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "common"))
from line_table import read_table  # noqa: E402  (found through the path above)

SETUPS = [b"", b"f:=x*x+1\n", b"f:=sqrt(x)+a\nhex\n", b"fix=3\n", b"deg\nf:=sin(x)\n", b"2*\nd=4\n", b"chr\n"]
VALUES = [float("nan"), float("inf"), -float("inf"), 1.7976931348623157e308, 5e-324, -0.0, 0.0, 1.0, 2.0,
          -3.0, 0.5, 3e9, -3e9, 2147483648.0, 1e300, 65.0, 0.1, 7.25]


def main():
    cases, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    chooser = random.Random(23)
    count = 0
    for path in sorted(cases.glob("*.cases")):
        for group in read_table(path):
            for line in group.lines:
                if len(line.input) > 200 or b"\n" in line.input:
                    continue
                rows = b"".join(struct.pack("<d", chooser.choice(VALUES)) for _ in range(3 * 8))
                seed = line.input + b"\n" + chooser.choice(SETUPS) + b"\n" + rows
                (out / f"{path.stem}-{count:05}").write_bytes(seed)
                count += 1
    print(f"{count} seeds in {out}")


if __name__ == "__main__":
    main()
