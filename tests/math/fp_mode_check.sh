#!/usr/bin/env bash
# The floating-point mode that math/fp_mode.h imposes on any build of the
# library's sources, such as a package's own build that passes none of
# CMake's options: compiled for this processor (-march=native, where the
# compiler contracts by default) without -ffp-contract=off, the portable
# build of the fast paths holds no fused operation; and where doubles would
# be evaluated in x87 registers (FLT_EVAL_METHOD 2), the sources refuse to
# compile.
#
#   tests/math/fp_mode_check.sh COMPILER
set -uo pipefail

compiler=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

for source in exp log pow trig inverse_trig; do
  if ! "$compiler" -std=c++20 -O2 -march=native -c "$root/math/$source.cpp" -o "$work/$source.o"; then
    echo "FAIL $source.cpp does not compile with -march=native"
    failed=1
  elif objdump -d "$work/$source.o" | grep -qE '\svfn?m(add|sub)'; then
    echo "FAIL $source.cpp: fused operations contracted in the portable build"
    failed=1
  fi
done

# -mfpmath=387 where the compiler has it: doubles in x87 registers.
cat >"$work/probe.cpp" <<'PROBE'
#include <cfloat>
static_assert(FLT_EVAL_METHOD == 2);
PROBE
if "$compiler" -std=c++20 -mfpmath=387 -c "$work/probe.cpp" -o "$work/probe.o" 2>/dev/null; then
  if "$compiler" -std=c++20 -mfpmath=387 -c "$root/math/exp.cpp" -o "$work/x87.o" 2>/dev/null; then
    echo "FAIL exp.cpp compiles with doubles in x87 registers"
    failed=1
  fi
else
  echo "FAIL $compiler cannot build in x87 precision (-mfpmath=387) to check the refusal"
  failed=1
fi

[ "$failed" = 0 ] && echo "fp mode: no contraction, x87 refused"
exit "$failed"
