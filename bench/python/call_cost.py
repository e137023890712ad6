#!/usr/bin/env python3
"""What one call of a compiled formula costs from Python beyond its rows:
mintor.compile(...).evaluate over 1,000 float64 rows, less 1,000 times the
cost of a row measured over 1,000,000 rows, beside numexpr's call over the
same 1,000 rows. Run with the Python stage's interpreter:
    build/python-venv/bin/python bench/python/call_cost.py"""
import timeit

import numexpr
import numpy as np

import mintor

FORMULA = "a*b+sqrt(c)"


def seconds(work, number):
    return min(timeit.repeat(work, number=number, repeat=7)) / number


def main():
    rng = np.random.default_rng(5)
    big = {name: rng.uniform(0.5, 2.0, 1_000_000) for name in "abc"}
    small = {name: column[:1000].copy() for name, column in big.items()}
    formula = mintor.compile(FORMULA)
    per_row = seconds(lambda: formula.evaluate(big), 3) / 1_000_000
    call = seconds(lambda: formula.evaluate(small), 2000)
    empty = seconds(lambda: formula.evaluate({name: column[:0] for name, column in small.items()}), 20000)
    peer = seconds(lambda: numexpr.evaluate(FORMULA, local_dict=small), 20000)
    print(f"| `{FORMULA}` | one row | a call over 1,000 rows | less the rows | a call over 0 rows | numexpr, 1,000 rows |")
    print("|---|--:|--:|--:|--:|--:|")
    print(f"| compiled | {per_row * 1e9:.1f} ns | {call * 1e6:.2f} µs | {(call - 1000 * per_row) * 1e6:.2f} µs "
          f"| {empty * 1e6:.2f} µs | {peer * 1e6:.2f} µs |")


if __name__ == "__main__":
    main()
