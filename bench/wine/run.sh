#!/usr/bin/env bash
# Measures one Eval call of "1+2*pow(3,4)-sqr(abs(-2))" through
# IDispatch::Invoke against an empty call of the same shape, for the 32-bit
# and the 64-bit Mintor.dll under Wine, in a throwaway 64-bit prefix with
# both modules registered. Prints one line of figures per bitness, then the
# server's share of the call piece by piece (mintor_wine_profile), then
# EvalColumns over 100,000 rows against one Eval per row, with its pieces
# (mintor_wine_columns).
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
export LC_ALL=C.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY WINEARCH

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/mintor-bench-wine.XXXXXX")
export WINEPREFIX
cleanup() {
  timeout -k 5 30 wineserver -k >/dev/null 2>&1
  timeout -k 5 30 wineserver -w >/dev/null 2>&1
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=$(command -v wine64)

for preset in mingw32 mingw64; do
  (cd "$root" && cmake --preset "$preset" && cmake --build --preset "$preset" -j"$(nproc)") >/dev/null ||
    { echo "build/$preset failed"; exit 1; }
done

WINEARCH=win64 timeout -k 10 300 "$wine64" wineboot -i </dev/null >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }
status=0
for pair in x86:mingw32:wine x64:mingw64:$wine64; do
  IFS=: read -r name dir loader <<<"$pair"
  folder=$WINEPREFIX/drive_c/mintor-bench/$name
  mkdir -p "$folder"
  cp "$root/build/$dir/server/Mintor.dll" "$root/build/$dir/bench/wine/mintor_wine_bench.exe" \
    "$root/build/$dir/bench/wine/mintor_wine_profile.exe" "$root/build/$dir/bench/wine/mintor_wine_columns.exe" \
    "$folder/"
  (cd "$folder" && timeout -k 10 60 "$loader" regsvr32 /s Mintor.dll </dev/null >/dev/null 2>&1) || status=1
  (cd "$folder" && timeout -k 10 300 "$loader" mintor_wine_bench.exe </dev/null | tr -d '\r') || status=1
done
for program in mintor_wine_profile mintor_wine_columns; do
  for pair in x86:wine x64:$wine64; do
    IFS=: read -r name loader <<<"$pair"
    (cd "$WINEPREFIX/drive_c/mintor-bench/$name" && timeout -k 10 300 "$loader" "$program.exe" </dev/null |
      tr -d '\r') || status=1
  done
done
exit $status
