#!/usr/bin/env bash
# Builds and runs the whole test suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (build/sanitize), then builds the engine fuzzer
# with clang (build/fuzz) and runs it on a seed corpus made from the engine's
# case files. Fails on any test failure or fuzzer finding.
# Usage: scripts/sanitize-and-fuzz.sh [fuzz-seconds]    (default 60)
#   MINTOR_FUZZ_JOBS=N  runs N fuzzing processes in parallel (default 1)
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
fuzz_jobs=${MINTOR_FUZZ_JOBS:-1}
jobs=$(nproc)
failed=0

report() {  # report NAME STATUS
  if [ "$2" -eq 0 ]; then echo "PASS: $1"; else echo "FAIL: $1"; failed=1; fi
}

sanitized_suite() {
  cmake --preset sanitize >/dev/null &&
    cmake --build --preset sanitize -j"$jobs" &&
    ctest --preset sanitize -j"$jobs"
}

fuzz_for() {  # fuzz_for SECONDS
  local dir=build/fuzz
  cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j"$jobs" || return 1
  rm -rf "$dir/seeds" "$dir/artifacts" && mkdir -p "$dir/corpus" "$dir/artifacts" || return 1
  python3 fuzz/make-corpus.py tests/engine/cases "$dir/seeds" || return 1
  local parallel=()
  [ "$fuzz_jobs" -gt 1 ] && parallel=(-fork="$fuzz_jobs")
  # New inputs go to corpus/, kept between runs; findings to artifacts/.
  "$dir/fuzz/mintor_fuzzer" "${parallel[@]}" -max_total_time="$1" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -dict=fuzz/mintor.dict -artifact_prefix="$dir/artifacts/" -print_final_stats=1 \
    "$dir/corpus" "$dir/seeds" || return 1
  [ -z "$(ls -A "$dir/artifacts")" ]
}

echo "== test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitized_suite
report "test suite under sanitizers" $?

echo "== engine fuzzer, ${seconds} s"
fuzz_for "$seconds"
report "engine fuzzer (${seconds} s; findings in build/fuzz/artifacts)" $?

exit "$failed"
