#!/usr/bin/env bash
# The floating-point mode that math/fp_mode.h imposes on any build of the
# library's sources, such as a package's own build that passes none of
# CMake's options: compiled for this processor (-march=native, where the
# compiler contracts by default) without -ffp-contract=off, the portable
# build of the fast paths holds no fused operation; and where doubles would
# be evaluated in x87 registers (FLT_EVAL_METHOD 2), the sources refuse to
# compile. The vector builds form no fused operation beyond their own
# when contraction is allowed.
#
#   tests/math/fp_mode_check.sh COMPILER
set -uo pipefail

compiler=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The portable build: no fused operation at all. The FMA build: only the
# scalar ones it writes, none formed by the vectorizer (packed, "pd"),
# which GCC 12 may fuse from an addition and a subtraction side by side
# whatever the contraction mode.
for level in -O2 -O3; do
  for source in exp_log/exp exp_log/log pow/pow trig/trig inverse_trig/inverse_trig reduction/reduce_pi_over_two; do
    for build in portable fma; do
      flags=(-std=c++20 "$level" -march=native)
      pattern='\svfn?m(add|sub)'
      if [ "$build" = fma ]; then flags+=(-DCRMATH_FMA_PATH=1); pattern='\svfn?m[a-z0-9]*pd\s'; fi
      if ! "$compiler" "${flags[@]}" -I"$root/math" -c "$root/math/$source.cpp" -o "$work/${source//\//_}.o"; then
        echo "FAIL $source.cpp ($build, $level) does not compile with -march=native"
        failed=1
      elif objdump -d "$work/${source//\//_}.o" | grep -qE "$pattern"; then
        echo "FAIL $source.cpp ($build, $level): fused operations the source does not write"
        failed=1
      fi
    done
  done
done

# The vector builds (math/vector/): fused operations are theirs by
# intrinsics, so the check is that contraction allowed on the command line
# forms none more than contraction off, at -O2 and -O3.
fused_count() {  # flags...
  if ! "$compiler" -std=c++20 "$@" -DCRMATH_FMA_PATH=1 -DCRMATH_WITH_FMA_PATH=1 -DCRMATH_VECTOR_PATH=check_path \
      -I"$root/math" -c "$root/math/vector/vector_build.cpp" -o "$work/vector.o"; then
    echo "compile-error"
    return
  fi
  objdump -d "$work/vector.o" | grep -cE '\svfn?m(add|sub)'
}
for level in -O2 -O3; do
  for isa in "-mavx2 -mfma" "-mavx512f -mfma"; do
    read -r -a isa_flags <<<"$isa"
    off=$(fused_count "$level" "${isa_flags[@]}" -ffp-contract=off)
    fast=$(fused_count "$level" "${isa_flags[@]}" -ffp-contract=fast)
    if [ "$off" = compile-error ] || [ "$fast" = compile-error ]; then
      echo "FAIL vector_build.cpp ($isa, $level) does not compile"
      failed=1
    elif [ "$off" != "$fast" ]; then
      echo "FAIL vector_build.cpp ($isa, $level): $fast fused operations with contraction allowed, $off without"
      failed=1
    fi
  done
done

# -mfpmath=387 where the compiler has it: doubles in x87 registers.
cat >"$work/probe.cpp" <<'PROBE'
#include <cfloat>
static_assert(FLT_EVAL_METHOD == 2);
PROBE
if "$compiler" -std=c++20 -mfpmath=387 -c "$work/probe.cpp" -o "$work/probe.o" 2>/dev/null; then
  if "$compiler" -std=c++20 -mfpmath=387 -I"$root/math" -c "$root/math/exp_log/exp.cpp" -o "$work/x87.o" 2>/dev/null; then
    echo "FAIL exp.cpp compiles with doubles in x87 registers"
    failed=1
  fi
else
  echo "FAIL $compiler cannot build in x87 precision (-mfpmath=387) to check the refusal"
  failed=1
fi

[ "$failed" = 0 ] && echo "fp mode: no contraction, x87 refused"
exit "$failed"
