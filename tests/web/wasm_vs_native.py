#!/usr/bin/python3
"""The WebAssembly build under node against the native command line
(`mintor --json --latin1`): every group of the engine's case tables and of
the hostile tables on a new calculator each, then a long run of random
lines on one calculator, leftovers carried from line to line. Every line
must give the same text and message (byte for byte), failed flag, value
(bit for bit), notes and count of notes not kept. Between them, every byte
after each operator on one calculator.
Usage: wasm_vs_native.py MINTOR OPERATOR_SPELLINGS PACKAGE_DIR [RANDOM_LINES]
(OPERATOR_SPELLINGS: tests/hostile/operator_spellings.cpp's program)"""
import json
import math
import pathlib
import struct
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(ROOT / "tests" / "common"))
sys.path.insert(0, str(HERE))
from line_table import read_table  # noqa: E402
from random_lines import TRANSPORT, generate  # noqa: E402

TABLES = sorted((ROOT / "tests" / "engine" / "cases").glob("*.cases")) + [
    ROOT / "tests" / "hostile" / "hostile.lines", ROOT / "tests" / "hostile" / "bytes.lines"]
FIELDS = ("text", "error", "message", "notes", "notes_not_kept")


def rows_of(output):
    """One JSON row a line. Not str.splitlines, which also splits at the
    characters U+0085 and U+001C..U+001E that a chr result may hold."""
    return output.decode("utf-8").split("\n")[:-1]


def native(mintor, groups):
    """The native rows of every group, one process a group."""
    rows = []
    for lines in groups:
        stdin = b"".join(line + b"\n" for line in lines)
        done = subprocess.run([mintor, "--json", "--latin1"], input=stdin, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, check=False, timeout=900)
        got = rows_of(done.stdout)
        if len(got) != len(lines):
            raise SystemExit(f"mintor gave {len(got)} rows for {len(lines)} lines")
        rows.extend(got)
    return rows


def wasm(package_dir, groups):
    """The WebAssembly build's rows of every group, in one node process."""
    stdin = "".join("null\n" + "".join(json.dumps(line.decode("latin-1")) + "\n" for line in lines)
                    for lines in groups)
    done = subprocess.run(["node", str(HERE / "run_lines.mjs"), package_dir], input=stdin.encode(),
                          stdout=subprocess.PIPE, check=True, timeout=900)
    return rows_of(done.stdout)


def bits(value):
    if value is None:
        value = math.nan
    return struct.pack("<d", value)


def differences(native_row, wasm_row):
    a, b = json.loads(native_row), json.loads(wasm_row)
    found = [f"{field}: native {a.get(field)!r}, wasm {b.get(field)!r}" for field in FIELDS
             if a.get(field) != b.get(field)]
    if bits(a["value"]) != bits(b["value"]) and not (a["value"] is None and b["value"] is None):
        found.append(f"value: native {a['value']!r}, wasm {b['value']!r}")
    return found


def shown(line):
    text = line.decode("latin-1")
    return repr(text) if len(text) <= 100 else f"{text[:40]!r}...({len(text)} characters)"


def compare(name, groups, mintor, package_dir):
    """Prints the first differences; returns (lines, lines that differ)."""
    for lines in groups:
        for line in lines:
            if any(byte in TRANSPORT for byte in line):
                raise SystemExit(f"{name}: {shown(line)} holds a byte that ends a line on the command line")
    lines = [line for group in groups for line in group]
    native_rows, wasm_rows = native(mintor, groups), wasm(package_dir, groups)
    if len(wasm_rows) != len(lines):
        raise SystemExit(f"{name}: the WebAssembly build gave {len(wasm_rows)} rows for {len(lines)} lines")
    differing = 0
    for line, a, b in zip(lines, native_rows, wasm_rows):
        found = differences(a, b)
        if found:
            differing += 1
            if differing <= 10:
                print(f"DIFFERS {name}: {shown(line)}: " + "; ".join(found))
    print(f"{name}: {len(lines)} lines, {len(lines) - differing} the same, {differing} different")
    return len(lines), differing


def main():
    mintor, spellings, package_dir = sys.argv[1:4]
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 120000
    table_groups = [[line.input for line in group.lines] for path in TABLES for group in read_table(path)]
    spelt = subprocess.run([spellings], stdout=subprocess.PIPE, check=True).stdout.split(b"\n")
    operators = [word for word in spelt if word]
    # The operators again, then every keyword and command, from the engine's tables.
    listed = subprocess.run([spellings, "--words"], stdout=subprocess.PIPE, check=True).stdout.split(b"\n")
    words = [word for word in listed if word]
    random_lines = generate(count, ROOT / "tests" / "engine" / "cases", words)
    # Every byte after each operator, as the hostile tests sweep them: each
    # Latin-1 character through the module's buffer in every operator's place.
    sweep = [b"2" + op + bytes([code]) for op in operators for code in range(256) if code not in TRANSPORT]
    results = [compare(f"tables ({len(table_groups)} groups)", table_groups, mintor, package_dir),
               compare("every byte after each operator", [sweep], mintor, package_dir),
               compare("random lines, one calculator", [random_lines], mintor, package_dir)]
    passed = sum(1 for _, differing in results if differing == 0)
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
