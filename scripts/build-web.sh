#!/usr/bin/env bash
# Builds the WebAssembly module with Debian's emscripten, then the npm
# package (build/web/mintor-1.0.0.tgz) and the calculator page
# (build/web/page/). The engine and the math library are compiled as in
# every other build, but for the portable math path only (no fused
# multiply-add path to dispatch to), with contraction off, and optimised
# across files at link time as the native Release build is.
# Usage: scripts/build-web.sh [BUILD_DIR]   (build/web)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/web}
obj=$out/obj
package=$out/package
mkdir -p "$obj" "$package"
# Debian's emscripten finds its optimizer's JavaScript parser there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The native build's warnings, a switch that misses an enum's value always an
# error, and every warning one with MINTOR_WARNINGS_AS_ERRORS=ON (as the test
# command's web stage sets it), the link's included.
errors=()
[[ ${MINTOR_WARNINGS_AS_ERRORS:-OFF} =~ ^(ON|on|1|TRUE|true|YES|yes)$ ]] && errors=(-Werror)
flags=(-std=c++20 -ffp-contract=off -fno-rtti -flto
       -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror=switch "${errors[@]}" -Iengine -Imath -Icli)
# Every source of the engine and the math library, the help text, the bindings.
# The math library's vector builds (math/vector) need x86 instruction sets;
# without them its entries over arrays loop over the portable functions.
sources=(engine/*.cpp $(find math -name '*.cpp' -not -path 'math/vector/*' | sort) cli/help_text.cpp web/src/binding.cpp)

# What a line seldom reaches is optimised for size, to keep the module small:
# the math library's accurate path, notes, listings, state copies, the
# compiled form's frame, the bindings and the help text.
cold='^(math/accurate/|math/.*/accurate_|engine/(note|commands|errors|state|compiled|row_runner|parallel_parts|number_chars)|cli/|web/)'

# Objects made with other flags are made again.
if [ "$(cat "$obj/flags" 2>/dev/null)" != "${flags[*]} $cold" ]; then
  rm -f "$obj"/*.o
  echo "${flags[*]} $cold" >"$obj/flags"
fi

# One object per source, rebuilt when the source or a header is newer.
objects=()
jobs=${WEB_BUILD_JOBS:-8}
for source in "${sources[@]}"; do
  object=$obj/${source//\//_}.o
  objects+=("$object")
  if [ ! -f "$object" ] || [ -n "$(find "$source" engine math cli web/src -newer "$object" \( -name '*.h' -o -path "$source" \) -print -quit)" ]; then
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    level=-O3
    [[ $source =~ $cold ]] && level=-Os
    em++ "${flags[@]}" "$level" -c "$source" -o "$object" &
  fi
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n; done

# A standalone module: its few imports are given by web/src/mintor.js, not
# by a generated loader.
exports=$(sed -n 's/^EXPORT [^(]*[ *]\(mintor_[a-z_]*\)(.*/_\1/p' web/src/binding.cpp | paste -sd, -)
em++ -O3 -flto "${errors[@]}" "${objects[@]}" -o "$out/mintor.wasm" \
  --no-entry -sSTANDALONE_WASM=1 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB -sINITIAL_MEMORY=8MB \
  -sEXPORTED_FUNCTIONS="$exports" -sFILESYSTEM=0 -sMALLOC=emmalloc
echo "built $out/mintor.wasm ($(stat -c %s "$out/mintor.wasm") bytes)"

# The npm package: the module, its JavaScript and declarations.
rm -rf "$package" && mkdir -p "$package"
cp web/package.json web/README.md web/src/*.js web/src/*.d.ts "$out/mintor.wasm" "$package/"
(cd "$out" && npm pack --silent ./package >/dev/null)
echo "packed $out/mintor-1.0.0.tgz"

# The calculator page: its own files and the package's, side by side.
rm -rf "$out/page" && mkdir -p "$out/page"
cp web/page/* "$out/page/"
cp "$package"/mintor.js "$package"/mintor.wasm "$package"/worker.js "$package"/worker-client.js "$out/page/"
echo "page in $out/page"
