#!/usr/bin/env bash
# The WebAssembly build's speed and size: one-shot lines under node against
# mathjs and expr-eval (this folder's npm dev dependencies, installed into
# build/bench-web, never shipped) and against the native build's one-shot
# time (mintor_bench, preset bench), and the gzipped size of the package's
# module and JavaScript and of the page's own files. Prints the table and
# writes it to build/bench-web/summary.md.
#   BENCH_REPETITIONS  timed runs of each contender and line (7)
set -euo pipefail
cd "$(dirname "$0")/../.."
work=build/bench-web
mkdir -p "$work"

scripts/build-web.sh >/dev/null
cmake --preset bench >/dev/null && cmake --build --preset bench --target mintor_bench >/dev/null
cp bench/web/package.json bench/web/bench.mjs "$work/"
(cd "$work" && npm install --no-audit --no-fund --silent)

reps=${BENCH_REPETITIONS:-7}
node "$work/bench.mjs" build/web/package >"$work/web.json"
build/bench/bench/mintor_bench --benchmark_filter='^mintor/(help|short|chars_1000)$' \
  --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_format=json \
  2>/dev/null >"$work/native.json"

gz() { gzip -9c "$@" | wc -c; }
sum_gz() { local total=0 f; for f in "$@"; do total=$((total + $(gz "$f"))); done; echo "$total"; }
package=build/web/package
page=build/web/page
module_gz=$(gz "$package/mintor.wasm")
js_gz=$(sum_gz "$package/mintor.js" "$package/worker.js" "$package/worker-client.js")
page_gz=$(sum_gz "$page"/index.html "$page"/page.css "$page"/main.js "$page"/history.js "$page"/completion.js \
          "$page"/render.js "$page"/icon.svg)

/usr/bin/python3 - "$work" "$module_gz" "$js_gz" "$page_gz" <<'EOF_PY' | tee "$work/summary.md"
import json, sys
work, module_gz, js_gz, page_gz = sys.argv[1], *map(int, sys.argv[2:])
web = json.load(open(f"{work}/web.json"))
native = {b["run_name"].split("/")[1]: b["real_time"] for b in json.load(open(f"{work}/native.json"))["benchmarks"]
          if b.get("aggregate_name") == "median"}
print("| line | chars | native ns | wasm ns | wasm / native | mathjs ns | mathjs / wasm | expr-eval ns | expr-eval / wasm |")
print("|---|---|---|---|---|---|---|---|---|")
for name in ("help", "short", "chars_1000"):
    w = web[name]
    print(f"| {name} | {w['chars']} | {native[name]:.0f} | {w['mintor']:.0f} | {w['mintor'] / native[name]:.1f} | "
          f"{w['mathjs']:.0f} | {w['mathjs'] / w['mintor']:.0f} | {w['expr-eval']:.0f} | {w['expr-eval'] / w['mintor']:.1f} |")
print()
print(f"Gzipped (gzip -9): module {module_gz} B + JavaScript {js_gz} B = {module_gz + js_gz} B "
      f"({(module_gz + js_gz) / 1024:.1f} KiB) for the package; the page's own files {page_gz} B "
      f"({page_gz / 1024:.1f} KiB).")
EOF_PY
