#!/usr/bin/env bash
# The Python package's benchmark: builds the package into build/python-venv
# (as the python stage does) and the C++ side's row driver against the
# Release build's engine, then runs bench_python.py, which prints the
# tables and writes them to build/bench-python/summary.md.
#   BENCH_ROWS (10,000,000), BENCH_PEER_ROWS (20,000), BENCH_DASK_ROWS
#   (16,000,000); bench_python.py's options pass through (--only rows|dask).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
venv=build/python-venv
out=build/bench-python
mkdir -p "$out"

/usr/bin/python3 -m venv --system-site-packages "$venv"
"$venv/bin/pip" install -q --no-build-isolation ./python
cmake --preset release >/dev/null
cmake --build --preset release --target mintor_engine mintor_math >/dev/null
# The Release archives carry machine code and whole-program code both; this
# links them as the project's own benchmarks do, with the project's flags.
g++ -std=c++20 -O3 -flto=auto -ffp-contract=off -DNDEBUG -Iengine bench/python/engine_rows.cpp \
    build/release/engine/libmintor_engine.a build/release/math/libmintor_math.a -o "$out/engine_rows"
"$venv/bin/python" bench/python/bench_python.py --engine-rows "$out/engine_rows" --out "$out" "$@"
