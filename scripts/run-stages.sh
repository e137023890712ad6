#!/usr/bin/env bash
# Runs the stages listed on standard input, one a line:
#   NAME COMMAND [ARGUMENT...]      (words split on blanks, no quoting)
# Blank lines and lines starting with "#" are left out. Every stage runs,
# whatever came before it, with its output in LOG_DIR/NAME.log; only a
# failed stage's log is shown (its tail). A stage fails when its command is
# missing or not executable, when it exits with a status other than 0, or
# when its log lists tests that did not run (ctest's skipped, disabled and
# not-run tests), or when its last count says that none ran. Ends with one line per stage and "N passed, N failed",
# counting stages, and exits with 1 when any stage failed. Stages build and
# test on every core unless CMAKE_BUILD_PARALLEL_LEVEL and
# CTEST_PARALLEL_LEVEL say otherwise.
# Usage: scripts/run-stages.sh LOG_DIR < STAGE_LIST
set -uo pipefail
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

log_dir=${1:?usage: run-stages.sh LOG_DIR < STAGE_LIST}
# Enough of a log for a compiler error or a failed test's output.
tail_lines=${MINTOR_LOG_TAIL:-40}
# What a stage's line shows of its log: a test count (ctest's, the Wine
# tests') or the fuzz run's summary.
count_pattern='^[0-9]+ passed, [0-9]+ failed$|tests passed, [0-9]+ tests failed out of [0-9]+|, no findings$'

passed=0
failed=0
summary=()

# Why a command cannot be run, or nothing when it can.
why_not_runnable() {  # command
  if [[ $1 == */* ]]; then
    if [ ! -e "$1" ]; then echo "$1 is missing"
    elif [ ! -f "$1" ] || [ ! -x "$1" ]; then echo "$1 is not an executable file"
    fi
  elif ! type -P "$1" >/dev/null; then
    echo "$1 is not on PATH"
  fi
}

# Why a finished stage failed, or nothing when it passed. A count that
# says no test passed is a stage that tested nothing.
why_failed() {  # status, log
  if [ "$1" != 0 ]; then echo "exit status $1"
  elif grep -q '^The following tests did not run:' "$2"; then echo "tests did not run"
  elif grep -E "$count_pattern" "$2" | tail -n 1 | grep -qE '^0 passed, |out of 0$|^0 inputs '; then
    echo "no test ran"
  fi
}

show_failure() {  # name, reason, log
  echo "== $1 failed: $2; the end of $3:"
  tail -n "$tail_lines" "$3" | sed 's/^/   /'
}

run_stage() {  # name, command and arguments
  local name=$1 log=$log_dir/$1.log start=$SECONDS reason detail
  shift
  echo "== $name: $*"
  reason=$(why_not_runnable "$1")
  if [ -n "$reason" ]; then
    echo "$reason" >"$log"
  else
    "$@" </dev/null >"$log" 2>&1
    reason=$(why_failed "$?" "$log")
  fi
  if [ -n "$reason" ]; then
    show_failure "$name" "$reason" "$log"
    failed=$((failed + 1))
    summary+=("FAIL $name ($((SECONDS - start)) s): $reason, log $log")
  else
    detail=$(grep -E "$count_pattern" "$log" | tail -n 1)
    passed=$((passed + 1))
    summary+=("PASS $name ($((SECONDS - start)) s)${detail:+: $detail}")
  fi
}

mkdir -p "$log_dir" || exit 1
while read -r -a words; do
  [ "${#words[@]}" = 0 ] || [[ ${words[0]} == \#* ]] && continue
  if [ "${#words[@]}" = 1 ]; then
    summary+=("FAIL ${words[0]}: no command")
    failed=$((failed + 1))
    continue
  fi
  run_stage "${words[@]}"
done

printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 0 ]
