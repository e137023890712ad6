#!/usr/bin/env bash
# The one command for the speed comparison: builds the benchmarks (Release),
# times the engine against the floor and the peer libraries, times the
# command-line calculator in batch against "bc -l", and prints the summary.
# "bench/run.sh math" times the math library against glibc's functions
# instead and prints their table; "bench/run.sh math-arrays" its entries
# over arrays against its scalar functions, glibc's and numpy's ufuncs.
#
# Environment: BENCH_REPETITIONS (5), BENCH_MIN_TIME seconds per run (0.5),
# BATCH_LINES (1000000), BATCH_RUNS (3); for "math", BENCH_CPU, the core it
# is pinned to (1).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
repetitions=${BENCH_REPETITIONS:-5}
min_time=${BENCH_MIN_TIME:-0.5}

# The math library's mode builds and runs its own binary only.
if [[ ${1:-} == math ]]; then
    (cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench --target mintor_math_bench)
    # One core (BENCH_CPU, default 1), so that the contenders share it alike.
    pin=()
    if command -v taskset >/dev/null; then pin=(taskset -c "${BENCH_CPU:-1}"); fi
    echo "== The math library against glibc (median of $repetitions, ns per call)"
    "${pin[@]}" "$build/bench/mintor_math_bench" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_min_time="$min_time" | tee "$build/math-output.txt"
    sed -n '/^| function/,$p' "$build/math-output.txt" >"$build/math-summary.md"
    exit 0
fi

# The entries over arrays: their own binary, and numpy beside it, both on
# one core.
if [[ ${1:-} == math-arrays ]]; then
    (cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench --target mintor_math_arrays_bench)
    pin=()
    if command -v taskset >/dev/null; then pin=(taskset -c "${BENCH_CPU:-1}"); fi
    echo "== The entries over arrays (10^6 arguments, fastest of 15 passes, ns per element)"
    "${pin[@]}" "$build/bench/mintor_math_arrays_bench"
    echo "== numpy's ufuncs, the same ranges"
    OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "${pin[@]}" /usr/bin/python3 "$root/bench/math_arrays_numpy.py"
    exit 0
fi

batch_lines=${BATCH_LINES:-1000000}
batch_runs=${BATCH_RUNS:-3}

(cd "$root" && cmake --preset bench && cmake --build --preset bench -j"$(nproc)")

echo "== Engine against the floor and the peers (median of $repetitions)"
"$build/bench/mintor_bench" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_min_time="$min_time" --benchmark_out="$build/results.json" --benchmark_out_format=json

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/mintor_batch_lines" "$batch_lines" "$work/mintor.txt" "$work/bc.txt"
mintor=("$build/cli/mintor")
bc=(env BC_LINE_LENGTH=0 bc -l)

# The two files hold lines of the same value; the calculator's first output
# line is its preamble's, which bc does not print.
echo "== Batch: checking that mintor and bc -l agree"
head -n 1000 "$work/mintor.txt" | "${mintor[@]}" | tail -n +2 >"$work/mintor.out"
head -n 1001 "$work/bc.txt" | "${bc[@]}" >"$work/bc.out"
if ! paste "$work/mintor.out" "$work/bc.out" | awk -F'\t' '
        { d = $1 - $2; if (d < 0) d = -d; s = $2 < 0 ? -$2 : $2
          if ($2 == "" || d > 1e-12 * (s > 1 ? s : 1)) { print "line " NR ": mintor " $1 ", bc " $2; bad = 1; exit } }
        END { exit bad }'; then
    echo "mintor and bc -l disagree on the batch lines; nothing timed" >&2
    exit 1
fi

# Median wall time of a command reading a file, in seconds.
median_seconds() {
    local input=$1; shift
    if command -v hyperfine >/dev/null; then
        hyperfine --style none --runs "$batch_runs" --export-json "$work/hyperfine.json" \
            "$(printf '%q ' "$@") < $input > /dev/null" >&2
        jq '.results[0].median' "$work/hyperfine.json"
    else
        local times=() start end
        for ((run = 0; run < batch_runs; ++run)); do
            start=$(date +%s%N); "$@" <"$input" >/dev/null; end=$(date +%s%N)
            times+=($(((end - start) / 1000)))
        done
        printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.6f\n", t[int((NR + 1) / 2)] / 1e6 }'
    fi
}

echo "== Batch: $batch_lines lines"
mintor_seconds=$(median_seconds "$work/mintor.txt" "${mintor[@]}")
bc_seconds=$(median_seconds "$work/bc.txt" "${bc[@]}")
mintor_rate=$(awk -v n="$batch_lines" -v s="$mintor_seconds" 'BEGIN { printf "%.0f", n / s }')
bc_rate=$(awk -v n="$batch_lines" -v s="$bc_seconds" 'BEGIN { printf "%.0f", n / s }')

echo "== Summary (median ns per line)"
"$root/bench/summarize.sh" "$build/results.json" "$mintor_rate" "$bc_rate" "$batch_lines" | tee "$build/summary.md"
{
    echo
    echo "Source: $(git -C "$root" describe --always --dirty 2>/dev/null || echo unknown)"
    echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) logical CPUs, $(uname -sr)"
} | tee -a "$build/summary.md"
