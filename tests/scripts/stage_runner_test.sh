#!/usr/bin/env bash
# The stage runner of the test command on fake stage lists: a stage whose
# command is missing, not executable or not on PATH, that fails, or whose
# tests did not run makes the whole run fail; a passing stage's chatter
# stays in its log. Usage: stage_runner_test.sh RUNNER
set -uo pipefail
runner=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/mintor-stages.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

check() {  # description, status of the check
  if [ "$2" = 0 ]; then echo "PASS $1"; else echo "FAIL $1"; cat output; failures=$((failures + 1)); fi
}

# Runs the runner on the stage list given as arguments, one stage each.
run() {
  printf '%s\n' "$@" | "$runner" logs >output 2>&1
}

printf '#!/bin/sh\nseq 1000 1500\necho "3 passed, 0 failed"\n' >chatty.sh
printf '#!/bin/sh\necho "the cause" >&2\nexit 3\n' >failing.sh
printf '#!/bin/sh\necho "The following tests did not run:"\necho "  7 - Table.Skipped (Skipped)"\n' >skipping.sh
printf '#!/bin/sh\necho "0 passed, 0 failed"\n' >empty.sh
printf '#!/bin/sh\necho "100%% tests passed, 0 tests failed out of 0"\n' >empty-ctest.sh
printf '#!/bin/sh\nexit 0\n' >plain.sh
chmod +x chatty.sh failing.sh skipping.sh empty.sh empty-ctest.sh
mkdir folder.sh

run "chatty ./chatty.sh" "# a comment" ""
status=$?
[ "$status" = 0 ] && [ "$(tail -n 1 output)" = "1 passed, 0 failed" ]
check "a passing stage passes the run" $?
! grep -q 1250 output && grep -q 1250 logs/chatty.log && [ "$(wc -l <output)" -le 3 ]
check "a passing stage's output stays in its log" $?
grep -qx 'PASS chatty ([0-9]* s): 3 passed, 0 failed' output
check "a passing stage's line shows its test count" $?

# A stage, then the reason its line must give.
broken_stages=(
  "missing ./gone.sh|./gone.sh is missing"
  "plain ./plain.sh|./plain.sh is not an executable file"
  "folder ./folder.sh|./folder.sh is not an executable file"
  "unknown mintor-no-such-command|mintor-no-such-command is not on PATH"
  "failing ./failing.sh|exit status 3"
  "skipping ./skipping.sh|tests did not run"
  "empty ./empty.sh|no test ran"
  "empty-ctest ./empty-ctest.sh|no test ran"
  "nameonly|no command"
)
for entry in "${broken_stages[@]}"; do
  stage=${entry%|*}
  run "chatty ./chatty.sh" "$stage"
  status=$?
  [ "$status" != 0 ] && [ "$(tail -n 1 output)" = "1 passed, 1 failed" ] &&
    grep -q "^FAIL ${stage%% *}.*: ${entry#*|}" output
  check "the stage \"$stage\" fails the run" $?
done

run "failing ./failing.sh"
grep -q "the cause" output
check "a failed stage's log is shown" $?

run "# nothing but a comment"
[ $? != 0 ] && [ "$(tail -n 1 output)" = "0 passed, 0 failed" ]
check "a list without stages fails the run" $?

echo "failures: $failures"
[ "$failures" = 0 ]
