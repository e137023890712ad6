#!/usr/bin/env python3
"""The compiled form from Python against numexpr and plain numpy, ns per row
over 10^6 and 10^7 float64 rows, one thread and eight: the issue's four
formulas. Run with the package installed (bench/python/run.sh builds it):
    taskset -c 2-9 build/python-venv/bin/python bench/python/columns_vs_numexpr.py
Prints a Markdown table."""
import time

import numexpr
import numpy as np

import mintor

FORMULAS = [
    # (mintor formula, setup, numexpr formula, numpy function)
    ("a*b+sqrt(c)", (), "a*b+sqrt(c)", lambda a, b, c: a * b + np.sqrt(c)),
    ("a*b+c*a+b*c+a", (), "a*b+c*a+b*c+a", lambda a, b, c: a * b + c * a + b * c + a),
    ("f(a)+f(b)*c", ("f:=x*x+1",), "(a*a+1)+(b*b+1)*c", lambda a, b, c: (a * a + 1) + (b * b + 1) * c),
    ("pow(abs(a),1.5)+sin(b)*abs(c)-pow(b,3)", (), "abs(a)**1.5+sin(b)*abs(c)-b**3",
     lambda a, b, c: np.abs(a) ** 1.5 + np.sin(b) * np.abs(c) - b ** 3),
]


def best(call, repeats=5):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    rng = np.random.default_rng(1)
    print("| formula | rows | mintor 1 thread | mintor 8 threads | numexpr 1 | numexpr 8 | numpy |")
    print("|---|--:|--:|--:|--:|--:|--:|")
    for rows in (10**6, 10**7):
        columns = {"a": rng.uniform(-10, 10, rows), "b": rng.uniform(-10, 10, rows), "c": rng.uniform(0, 10, rows)}
        a, b, c = columns["a"], columns["b"], columns["c"]
        for formula, setup, numexpr_formula, numpy_function in FORMULAS:
            compiled = mintor.compile(formula, setup=setup)
            figures = []
            for threads in (1, 8):
                figures.append(best(lambda: compiled.evaluate(columns, threads=threads)))
            for threads in (1, 8):
                numexpr.set_num_threads(threads)
                figures.append(best(lambda: numexpr.evaluate(numexpr_formula, local_dict=columns)))
            figures.append(best(lambda: numpy_function(a, b, c)))
            cells = " | ".join(f"{seconds / rows * 1e9:.2f}" for seconds in figures)
            print(f"| `{formula}` | {rows:.0e} | {cells} |")


if __name__ == "__main__":
    main()
