# The Wine tests' shared harness, sourced by each of them: a quiet Wine
# with no installer dialogs and no debugger window (or wait) when a program
# crashes, the PASS/FAIL counters, and an exit that ends every prefix's
# wineserver, removes the prefixes and the scratch folder, and closes with
# "N passed, N failed".
#
# Before sourcing, the script sets harness_name (named by a run that stops
# early) and scratch (its temporary folder). It adds each prefix it makes
# to prefixes, and sets completed=1 at its end, so that a run stopped early
# fails.
export LC_ALL=C.UTF-8 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY WINEPREFIX

passed=0
failed=0
completed=0
prefixes=()

pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }
check() { if [ "$1" = 0 ]; then pass "$2"; else fail "$2${3:+: $3}"; fi; }

wine_harness_exit() {
  local prefix
  for prefix in "${prefixes[@]}"; do
    WINEPREFIX=$prefix timeout -k 5 30 wineserver -k >/dev/null 2>&1
    WINEPREFIX=$prefix timeout -k 5 30 wineserver -w >/dev/null 2>&1
    rm -rf "$prefix"
  done
  rm -rf "$scratch"
  [ "$completed" = 1 ] || fail "$harness_name stopped before the end"
  echo "$passed passed, $failed failed"
  # A bare "exit" in an EXIT trap would keep the status of the command
  # before the trap, so the failures must be the status given here.
  [ "$failed" = 0 ] && exit 0
  exit 1
}
trap wine_harness_exit EXIT
trap 'exit 130' INT TERM HUP
