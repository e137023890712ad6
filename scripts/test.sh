#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the engine and calculator suite, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer with a bounded fuzz run, and the DLLs under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh all

echo "== build and test (Release)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

if [ -x scripts/sanitize-and-fuzz.sh ]; then
  echo "== sanitizers and fuzzing"
  scripts/sanitize-and-fuzz.sh "${MINTOR_FUZZ_SECONDS:-60}"
fi

if [ -x tests/server/run.sh ]; then
  echo "== Mintor.dll under Wine"
  tests/server/run.sh
fi
echo "== all tests passed"
