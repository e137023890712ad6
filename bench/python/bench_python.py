#!/usr/bin/env python3
"""The Python package's speed: evaluate_columns per row against the C++
engine's one-shot cost for the same lines and lent variables, beside
simpleeval and asteval (per row) and numexpr and pandas.eval (vectorized);
then mintor.dask on LocalClusters of 1, 2, 4 and 8 worker processes.
Prints Markdown tables and writes them to OUT/summary.md. Run through
bench/python/run.sh, which builds what this needs."""
from __future__ import annotations

import argparse
import json
import math
import os
import subprocess
import time
from pathlib import Path
from typing import Callable, Dict, List

import numpy as np
import pandas as pd

import mintor
import mintor.dask

# The engine's line, the same arithmetic for the vectorized peers (no pow or
# sqr there), and for the per-row peers (Python syntax, the functions given).
# The help line's literals become lent variables; abs(d) with d = -2 gives
# its value, 159, for a=1, b=2, c=3.
FORMULAS = [
    ("a*b+sqrt(c)", "a*b+sqrt(c)", "a*b+sqrt(c)"),
    ("a+b*pow(c,4)-sqr(abs(d))", "a+b*c**4-abs(d)**2", "a+b*pow(c,4)-sqr(abs(d))"),
]
PY_FUNCTIONS = {"sqrt": math.sqrt, "pow": math.pow, "sqr": lambda x: x * x, "abs": abs}


def columns(rows: int, seed: int = 11) -> Dict[str, np.ndarray]:
    rng = np.random.default_rng(seed)
    return {"a": rng.uniform(0, 10, rows), "b": rng.uniform(0, 10, rows), "c": rng.uniform(0, 100, rows),
            "d": rng.uniform(-5, 5, rows)}


def best(seconds: Callable[[], float], runs: int) -> float:
    return min(seconds() for _ in range(runs))


def timed(work: Callable[[], object]) -> float:
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def used(cols: Dict[str, np.ndarray], formula: str) -> Dict[str, np.ndarray]:
    return {name: column for name, column in cols.items() if name in formula}


def engine_cost(binary: str, formula: str, cols: Dict[str, np.ndarray], out: Path) -> dict:
    """The C++ engine over the very same rows, read from raw files."""
    arguments = []
    for name, column in used(cols, formula).items():
        path = out / f"column_{name}.f64"
        column.tofile(path)
        arguments.append(f"{name}={path}")
    rows = len(next(iter(cols.values())))
    run = subprocess.run([binary, formula, str(rows), *arguments], check=True, capture_output=True, text=True)
    return json.loads(run.stdout)


def per_row_peers(py_formula: str, cols: Dict[str, np.ndarray], rows: int) -> Dict[str, float]:
    """ns per row of simpleeval and asteval, each row parsed and evaluated afresh as the engine's are,
    and asteval with the formula parsed once."""
    from asteval import Interpreter
    from simpleeval import SimpleEval

    names = list(used(cols, py_formula))
    row_dicts = [{name: float(cols[name][i]) for name in names} for i in range(rows)]
    simple = SimpleEval(functions=PY_FUNCTIONS)
    interpreter = Interpreter(minimal=True)
    for name, function in PY_FUNCTIONS.items():
        interpreter.symtable[name] = function
    parsed = interpreter.parse(py_formula)

    def simpleeval_rows():
        for row in row_dicts:
            simple.names = row
            simple.eval(py_formula)

    def asteval_rows(run_parsed: bool):
        symbols = interpreter.symtable
        for row in row_dicts:
            symbols.update(row)
            interpreter.run(parsed) if run_parsed else interpreter.eval(py_formula)

    return {
        "simpleeval": best(lambda: timed(simpleeval_rows), 3) / rows * 1e9,
        "asteval": best(lambda: timed(lambda: asteval_rows(False)), 3) / rows * 1e9,
        "asteval_parsed": best(lambda: timed(lambda: asteval_rows(True)), 3) / rows * 1e9,
    }


def row_table(args: argparse.Namespace) -> List[str]:
    import numexpr

    cols = columns(args.rows)
    peer_cols = {name: column[: args.peer_rows] for name, column in cols.items()}
    lines = ["| line | C++ one-shot | C++ with restore | `evaluate_columns` | against C++ | threads=8 | simpleeval | asteval | asteval, parsed once | numexpr | numexpr, 8 threads | `pandas.eval` |",
             "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|"]
    for formula, vector_formula, py_formula in FORMULAS:
        lent = used(cols, formula)
        cpp = engine_cost(args.engine_rows, formula, cols, args.out)
        # The machine is shared: the best of several runs is the cost of the code itself.
        ours = best(lambda: timed(lambda: mintor.evaluate_columns(formula, lent)), 5) / args.rows * 1e9
        ours8 = best(lambda: timed(lambda: mintor.evaluate_columns(formula, lent, threads=8)), 5) / args.rows * 1e9
        peers = per_row_peers(py_formula, peer_cols, args.peer_rows)
        numexpr.set_num_threads(1)
        ne1 = best(lambda: timed(lambda: numexpr.evaluate(vector_formula, local_dict=lent)), 3) / args.rows * 1e9
        pandas1 = best(lambda: timed(lambda: pd.eval(vector_formula, local_dict=lent)), 3) / args.rows * 1e9
        numexpr.set_num_threads(8)
        ne8 = best(lambda: timed(lambda: numexpr.evaluate(vector_formula, local_dict=lent)), 3) / args.rows * 1e9
        check_agreement(formula, vector_formula, lent)
        lines.append(
            f"| `{formula}` | {cpp['one_shot_ns']:.0f} ns | {cpp['restored_ns']:.0f} ns | {ours:.0f} ns | "
            f"{ours / cpp['one_shot_ns']:.2f}x | {ours8:.1f} ns | {peers['simpleeval']:,.0f} ns | {peers['asteval']:,.0f} ns | "
            f"{peers['asteval_parsed']:,.0f} ns | {ne1:.1f} ns | {ne8:.1f} ns | {pandas1:.1f} ns |")
    return lines


def check_agreement(formula: str, vector_formula: str, lent: Dict[str, np.ndarray]) -> None:
    """The contenders compute the same numbers (to rounding: numexpr's functions are not correctly rounded)."""
    import numexpr

    ours = mintor.evaluate_columns(formula, {name: column[:10_000] for name, column in lent.items()}).values
    theirs = numexpr.evaluate(vector_formula, local_dict={name: column[:10_000] for name, column in lent.items()})
    if not np.allclose(ours, theirs, rtol=1e-12):
        raise SystemExit(f"the contenders disagree on {formula}")


def make_partition(index: int, rows: int) -> pd.DataFrame:
    return pd.DataFrame(columns(rows, seed=100 + index))


def dask_table(args: argparse.Namespace) -> List[str]:
    import dask
    import dask.dataframe as dd
    from distributed import Client, LocalCluster, wait

    formula = FORMULAS[0][0]
    parts, part_rows = args.dask_partitions, args.dask_rows // args.dask_partitions
    rows = parts * part_rows
    whole = make_partition(0, rows)[["a", "b", "c"]]
    alone = best(lambda: timed(lambda: mintor.evaluate_columns(formula, whole)), 3)
    del whole
    lines = [f"{rows:,} rows of `{formula}` in {parts} partitions, made and kept on the workers; the time to "
             f"evaluate them all and sum the values. In this process, one engine: {alone:.2f} s.", "",
             "| worker processes | seconds | rows per second | speed-up |", "|--:|--:|--:|--:|"]
    first = None
    for workers in (1, 2, 4, 8):
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
                Client(cluster) as client:
            meta = make_partition(0, 0)[["a", "b", "c"]]
            pieces = [dask.delayed(make_partition)(i, part_rows)[["a", "b", "c"]] for i in range(parts)]
            frame = dd.from_delayed(pieces, meta=meta).persist()
            wait(frame)

            # A setup line of its own makes each run a new graph, which the
            # cluster cannot answer from the last run's results.
            def run(number: int) -> float:
                job = mintor.dask.evaluate_columns(frame, formula, setup=[f"run{number}=0"])["value"].sum()
                return timed(lambda: client.compute(job).result())

            run(0)  # the workers import mintor
            seconds = min(run(number) for number in (1, 2, 3))
        first = first or seconds
        lines.append(f"| {workers} | {seconds:.2f} | {rows / seconds / 1e6:.1f} million | {first / seconds:.2f}x |")
    return lines


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--engine-rows", required=True, help="the engine_rows binary")
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--rows", type=int, default=int(os.environ.get("BENCH_ROWS", 10_000_000)))
    parser.add_argument("--peer-rows", type=int, default=int(os.environ.get("BENCH_PEER_ROWS", 20_000)))
    parser.add_argument("--dask-rows", type=int, default=int(os.environ.get("BENCH_DASK_ROWS", 16_000_000)))
    parser.add_argument("--dask-partitions", type=int, default=16)
    parser.add_argument("--only", choices=["rows", "dask"])
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    sections = []
    if args.only != "dask":
        sections += [f"Per row, {args.rows:,} rows (simpleeval and asteval: {args.peer_rows:,} rows):", ""]
        sections += row_table(args) + [""]
    if args.only != "rows":
        sections += dask_table(args)
    text = "\n".join(sections) + "\n"
    print(text, end="")
    (args.out / "summary.md").write_text(text)


if __name__ == "__main__":
    main()
