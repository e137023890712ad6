#!/usr/bin/env bash
# The generated sources of the math library are what their generators
# (math/tools) write today: each generator is run into an empty folder and
# every file it writes is compared with the one in the tree.
#
#   tests/math/generated_check.sh PYTHON
set -euo pipefail

python=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work"/{common,reduction,trig,inverse_trig,exp_log,accurate}
"$python" "$root/math/tools/make_trig_tables.py" "$work"
"$python" "$root/math/tools/make_explog_tables.py" "$work/exp_log"
"$python" "$root/math/tools/make_constants.py" > "$work/accurate/constants.cpp"

failed=0
count=0
while IFS= read -r file; do
    name=${file#"$work"/}
    count=$((count + 1))
    if ! cmp -s "$file" "$root/math/$name"; then
        echo "math/$name differs from what its generator writes"
        failed=1
    fi
done < <(find "$work" -type f | sort)
# Six files from the trigonometric generator, two from the exp and log one,
# one from the constants': a generator that wrote nothing would pass above.
if [ "$count" -ne 9 ]; then
    echo "the generators wrote $count files, not 9"
    failed=1
fi
exit $failed
