#!/usr/bin/env bash
# The long check: every function against MPFR on many more arguments than
# the test command's, over the same generators, in several processes (each
# function split into shards of consecutive seeds). Prints the first
# mismatches of each function and a table: function, arguments checked, mismatches, seconds
# (the shards' run times added up).
#
#   tests/math/long_check.sh [COUNT-PER-FUNCTION [SHARDS-PER-FUNCTION]]
#
# COUNT defaults to 10,000,000 and SHARDS to 4; JOBS (environment, default
# 6) processes run at once; FUNCTIONS (environment) picks functions; BUILD
# (environment, default build/release) is the Release build tree, built here.
# The fast paths are the build the processor chooses; MINTOR_MATH_PATH=portable
# checks the portable one (math/paths.h). ARRAYS=1 (environment, any value) checks the
# entries over arrays instead, on the vector build the processor chooses
# (or MINTOR_MATH_PATH forces). The table's heading names the builds.
# Exits 1 when any result is misrounded.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
count=${1:-10000000}
shards=${2:-4}
jobs=${JOBS:-6}
build=${BUILD:-$root/build/release}
functions=${FUNCTIONS:-sin cos tan asin acos atan exp log log10 pow}
# Shard s of every function has the seed base + s, so no two shards repeat.
base_seed=1000

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs" --target math_long_check >/dev/null
checker=$build/tests/math/math_long_check

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
per_shard=$(((count + shards - 1) / shards))
for f in $functions; do
  for ((s = 0; s < shards; ++s)); do echo "$f $per_shard $((base_seed + s))${ARRAYS:+ arrays}"; done
done >"$work/shards"

start=$(date +%s)
# Each shard's output goes to its own file; a shard with mismatches exits 1,
# which is not a failure of the run itself.
xargs -P "$jobs" -L 1 sh -c '"$0" "$@" >"'"$work"'/$1.$3.out" || [ $? = 1 ]' "$checker" <"$work/shards"
wall=$(($(date +%s) - start))

for f in $functions; do cat "$work/$f".*.out | grep '^MISMATCH ' | head -n 3 || true; done
echo
echo "Fast paths: $("$checker" --path) build${ARRAYS:+, over arrays}"
echo
echo "| function | arguments | mismatches | seconds |"
echo "|---|--:|--:|--:|"
cat "$work"/*.out | grep -v '^MISMATCH ' | awk -v order="$functions" '
  { checked[$1] += $2; bad[$1] += $3; seconds[$1] += $4; total += $3 }
  END {
    n = split(order, names, " ")
    for (i = 1; i <= n; ++i) {
      f = names[i]
      printf "| %s | %d | %d | %.1f |\n", f, checked[f], bad[f], seconds[f]
    }
    exit total > 0
  }' && status=0 || status=1
echo
echo "$jobs processes, $wall s wall time"
exit "$status"
