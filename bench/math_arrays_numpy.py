"""numpy's float64 ufuncs over 10^6 uniform arguments per function, from the
ranges of math_arrays_bench.cpp, one thread: the fastest of seven passes in
ns per element, beside the library's entries over arrays.

    /usr/bin/python3 bench/math_arrays_numpy.py
"""
import time

import numpy as np

COUNT = 1_000_000
PASSES = 7

FUNCTIONS = [
    ("sin", np.sin, (-100, 100)),
    ("cos", np.cos, (-100, 100)),
    ("tan", np.tan, (-100, 100)),
    ("asin", np.arcsin, (-1, 1)),
    ("acos", np.arccos, (-1, 1)),
    ("atan", np.arctan, (-100, 100)),
    ("exp", np.exp, (-700, 700)),
    ("log", np.log, (0, 1e6)),
    ("log10", np.log10, (0, 1e6)),
    ("sqrt", np.sqrt, (0, 1e6)),
]


def fastest(call):
    best = float("inf")
    for _ in range(PASSES):
        start = time.perf_counter_ns()
        call()
        best = min(best, time.perf_counter_ns() - start)
    return best / COUNT


def main():
    rng = np.random.default_rng(1000000)
    out = np.empty(COUNT)
    print("| function | numpy |")
    print("|---|--:|")
    for name, ufunc, (low, high) in FUNCTIONS:
        x = rng.uniform(low, high, COUNT)
        print(f"| {name} | {fastest(lambda: ufunc(x, out=out)):.2f} |")
    x = rng.uniform(0, 100, COUNT)
    y = rng.uniform(-20, 20, COUNT)
    print(f"| pow | {fastest(lambda: np.power(x, y, out=out)):.2f} |")


if __name__ == "__main__":
    main()
