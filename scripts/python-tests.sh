#!/usr/bin/env bash
# The Python package's stage: a virtual environment of Debian's own Python
# (with its numpy, pandas and dask), the package built and installed into
# it with the README's command, and its tests (tests/python, the README's
# Python example included). Fails when any test fails, is skipped, or when
# none ran. The environment is build/python-venv; the build tree build/python.
set -euo pipefail
cd "$(dirname "$0")/.."

# The extension's build fails on a compiler warning, as every CI build does.
export MINTOR_WARNINGS_AS_ERRORS=${MINTOR_WARNINGS_AS_ERRORS:-ON}
venv=build/python-venv
results=build/logs/python-junit.xml
/usr/bin/python3 -m venv --system-site-packages "$venv"
"$venv/bin/pip" install --no-build-isolation ./python
"$venv/bin/python" -m pytest tests/python -p no:cacheprovider -ra --junitxml="$results"

# pytest passes with skipped tests; the stage does not.
"$venv/bin/python" - "$results" <<'EOF_COUNT'
import sys
import xml.etree.ElementTree as tree

suite = tree.parse(sys.argv[1]).getroot()
suite = suite if suite.tag == "testsuite" else suite.find("testsuite")
total, skipped = int(suite.get("tests")), int(suite.get("skipped"))
bad = int(suite.get("failures")) + int(suite.get("errors"))
print(f"{total - skipped - bad} passed, {skipped + bad} failed")
sys.exit(1 if skipped or bad or not total else 0)
EOF_COUNT
