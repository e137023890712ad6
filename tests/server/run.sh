#!/usr/bin/env bash
# Builds Mintor.dll for 32-bit and 64-bit Windows together with the test
# client, and tests both for real under Wine: registration with regsvr32,
# VBScript and JScript clients run by cscript, and the C++ client for what
# scripts cannot see. Each bitness gets a throwaway Wine prefix of its own
# (32-bit Windows, and 64-bit Windows with both modules side by side); the
# prefixes and their wineserver are removed on exit. Every Wine call is
# bounded by a timeout. Ends with the line "N passed, N failed".
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tests/server
wine_timeout=${MINTOR_WINE_TIMEOUT:-120}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/mintor-server-test.XXXXXX")
harness_name=run.sh
source "$root/tests/common/wine_harness.sh"
unset WINEARCH

# ---- building ----------------------------------------------------------

build() {  # preset, which names its build directory too
  local log=$scratch/build-$1.log
  echo "== building build/$1"
  if (cd "$root" && cmake --preset "$1" && cmake --build --preset "$1") >"$log" 2>&1; then
    pass "build/$1 builds"
  else
    tail -n 40 "$log"
    fail "build/$1 builds"
    return 1
  fi
}

# The export table: the five entry points by name with their ordinals, and
# imports from the system's own DLLs only.
check_module_file() {  # label, objdump, dll
  local table
  table=$("$2" -p "$3")
  local exports
  exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$table" | sed -n 's/^\s*\[ *\([0-9]*\)\] \(\S*\)$/\1 \2/p' |
    sort -n | tr '\n' ' ')
  [ "$exports" = "0 DllCanUnloadNow 1 DllGetClassObject 2 DllRegisterServer 3 DllUnregisterServer 4 DllInstall " ]
  check $? "$1 module: exports by name with ordinals 1 to 5" "$exports"
  grep -q "Ordinal Base\s*1$" <<<"$table"
  check $? "$1 module: ordinal base 1"
  local others
  others=$(sed -n 's/^\s*DLL Name: //p' <<<"$table" | tr 'A-Z' 'a-z' |
    grep -vxE 'kernel32.dll|advapi32.dll|ole32.dll|oleaut32.dll|msvcrt.dll|user32.dll' | tr '\n' ' ')
  [ -z "$others" ]
  check $? "$1 module: imports system DLLs only" "$others"
}

# ---- running under Wine -------------------------------------------------

. "$here/registry_keys.sh"

# The output of a test program: its PASS and FAIL lines counted under the
# label, and a failure when it ended without its final marker (a crash, a
# timeout, or a script error, which Wine's cscript does not report).
collect() {  # label, marker, exit status, output
  local line
  while IFS= read -r line; do
    case $line in
      PASS\ *) pass "$1 ${line#PASS }" ;;
      FAIL\ *) fail "$1 ${line#FAIL }" ;;
    esac
  done <<<"$4"
  if ! grep -qx "$2" <<<"$4"; then
    echo "$4" | tail -n 20
    fail "$1 ended early (status $3)"
  elif [ "$3" != 0 ] && ! grep -q '^FAIL ' <<<"$4"; then
    fail "$1 exited with status $3"
  fi
}

# A program run from the prefix's test folder (cscript takes a Unix absolute
# path for a switch); with pipefail the status is the program's own, or
# timeout's 124.
in_wine() {  # loader, program and arguments
  (cd "$WINEPREFIX/drive_c/mintor-tests" && timeout -k 10 "$wine_timeout" "$@" </dev/null 2>>"$scratch/wine.err" |
    tr -d '\r')
}

run_client() {  # label, loader, client, dll (Windows path), group and arguments
  local label=$1 output status
  shift
  output=$(in_wine "$@")
  status=$?
  collect "$label" END "$status" "$output"
}

run_script() {  # label, loader, script
  local output status
  output=$(in_wine "$2" cscript //nologo "$3")
  status=$?
  collect "$1" DONE "$status" "$output"
}

regsvr() {  # label, loader, regsvr32 arguments
  local label=$1 output status
  shift
  output=$(in_wine "$@")
  status=$?
  check "$status" "$label" "status $status: $output"
}

# Every script of tests/server/scripts, each under the loader's cscript.
run_scripts() {  # label, loader
  local script count=0
  for script in "$here"/scripts/*.vbs "$here"/scripts/*.js; do
    [ -f "$script" ] || continue
    run_script "$1" "$2" "$(basename "$script")"
    count=$((count + 1))
  done
  [ "$count" -gt 0 ]
  check $? "$1 test scripts found" "none in $here/scripts"
}

# The VBScript and JScript examples of the README, each run as is and
# compared with the output the README shows in the ```text block after it.
run_readme_examples() {  # label, loader
  local tests=$WINEPREFIX/drive_c/mintor-tests example expected output status count=0
  rm -f "$tests"/readme-example*
  awk -v dir="$tests" '
    /^```(vbscript|js)$/ { n++; file = dir "/readme-example" n ($0 == "```js" ? ".js" : ".vbs"); take = 1; next }
    /^```text$/ && n > 0 && !(n in shown) { file = dir "/readme-example" n ".out"; shown[n] = 1; take = 1; next }
    /^```/ { take = 0; next }
    take { print > file }' "$root/README.md"
  for example in "$tests"/readme-example*.vbs "$tests"/readme-example*.js; do
    [ -f "$example" ] || continue
    count=$((count + 1))
    expected=$(cat "${example%.*}.out" 2>/dev/null)
    output=$(in_wine "$2" cscript //nologo "$(basename "$example")")
    status=$?
    [ -n "$expected" ] && [ "$status" = 0 ] && [ "$output" = "$expected" ]
    check $? "$1 README example $(basename "$example") prints what the README shows" "got: $output"
  done
  # The examples of the automation server's sections: both languages.
  ls "$tests"/readme-example*.vbs "$tests"/readme-example*.js >/dev/null 2>&1 && [ "$count" -ge 3 ]
  check $? "$1 README examples found, VBScript and JScript" "$count"
}

new_prefix() {  # WINEARCH, loader
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/mintor-wine.XXXXXX")
  prefixes+=("$WINEPREFIX")
  export WINEPREFIX
  echo "== new $1 prefix"
  WINEARCH=$1 timeout -k 10 300 "$2" wineboot -i </dev/null >"$scratch/wineboot.log" 2>&1
  local status=$?
  check "$status" "$1 prefix created" "$(tail -n 5 "$scratch/wineboot.log")"
  [ "$status" = 0 ] || return 1
  # The scripts, and the engine's case files, which the client's
  # columns-cases group reads from its folder's cases\.
  mkdir -p "$WINEPREFIX/drive_c/mintor-tests" && cp "$here"/scripts/* "$WINEPREFIX/drive_c/mintor-tests/" &&
    cp -r "$root/tests/engine/cases" "$WINEPREFIX/drive_c/mintor-tests/cases"
}

# Installs one bitness's module and client in the prefix, under a folder
# with a blank in its name, as under Program Files.
install_module() {  # build directory name, folder name
  local folder="$WINEPREFIX/drive_c/Mintor Test/$2"
  mkdir -p "$folder"
  cp "$root/build/$1/server/Mintor.dll" "$folder/" &&
    cp "$root/build/$1/tests/server/mintor_server_test.exe" "$WINEPREFIX/drive_c/mintor-tests/client-$2.exe"
}

# The engine's case files run by the Windows build of the engine: a result
# whose bytes differ from the Linux build's shows here.
run_case_check() {  # label, loader, build directory name
  local tests="$WINEPREFIX/drive_c/mintor-tests" output status
  rm -rf "$tests/cases" && cp -r "$root/tests/engine/cases" "$tests/cases" &&
    cp "$root/build/$3/tests/engine/windows/case_check.exe" "$tests/case_check-$3.exe" || {
    fail "$1 engine cases copied"
    return
  }
  output=$(in_wine "$2" "case_check-$3.exe" cases)
  status=$?
  grep '^FAIL ' <<<"$output" | head -n 20
  [ "$status" = 0 ] && grep -qE '^[0-9]+ passed, 0 failed$' <<<"$output"
  check $? "$1 engine cases give the same results as on Linux" "$(tail -n 1 <<<"$output")"
}

# The math library's corpus (and hard cases) evaluated by the Windows build:
# the same lines, name, count and hashes of all argument and result bits, as
# the Linux build of the same program prints, whose results the reference
# check proved against MPFR. The Linux program is brought up to date in the
# Release tree first (configured there if need be), once a run.
linux_math_corpus() {  # prints the path of the Linux output
  local expected=$scratch/math-corpus.linux
  if [ ! -f "$expected" ]; then
    (cd "$root" && cmake --preset release && cmake --build --preset release --target math_corpus) &&
      "$root/build/release/tests/math/windows/math_corpus" "$root/tests/math/hard_cases.txt" >"$expected"
  fi >"$scratch/math-corpus-build.log" 2>&1
  echo "$expected"
}

# Both builds of the math library's fast paths: the one the processor
# chooses (FMA on a processor with it) and the portable one that
# MINTOR_MATH_PATH=portable forces, each checked to be the one in use.
run_math_corpus_check() {  # label, loader, build directory name
  local tests="$WINEPREFIX/drive_c/mintor-tests" expected output status path forced chosen=portable
  expected=$(linux_math_corpus)
  cp "$root/tests/math/hard_cases.txt" "$tests/" &&
    cp "$root/build/$3/tests/math/windows/math_corpus.exe" "$tests/math_corpus-$3.exe" || {
    fail "$1 math corpus copied"
    return
  }
  grep -qw fma /proc/cpuinfo && grep -qw avx /proc/cpuinfo && chosen=fma
  for forced in "" portable; do
    path=$(MINTOR_MATH_PATH=$forced in_wine "$2" "math_corpus-$3.exe" --path)
    [ "$path" = "${forced:-$chosen}" ]
    check $? "$1 math path ${forced:-$chosen} in use" "got '$path'"
    output=$(MINTOR_MATH_PATH=$forced in_wine "$2" "math_corpus-$3.exe" hard_cases.txt)
    status=$?
    diff <(echo "$output") "$expected" | sed "1i $1 math corpus ($path), Windows < and Linux >" | head -n 24
    [ "$status" = 0 ] && [ -s "$expected" ] && [ "$output" = "$(cat "$expected")" ]
    check $? "$1 math functions ($path) give the same bits as on Linux" "status $status"
  done
}

# Both hives as reg export writes them, NAME-HKLM.reg and NAME-HKCU.reg in
# the prefix's test folder: the machine's software (every registry view:
# the 32-bit one is Wow6432Node in it) and the whole of the user's hive.
# The machine's System key is left out, and hive_changes leaves out the
# system's own Microsoft and Wine keys under either hive's Software: Wine's
# services and devices change them as any program runs (network cards,
# service counts).
export_hives() {  # loader, name
  local hive
  for hive in HKLM HKCU; do
    rm -f "$WINEPREFIX/drive_c/mintor-tests/$2-$hive.reg"
    in_wine "$1" reg export "$([ "$hive" = HKLM ] && echo 'HKLM\Software' || echo HKCU)" "$2-$hive.reg" /y \
      >/dev/null
  done
}

# The keys and values added or removed in a hive between two exports; a
# line no check takes for "nothing" when an export is missing.
hive_changes() {  # before name, after name, hive
  local tests=$WINEPREFIX/drive_c/mintor-tests
  [ -s "$tests/$1-$3.reg" ] && [ -s "$tests/$2-$3.reg" ] || { echo "no export of $3"; return; }
  python3 "$root/tests/install/reg_changes.py" "$tests/$1-$3.reg" "$tests/$2-$3.reg" |
    grep -viE '^[-+] HKEY_(LOCAL_MACHINE|CURRENT_USER)\\Software\\(Wow6432Node\\)?(Microsoft|Wine)(\\|$)'
}

# Registration by machine and by user, each undone again with regsvr32 /u.
# The type library's keys are checked with the module's own; around the
# user's registration both whole hives are compared, every view of them.
test_registration() {  # label, loader, folder name, the library's platform (win32 or win64)
  local label=$1 loader=$2 dll="C:\\Mintor Test\\$3\\Mintor.dll" client=client-$3.exe
  regsvr "$label regsvr32 removes the machine's registration" "$loader" regsvr32 /u "$dll"
  run_client "$label" "$loader" "$client" "$dll" keys machine absent
  check_keys "$label regsvr32 /u leaves no machine key" "$loader" HKLM
  export_hives "$loader" before-user
  regsvr "$label regsvr32 /n /i:user registers for the user" "$loader" regsvr32 /n /i:user "$dll"
  export_hives "$loader" after-user
  local changed
  changed=$(hive_changes before-user after-user HKLM)
  [ -z "$changed" ]
  check $? "$label regsvr32 /n /i:user changes nothing in HKLM\\Software (reg export, every view)" "$(head -n 5 <<<"$changed")"
  changed=$(hive_changes before-user after-user HKCU | grep -v '^+ HKEY_CURRENT_USER\Software\Classes\')
  [ -z "$changed" ]
  check $? "$label regsvr32 /n /i:user adds to the user's classes alone" "$(head -n 5 <<<"$changed")"
  run_client "$label" "$loader" "$client" "$dll" keys user present
  check_keys "$label regsvr32 /n /i:user writes exactly the user's keys" "$loader" HKCU class="$dll" progid \
    help="C:\\Mintor Test\\$3" "$4=$dll"
  check_keys "$label regsvr32 /n /i:user writes no machine key" "$loader" HKLM
  regsvr "$label regsvr32 /u /n /i:user removes it" "$loader" regsvr32 /u /n /i:user "$dll"
  export_hives "$loader" after-user-removal
  # A fresh prefix lacks the user's Software\Classes and its CLSID,
  # Interface and TypeLib keys, which every Windows user has: the
  # registration made those it needed, and they stay, empty.
  changed=$(hive_changes before-user after-user-removal HKLM
    hive_changes before-user after-user-removal HKCU |
      grep -vixE '\+ HKEY_CURRENT_USER\\Software\\Classes(\\(CLSID|Interface|TypeLib))?')
  [ -z "$changed" ]
  check $? "$label regsvr32 /u /n /i:user leaves both hives as they were (reg export)" "$(head -n 5 <<<"$changed")"
  run_client "$label" "$loader" "$client" "$dll" keys user absent
  check_keys "$label regsvr32 /u /n /i:user leaves no user key" "$loader" HKCU
}

# The groups that take words after their name, each run by this script
# with the words it needs (see test_registration).
groups_run_with_words="keys"

# Every group the client registers ("group NAME WORDS" lines from
# --groups): each one that takes no words runs here, and one that takes
# words must be one this script runs itself, so no group is left out.
test_in_process() {  # label, loader, folder name
  local listing status line name words groups=()
  listing=$(in_wine "$2" "client-$3.exe" --groups)
  status=$?
  while read -r line name words; do
    [ "$line" = group ] || continue
    if [ "$words" = 0 ]; then
      groups+=("$name")
    else
      [[ " $groups_run_with_words " == *" $name "* ]]
      check $? "$1 client group $name, taking $words words, is one run.sh runs"
    fi
  done <<<"$listing"
  [ "$status" = 0 ] && grep -qx END <<<"$listing" && [ "${#groups[@]}" -gt 0 ]
  check $? "$1 client lists its groups" "status $status, ${#groups[@]} groups: $(tail -n 3 <<<"$listing")"
  for name in "${groups[@]}"; do
    run_client "$1" "$2" "client-$3.exe" "C:\\Mintor Test\\$3\\Mintor.dll" "$name"
  done
}

# ---- the tests ----------------------------------------------------------

built32=0
built64=0
build mingw32 && built32=1
build mingw64 && built64=1
[ "$built32" = 1 ] && check_module_file "[x86]" i686-w64-mingw32-objdump "$root/build/mingw32/server/Mintor.dll"
[ "$built64" = 1 ] && check_module_file "[x64]" x86_64-w64-mingw32-objdump "$root/build/mingw64/server/Mintor.dll"

wine32=$(command -v wine)
wine64=
for candidate in /usr/lib/wine/wine64 "$(command -v wine64)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then wine64=$candidate; break; fi
done

# 32-bit Windows: the 32-bit module alone.
if [ "$built32" = 1 ] && new_prefix win32 "$wine32" && install_module mingw32 x86; then
  dll='C:\Mintor Test\x86\Mintor.dll'
  regsvr "[x86] regsvr32 registers" "$wine32" regsvr32 "$dll"
  run_client "[x86]" "$wine32" client-x86.exe "$dll" keys machine present
  check_keys "[x86] regsvr32 writes exactly the machine's keys" "$wine32" HKLM class="$dll" progid \
    help='C:\Mintor Test\x86' win32="$dll"
  check_keys "[x86] regsvr32 writes no user key" "$wine32" HKCU
  run_scripts "[x86]" "$wine32"
  run_readme_examples "[x86]" "$wine32"
  run_case_check "[x86]" "$wine32" mingw32
  run_math_corpus_check "[x86]" "$wine32" mingw32
  test_registration "[x86]" "$wine32" x86 win32
  test_in_process "[x86]" "$wine32" x86
fi

# 64-bit Windows: both modules registered side by side, each used by the
# script host of its own bitness.
if [ "$built32" = 1 ] && [ "$built64" = 1 ]; then
  if [ -z "$wine64" ]; then
    fail "[x64] a 64-bit Wine loader (package wine64)"
  elif new_prefix win64 "$wine64" && install_module mingw64 x64 && install_module mingw32 x86; then
    dll32='C:\Mintor Test\x86\Mintor.dll'
    dll64='C:\Mintor Test\x64\Mintor.dll'
    regsvr "[x64] regsvr32 registers the 64-bit module" "$wine64" regsvr32 "$dll64"
    regsvr "[x64] regsvr32 registers the 32-bit module beside it" "$wine32" regsvr32 "$dll32"
    run_client "[x64]" "$wine64" client-x64.exe "$dll64" keys machine present
    run_client "[x64 wow64]" "$wine32" client-x86.exe "$dll32" keys machine present
    # One type library entry for each bitness, under keys both views share;
    # the help folder is that of the module registered last.
    check_keys "[x64] both registrations: exactly their keys, 64-bit view" "$wine64" HKLM class="$dll64" progid \
      help='C:\Mintor Test\x86' win32="$dll32" win64="$dll64"
    check_keys "[x64 wow64] both registrations: exactly their keys, 32-bit view" "$wine32" HKLM class="$dll32" progid \
      help='C:\Mintor Test\x86' win32="$dll32" win64="$dll64"
    run_scripts "[x64]" "$wine64"
    run_readme_examples "[x64]" "$wine64"
    run_case_check "[x64]" "$wine64" mingw64
    run_math_corpus_check "[x64]" "$wine64" mingw64
    run_scripts "[x64 wow64]" "$wine32"
    regsvr "[x64 wow64] regsvr32 /u removes the 32-bit module" "$wine32" regsvr32 /u "$dll32"
    run_client "[x64 wow64]" "$wine32" client-x86.exe "$dll32" keys machine class-absent
    check_keys "[x64] the 32-bit module removed: the 64-bit one's keys stay, 64-bit view" "$wine64" HKLM \
      class="$dll64" progid help='C:\Mintor Test\x64' win64="$dll64"
    check_keys "[x64 wow64] the 32-bit module removed: no class key, 32-bit view" "$wine32" HKLM progid \
      help='C:\Mintor Test\x64' win64="$dll64"
    run_script "[x64, the 32-bit module removed]" "$wine64" eval_cases.vbs
    test_registration "[x64]" "$wine64" x64 win64
    run_client "[x64 wow64]" "$wine32" client-x86.exe "$dll32" keys machine absent
    test_in_process "[x64]" "$wine64" x64
  fi
fi

completed=1
