#!/usr/bin/env python3
"""Runs every `pycon` block of README.md as a doctest, against the mintor
package of the interpreter that runs this (the Python stage's virtual
environment). A block is a Python prompt session: `>>> ` lines, each
followed by what it must print.
Usage: readme_python.py README.md"""
import doctest
import sys

from fenced_blocks import blocks


def run(readme):
    """(examples tried, examples failed) over all blocks, one namespace each."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    parser, runner = doctest.DocTestParser(), doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    for number, lines in enumerate(blocks(text, "pycon"), 1):
        block = "\n".join(lines) + "\n"
        runner.run(parser.get_doctest(block, {}, f"README python block {number}", readme, 0))
    return runner.tries, runner.failures


if __name__ == "__main__":
    tries, failures = run(sys.argv[1])
    print(f"{tries - failures} passed, {failures} failed")
    sys.exit(1 if failures or not tries else 0)
