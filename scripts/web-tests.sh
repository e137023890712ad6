#!/usr/bin/env bash
# The web stage: builds the WebAssembly module, the npm package and the page
# (scripts/build-web.sh) and the native calculator it is held against, then
# tests them: the package installed from its tarball under node; every case
# and hostile table and a long run of random lines against the native
# `mintor --json`; the page in headless Chromium. Ends with the count of
# the checks that passed and failed.
set -uo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
export PYTHONDONTWRITEBYTECODE=1
# The WebAssembly build fails on a compiler warning, as every CI build does.
export MINTOR_WARNINGS_AS_ERRORS=${MINTOR_WARNINGS_AS_ERRORS:-ON}

cmake --preset release >/dev/null && cmake --build --preset release --target mintor mintor_operator_spellings || exit 1
scripts/build-web.sh || exit 1

passed=0
failed=0
check() {  # name, command...
  local name=$1
  shift
  echo "== $name"
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
}
check "the package under node" node tests/web/package_test.mjs build/web/mintor-1.0.0.tgz
check "the WebAssembly build against the native one" \
  "$python" tests/web/wasm_vs_native.py build/release/cli/mintor build/release/tests/hostile/mintor_operator_spellings \
  build/web/package "${MINTOR_WEB_RANDOM_LINES:-120000}"
check "the page in Chromium" "$python" tests/web/page_test.py build/web/page build/release/cli/mintor
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
