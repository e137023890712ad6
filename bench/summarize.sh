#!/usr/bin/env bash
# Turns the benchmark's JSON output and the batch figures into the summary
# table (Markdown) and the list of targets met and missed.
#
# usage: summarize.sh <benchmark json> <mintor lines/s> <bc lines/s> <batch line count>
set -euo pipefail

results=$1
mintor_rate=$2
bc_rate=$3
batch_lines=$4

# One row per benchmark: contender, line name, median ns per line, chars, allocs per line.
# Registration order is corpus order; random interleaving shuffles the runs.
jq -r '[.benchmarks[] | select(.aggregate_name == "median")] | sort_by(.family_index) | .[]
       | (.run_name | split("/")) as $n
       | [$n[0], $n[1], .real_time, .chars, .allocs_per_line] | @tsv' "$results" |
awk -F'\t' -v mintor_rate="$mintor_rate" -v bc_rate="$bc_rate" -v batch_lines="$batch_lines" '
function ratio(a, b) { return b > 0 ? sprintf("%.1f", a / b) : "-" }
function commas(x,    s, out, n) {
    s = sprintf("%.0f", x); out = ""
    while (length(s) > 3) { out = "," substr(s, length(s) - 2) out; s = substr(s, 1, length(s) - 3) }
    return s out
}
function ns(x) { return x < 100 ? sprintf("%.1f", x) : commas(x) }
{
    if (!($2 in seen)) { seen[$2] = 1; order[++lines] = $2 }
    time[$1, $2] = $3; chars[$2] = $4; allocs[$1, $2] = $5
}
END {
    print "| line | chars | Mintor ns | Mintor ns/char | allocs/line | floor ns | Mintor / floor | muparser ns | muparser / Mintor | muparser, new parser, ns | muparser new / Mintor | libmatheval ns | libmatheval / Mintor |"
    print "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|"
    for (i = 1; i <= lines; ++i) {
        l = order[i]; m = time["mintor", l]
        printf "| %s | %d | %s | %.2f | %g | %s | %s | %s | %s | %s | %s | %s | %s |\n", l, chars[l], ns(m), m / chars[l],
            allocs["mintor", l], ns(time["floor", l]), ratio(m, time["floor", l]),
            ns(time["muparser", l]), ratio(time["muparser", l], m),
            ns(time["muparser_new", l]), ratio(time["muparser_new", l], m),
            ns(time["matheval", l]), ratio(time["matheval", l], m)
    }
    printf "\nBatch, %s lines: mintor %s lines/s, bc -l %s lines/s, ratio %s\n\n", commas(batch_lines), commas(mintor_rate), commas(bc_rate), ratio(mintor_rate, bc_rate)

    slowest_peer = 1e300; worst = ""
    for (i = 1; i <= lines; ++i) {
        l = order[i]; m = time["mintor", l]
        for (p = 1; p <= 2; ++p) {
            peer = p == 1 ? "muparser" : "matheval"
            r = time[peer, l] / m
            if (r < slowest_peer) { slowest_peer = r; worst = l " against " peer }
        }
        if (chars[l] <= 256 && allocs["mintor", l] > 0) alloc_misses = alloc_misses " " l
    }
    print "Targets:"
    verdict(slowest_peer >= 20, sprintf("every line at least 20x faster than muparser (kept parser) and libmatheval: least %.1fx (%s)", slowest_peer, worst))
    help_ratio = time["mintor", "help"] / time["floor", "help"]
    verdict(help_ratio <= 2, sprintf("help line within 2x the floor: %.1fx", help_ratio))
    for (i = 1; i <= lines; ++i) {
        l = order[i]
        if (chars[l] >= 287) verdict(time["mintor", l] / chars[l] < 5, sprintf("%s (%d chars) under 5 ns/char: %.2f", l, chars[l], time["mintor", l] / chars[l]))
    }
    verdict(alloc_misses == "", "0 allocations per line up to 256 chars" (alloc_misses == "" ? "" : ", allocating:" alloc_misses))
    verdict(mintor_rate >= 10 * bc_rate, sprintf("mintor batch at least 10x bc -l: %sx", ratio(mintor_rate, bc_rate)))
}
function verdict(ok, text) { printf "- [%s] %s\n", ok ? "met" : "MISSED", text }
'
