#!/usr/bin/env python3
"""Runs every `pycon` block of README.md as a doctest, against the mintor
package of the interpreter that runs this (the Python stage's virtual
environment). A block is a Python prompt session: `>>> ` lines, each
followed by what it must print.
Usage: readme_python.py README.md"""
import doctest
import sys


def blocks(text):
    inside = False
    for line in text.splitlines():
        if line.startswith("```pycon"):
            inside, current = True, []
        elif inside and line.startswith("```"):
            inside = False
            yield "\n".join(current) + "\n"
        elif inside:
            current.append(line)


def run(readme):
    """(examples tried, examples failed) over all blocks, one namespace each."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    parser, runner = doctest.DocTestParser(), doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    for number, block in enumerate(blocks(text), 1):
        runner.run(parser.get_doctest(block, {}, f"README python block {number}", readme, 0))
    return runner.tries, runner.failures


if __name__ == "__main__":
    tries, failures = run(sys.argv[1])
    print(f"{tries - failures} passed, {failures} failed")
    sys.exit(1 if failures or not tries else 0)
