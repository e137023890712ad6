#!/usr/bin/env bash
# The objects of the FMA build of the fast paths define no symbol outside
# its namespace, crmath::...::fma_path, nor those of each vector build
# outside theirs (avx2_path, avx512_path): an inline function of another
# namespace (the standard library's, or the library's own outside it)
# compiled there with -mfma would be one out-of-line copy among equals, and
# the linker could take it for the portable code too, which would then run
# fused instructions on processors without them.
#
#   tests/math/fma_symbols_check.sh NM NAMESPACE OBJECT...
set -uo pipefail

nm=$1
namespace=$2
shift 2
symbols=$("$nm" -C --defined-only "$@" | awk 'NF >= 3 && $2 ~ /^[TWVDRBiu]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }')
if [ -z "$symbols" ]; then
  echo "FAIL no symbols read from the objects of $namespace"
  exit 1
fi
outside=$(grep -v "::$namespace::" <<<"$symbols")
if [ -n "$outside" ]; then
  echo "FAIL defined outside $namespace:"
  head -n 20 <<<"$outside"
  exit 1
fi
echo "$(wc -l <<<"$symbols") symbols, all in $namespace"
