#!/usr/bin/env python3
"""Runs every `console` block of README.md against the real calculator.

A block holds `$ mintor ARGS` lines, each followed by the lines it must print
on standard output; a command that ends in `2>&1` must print them on standard
output and standard error together, as a terminal shows both. The second
argument is the calculator to run: a path, or a name looked up on PATH."""
import shlex
import subprocess
import sys

from fenced_blocks import blocks


def commands(block):
    command, expected = None, []
    for line in block:
        if line.startswith("$ "):
            if command:
                yield command, expected
            command, expected = line[2:], []
        else:
            expected.append(line)
    if command:
        yield command, expected


def main(readme, binary):
    failures = checked = 0
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    for block in blocks(text, "console"):
        for command, expected in commands(block):
            args = shlex.split(command)
            assert args[0] == "mintor", command
            merged = args[-1] == "2>&1"
            if merged:
                args.pop()
            run = subprocess.run([binary] + args[1:], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT if merged else subprocess.PIPE, timeout=30)
            got = run.stdout.decode("utf-8").splitlines()
            checked += 1
            if got != expected:
                failures += 1
                print(f"FAIL: {command}\n  expected {expected}\n  got      {got}")
    print(f"{checked - failures} passed, {failures} failed")
    return 1 if failures or not checked else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
