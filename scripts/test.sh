#!/usr/bin/env bash
# The whole test command, run by CI (.ci/run): installs what is missing, then
# builds and tests the engine and calculator (Release), the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Python package and its
# tests, a bounded fuzz run, both DLLs under Wine, the Windows ZIP made and
# checked, and the WebAssembly build, its npm package and the calculator page
# under node and in headless Chromium, and that the C++ sources are formatted
# as .clang-format says. Each stage's output goes to
# build/logs/STAGE.log and is shown only when the stage fails; the run ends
# with one line per stage and "N passed, N failed".
#   MINTOR_FUZZ_SECONDS  length of the fuzz run (60)
#   CMAKE_BUILD_PARALLEL_LEVEL, CTEST_PARALLEL_LEVEL  parallel jobs (all cores)
set -euo pipefail
cd "$(dirname "$0")/.."

# One stage a line: NAME COMMAND [ARGUMENT...]; see scripts/run-stages.sh.
exec scripts/run-stages.sh build/logs <<EOF_STAGES
dependencies  scripts/install-deps.sh all
release       cmake --workflow --preset release
sanitize      cmake --workflow --preset sanitize
python        scripts/python-tests.sh
fuzz          scripts/fuzz.sh ${MINTOR_FUZZ_SECONDS:-60}
wine          tests/server/run.sh
windows-zip   scripts/package-windows.sh
web           scripts/web-tests.sh
format        scripts/format.sh --check
EOF_STAGES
