#!/usr/bin/env bash
# Builds the engine fuzzers with clang (preset fuzz, build/fuzz) and runs each
# for the given time on a seed corpus made from the engine's case files: the
# engine's own, and the compiled form's against the engine.
# New inputs go to build/fuzz/corpus, kept between runs; a finding's input
# goes to build/fuzz/artifacts and fails the run.
# Usage: scripts/fuzz.sh [seconds]    (default 60)
#   MINTOR_FUZZ_JOBS=N  runs N fuzzing processes in parallel (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
fuzz_jobs=${MINTOR_FUZZ_JOBS:-1}
dir=build/fuzz

cmake --preset fuzz
cmake --build --preset fuzz
rm -rf "$dir/seeds" "$dir/artifacts"
mkdir -p "$dir/corpus" "$dir/artifacts"
python3 fuzz/make-corpus.py tests/engine/cases "$dir/seeds"
parallel=()
[ "$fuzz_jobs" -gt 1 ] && parallel=(-fork="$fuzz_jobs")
# Inputs up to 4 KiB; 10 s for one input and 2 GiB of memory are far beyond
# what any line needs, so only a hang or a leak reaches them.
"$dir/fuzz/mintor_fuzzer" "${parallel[@]}" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -dict="$dir/fuzz/mintor.dict" -artifact_prefix="$dir/artifacts/" -print_final_stats=1 \
  "$dir/corpus" "$dir/seeds" 2>&1 | tee "$dir/fuzzer.log"
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/fuzzer.log" | tail -n 1)

# The compiled form against the engine, row by row, as long again.
rm -rf "$dir/compiled-seeds"
mkdir -p "$dir/compiled-corpus"
python3 fuzz/make-compiled-corpus.py tests/engine/cases "$dir/compiled-seeds"
"$dir/fuzz/mintor_compiled_fuzzer" "${parallel[@]}" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -rss_limit_mb=2048 -dict="$dir/fuzz/mintor.dict" -artifact_prefix="$dir/artifacts/compiled-" -print_final_stats=1 \
  "$dir/compiled-corpus" "$dir/compiled-seeds" 2>&1 | tee "$dir/compiled-fuzzer.log"
compiledRuns=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/compiled-fuzzer.log" | tail -n 1)
if [ -n "$(ls -A "$dir/artifacts")" ]; then
  echo "findings in $dir/artifacts:" && ls "$dir/artifacts"
  exit 1
fi
if [ "${runs:-0}" -eq 0 ] || [ "${compiledRuns:-0}" -eq 0 ]; then
  echo "a fuzzer ran no input"
  exit 1
fi
echo "$runs inputs and $compiledRuns compiled ones in $seconds s each, no findings"
