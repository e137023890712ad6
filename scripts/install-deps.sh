#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when
# they are all there. Usage: scripts/install-deps.sh [calc|host|web|all]
#   calc: what building and installing the calculator needs: a compiler,
#         CMake and line editing
#   host: calc, plus the test and benchmark libraries and tools, and the
#         Python package's interpreter and libraries
#   web:  calc, plus emscripten for the WebAssembly build, node and npm for
#         the package, Chromium and its Selenium driver for the page's tests
#   all:  host and web, plus the MinGW-w64 cross compilers and Wine for the
#         DLL, and wixl for its installers
set -euo pipefail
want=${1:-all}

calc_pkgs=(g++ cmake make libedit-dev)
host_pkgs=(pkg-config googletest libgtest-dev libbenchmark-dev
           clang libclang-rt-14-dev python3 python3-pexpect bc libmuparser-dev libmatheval-dev jq hyperfine libmpfr-dev
           dpkg-dev file man-db locales python3-mpmath clang-format-14)
# The Python package, its tests and benchmarks: Debian's own interpreter and
# its libraries (no other package index is reachable).
python_pkgs=(python3-venv python3-dev python3-setuptools python3-pip python3-pybind11 python3-numpy python3-pandas
             python3-dask python3-distributed python3-pytest python3-simpleeval python3-asteval python3-numexpr)
dll_pkgs=(g++-mingw-w64-i686 g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 mingw-w64-tools
          wine wine64 wine32:i386 libwine:i386 wixl)

# The WebAssembly build, its npm package and the page's browser tests.
# Debian's emscripten brings its own node parser (node-acorn).
web_pkgs=(emscripten nodejs chromium chromium-driver python3-selenium)

case "$want" in
  calc) pkgs=("${calc_pkgs[@]}") ;;
  host) pkgs=("${calc_pkgs[@]}" "${host_pkgs[@]}" "${python_pkgs[@]}") ;;
  web)  pkgs=("${calc_pkgs[@]}" "${web_pkgs[@]}") ;;
  all)  pkgs=("${calc_pkgs[@]}" "${host_pkgs[@]}" "${python_pkgs[@]}" "${web_pkgs[@]}" "${dll_pkgs[@]}") ;;
  *)    echo "usage: $0 [calc|host|web|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Debian's nodejs comes without npm, which is a package of its own; a nodejs
# built elsewhere (NodeSource's) carries npm itself and conflicts with
# Debian's npm package. So npm is installed only where no npm command is.
if [ "$want" = web ] || [ "$want" = all ]; then
  type -P npm >/dev/null || missing+=(npm)
fi
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# The decimal reader's test switches to this comma-decimal locale.
make_locale() {
  [ "$want" = calc ] && return
  locale -a | grep -qix 'de_DE.utf-\?8' && return
  echo "making the locale de_DE.UTF-8"
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
}
[ ${#missing[@]} -eq 0 ] && { make_locale; exit 0; }

echo "installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
make_locale
