#!/usr/bin/env bash
# Tests the two Windows Installer packages under Wine, each in 64-bit
# prefixes of its own, the 32-bit package with the 32-bit msiexec and script
# host. (Windows' installer writes a 32-bit package's keys as a 32-bit
# program would; Wine's 64-bit msiexec instead puts them under
# Classes\Wow6432Node by name, the ProgID too, which is one key for both
# bitnesses: 32-bit programs find it there, but it is not regsvr32's key.)
# It checks that:
#  - msiexec /i PACKAGE /qn installs the DLL under Program Files (x86 or not)
#    for the machine, and VBScript and JScript then evaluate through the ProgID;
#  - the keys it writes under HKLM\Software\Classes are exactly those that
#    regsvr32 of the same DLL at the same path writes in a fresh prefix;
#  - a repair restores a deleted DLL and a deleted key;
#  - msiexec /x PACKAGE /qn leaves no key under Classes and no file or folder;
#  - a package of a later version, built here from the same source, replaces
#    an installed one (one product left, its file in place), and its removal
#    leaves nothing either; a package of an earlier version is refused;
#  - both packages installed side by side serve both script hosts, and
#    either one's removal leaves the other working.
# Usage: windows_msi_wine.sh X86_MSI X64_MSI DLL32 DLL64 (the DLLs the
# packages hold). Ends with "N passed, N failed".
set -uo pipefail
[ $# = 4 ] || { echo "usage: $0 X86_MSI X64_MSI DLL32 DLL64" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
declare -A msi=([x86]=$(realpath "$1") [x64]=$(realpath "$2"))
declare -A dll=([x86]=$(realpath "$3") [x64]=$(realpath "$4"))
wine_timeout=${MINTOR_WINE_TIMEOUT:-120}

wine32=$(command -v wine)
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=$(command -v wine64)
declare -A loader=([x86]=$wine32 [x64]=$wine64)
declare -A program_files=([x86]="Program Files (x86)" [x64]="Program Files")
declare -A bits=([x86]=32-bit [x64]=64-bit)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/mintor-msi-wine.XXXXXX")
harness_name=windows_msi_wine.sh
source "$root/tests/common/wine_harness.sh"
export WINEARCH=win64

# A program run in the current prefix's test folder, bounded by a timeout;
# its output without carriage returns.
in_wine() {  # loader, program and arguments
  (cd "$WINEPREFIX/drive_c/tests" && timeout -k 10 "$wine_timeout" "$@" </dev/null 2>>"$scratch/wine.err" |
    tr -d '\r')
}

# Every prefix is a copy of one booted once, which takes most of the time.
template=$scratch/template
use_prefix() {  # name
  WINEPREFIX=$scratch/$1
  export WINEPREFIX
  prefixes+=("$WINEPREFIX")
  cp -a "$template" "$WINEPREFIX"
  mkdir -p "$WINEPREFIX/drive_c/tests"
  # Each script host's client: Eval, the result text, and an error caught.
  printf '%s\r\n' 'Set calc = CreateObject("Tolvy.EVAL")' \
    'WScript.Echo calc.Eval("1+2*pow(3,4)-sqr(abs(-2))")' \
    'WScript.Echo calc.EvalText("hex(255)")' \
    'On Error Resume Next' \
    'calc.EvalStrict "y"' \
    'WScript.Echo Err.Source & ": " & Err.Description' >"$WINEPREFIX/drive_c/tests/calc.vbs"
  printf '%s\r\n' 'var calc = new ActiveXObject("Tolvy.EVAL");' \
    'WScript.Echo(calc.Eval("1+2*pow(3,4)-sqr(abs(-2))"));' \
    'WScript.Echo(calc.EvalText("hex(255)"));' \
    'try { calc.EvalStrict("y"); WScript.Echo("no error"); } catch (e) { WScript.Echo("Mintor: " + e.message); }' \
    >"$WINEPREFIX/drive_c/tests/calc.js"
  # Whether the class can be created: 0, or the error's number (429 when
  # nothing serves it).
  printf '%s\r\n' 'On Error Resume Next' 'Set calc = CreateObject("Tolvy.EVAL")' 'WScript.Echo Err.Number' \
    >"$WINEPREFIX/drive_c/tests/create.vbs"
  # The installed products named Mintor, with their versions, and a last
  # line that shows the script ran to its end.
  printf '%s\r\n' 'Set installer = CreateObject("WindowsInstaller.Installer")' \
    'For Each code In installer.Products' \
    '  name = installer.ProductInfo(code, "ProductName")' \
    '  If Left(name, 7) = "Mintor " Then WScript.Echo name & " | " & installer.ProductInfo(code, "VersionString")' \
    'Next' 'WScript.Echo "end"' >"$WINEPREFIX/drive_c/tests/products.vbs"
}

# HKLM\Software\Classes as reg export writes it (the 64-bit view, with the
# 32-bit one under Wow6432Node in it).
snapshot() {  # file name in the test folder
  rm -f "$WINEPREFIX/drive_c/tests/$1"
  in_wine "$wine64" reg export 'HKLM\Software\Classes' "$1" /y >/dev/null
  [ -s "$WINEPREFIX/drive_c/tests/$1" ] || fail "reg export to $1"
}
# The changes between two snapshots; with no snapshot, a line that no
# comparison can take for no change.
changes() {  # before, after (in the test folder)
  python3 "$here/reg_changes.py" "$WINEPREFIX/drive_c/tests/$1" "$WINEPREFIX/drive_c/tests/$2" ||
    echo "no changes: $1 or $2 unreadable"
}

expect() {  # label, expected output, loader, program and arguments
  local label=$1 expected=$2 output
  shift 2
  output=$(in_wine "$@")
  [ "$output" = "$expected" ]
  check $? "$label" "got '$output'"
}
client_output=$'159\n0xff\nMintor: Syntax Error: var y'
scripts_evaluate() {  # label prefix, arch
  expect "$1 VBScript evaluates through the ProgID" "$client_output" "${loader[$2]}" cscript //nologo calc.vbs
  expect "$1 JScript evaluates through the ProgID" "$client_output" "${loader[$2]}" cscript //nologo calc.js
}
msiexec() {  # label, arch, msiexec arguments
  local label=$1 arch=$2 output status
  shift 2
  output=$(in_wine "${loader[$arch]}" msiexec "$@")
  status=$?
  check "$status" "$label" "status $status $output"
}
installed_dll() { echo "$WINEPREFIX/drive_c/${program_files[$1]}/Mintor/Mintor.dll"; }
nothing_left() {  # label prefix, arch, snapshot before the installation
  local folder
  folder=$(dirname "$(installed_dll "$2")")
  [ ! -e "$folder" ]
  check $? "$1 leaves no Mintor folder" "$(ls -A "$folder" 2>&1)"
  snapshot after-removal.reg
  local left
  left=$(changes "$3" after-removal.reg)
  [ -z "$left" ]
  check $? "$1 leaves no key or value under Classes" "$left"
  expect "$1 leaves no installed product" end "$wine64" cscript //nologo products.vbs
}

# ---- the tests ----------------------------------------------------------

test_package() {  # arch
  local arch=$1 label="[${1} msi]" windows_dll
  windows_dll="C:\\${program_files[$arch]}\\Mintor\\Mintor.dll"

  # What regsvr32 writes for the same DLL at the same path.
  use_prefix "regsvr32-$arch"
  mkdir -p "$(dirname "$(installed_dll "$arch")")" && cp "${dll[$arch]}" "$(installed_dll "$arch")"
  snapshot before.reg
  local output status
  output=$(in_wine "${loader[$arch]}" regsvr32 /s "$windows_dll")
  status=$?
  check "$status" "$label regsvr32 registers the DLL for the reference" "status $status $output"
  snapshot after.reg
  # The type library registration of the 32-bit DLL writes its interfaces'
  # keys in the 64-bit registry view too, which a 32-bit package cannot
  # reach (its every key goes to the 32-bit view, and 64-bit processes do
  # not load the 32-bit DLL): those keys are left out of the comparison.
  if [ "$arch" = x86 ]; then
    changes before.reg after.reg | grep -v '^+ HKEY_LOCAL_MACHINE\\Software\\Classes\\Interface\\'
  else
    changes before.reg after.reg
  fi >"$scratch/regsvr32-$arch.changes"

  use_prefix "msi-$arch"
  cp "${msi[$arch]}" "$WINEPREFIX/drive_c/tests/"
  local package
  package=$(basename "${msi[$arch]}")
  snapshot before.reg
  msiexec "$label msiexec /i /qn installs" "$arch" /i "$package" /qn
  cmp -s "${dll[$arch]}" "$(installed_dll "$arch")"
  check $? "$label the DLL is under ${program_files[$arch]}\\Mintor"
  local version
  version=$(pe_version "${dll[$arch]}")
  expect "$label one product" "Mintor $version (${bits[$arch]}) | $version"$'\nend' "$wine64" cscript //nologo products.vbs
  # (Wine records every product's assignment type as 0, per user: where
  # the installer keeps the product tells a machine's from a user's.)
  local machine
  machine=$(in_wine "$wine64" reg query 'HKLM\Software\Classes\Installer\Products' /s /v ProductName |
    sed -n 's/^ *ProductName *REG_SZ *//p')
  [ "$machine" = "Mintor $version (${bits[$arch]})" ]
  check $? "$label installed for the machine" "got '$machine'"
  scripts_evaluate "$label" "$arch"
  snapshot installed.reg
  changes before.reg installed.reg >"$scratch/msi-$arch.changes"
  grep -qF 'InprocServer32\[]="C:\\' "$scratch/msi-$arch.changes" &&
    diff "$scratch/regsvr32-$arch.changes" "$scratch/msi-$arch.changes" >"$scratch/diff-$arch"
  check $? "$label writes exactly the keys regsvr32 writes" "regsvr32 <, msi >
$(cat "$scratch/diff-$arch")"

  rm -f "$(installed_dll "$arch")"
  in_wine "$wine64" reg delete 'HKLM\Software\Classes\Tolvy.EVAL\CLSID' /f >/dev/null
  # (Wine's msiexec has no /f with a package's path, so the repair is asked
  # for with the properties that /famus stands for.)
  msiexec "$label msiexec /i REINSTALL=ALL repairs" "$arch" /i "$package" REINSTALL=ALL REINSTALLMODE=amus /qn
  scripts_evaluate "$label repaired:" "$arch"

  msiexec "$label msiexec /x /qn removes" "$arch" /x "$package" /qn
  expect "$label VBScript finds no object once removed" 429 "${loader[$arch]}" cscript //nologo create.vbs
  nothing_left "$label removal" "$arch" before.reg

  # A later version over an installed one: the same source and DLL, the
  # DLL told apart by bytes appended after its image.
  msiexec "$label msiexec /i installs again" "$arch" /i "$package" /qn
  mkdir -p "$scratch/later-$arch"
  { cat "${dll[$arch]}" && printf 'later'; } >"$scratch/later-$arch/Mintor.dll"
  "$root/packaging/windows/build-msi.sh" "$arch" 1.0.0.2 "$scratch/later-$arch/Mintor.dll" \
    "$WINEPREFIX/drive_c/tests/later.msi" >"$scratch/later-$arch.log" 2>&1
  check $? "$label a 1.0.0.2 package builds" "$(cat "$scratch/later-$arch.log")"
  msiexec "$label msiexec /i of 1.0.0.2 upgrades" "$arch" /i later.msi /qn
  expect "$label one product left, the later one" "Mintor 1.0.0.2 (${bits[$arch]}) | 1.0.0.2"$'\nend' \
    "$wine64" cscript //nologo products.vbs
  cmp -s "$scratch/later-$arch/Mintor.dll" "$(installed_dll "$arch")"
  check $? "$label the later DLL is in place"
  scripts_evaluate "$label upgraded:" "$arch"
  # From 1.0.1 on a version is later to the installer, which then refuses
  # to put an earlier one over it.
  "$root/packaging/windows/build-msi.sh" "$arch" 1.0.1.0 "${dll[$arch]}" \
    "$WINEPREFIX/drive_c/tests/later2.msi" >"$scratch/later2-$arch.log" 2>&1
  check $? "$label a 1.0.1.0 package builds" "$(cat "$scratch/later2-$arch.log")"
  msiexec "$label msiexec /i of 1.0.1.0 upgrades 1.0.0.2" "$arch" /i later2.msi /qn
  output=$(in_wine "${loader[$arch]}" msiexec /i "$package" /qn)
  status=$?
  [ "$status" != 0 ]
  check $? "$label msiexec /i of $version over 1.0.1.0 is refused" "status $status $output"
  expect "$label 1.0.1.0 stays, alone" "Mintor 1.0.1.0 (${bits[$arch]}) | 1.0.1.0"$'\nend' "$wine64" cscript //nologo products.vbs
  cmp -s "${dll[$arch]}" "$(installed_dll "$arch")"
  check $? "$label 1.0.1.0's DLL is in place"
  msiexec "$label msiexec /x removes the upgrades" "$arch" /x later2.msi /qn
  nothing_left "$label removal of the upgrades" "$arch" before.reg
}

# Whether the type library's help folder, as reg query shows it, is the
# folder given.
expect_help_folder() {  # label, folder
  local folder
  folder=$(in_wine "$wine64" reg query 'HKLM\Software\Classes\TypeLib\{CFBA7D81-900A-4170-A990-DABF81B54725}\1.0\HELPDIR' /ve |
    sed -n 's/^ *(Default) *REG_SZ *//p')
  [ "$folder" = "$2" ]
  check $? "$1" "got '$folder'"
}

# Both packages side by side, each serving the programs of its bitness:
# the keys they share stay while either is installed, and the help folder
# is always that of a module still installed.
test_side_by_side() {
  local label="[both msi]" x86_package x64_package
  x86_package=$(basename "${msi[x86]}")
  x64_package=$(basename "${msi[x64]}")
  use_prefix both
  cp "${msi[x86]}" "${msi[x64]}" "$WINEPREFIX/drive_c/tests/"
  snapshot before.reg
  msiexec "$label the 64-bit package installs" x64 /i "$x64_package" /qn
  msiexec "$label the 32-bit package installs beside it" x86 /i "$x86_package" /qn
  scripts_evaluate "$label 64-bit host:" x64
  scripts_evaluate "$label 32-bit host:" x86
  msiexec "$label the 64-bit package is removed" x64 /x "$x64_package" /qn
  expect "$label 64-bit package removed, the 64-bit host finds no object" 429 "$wine64" cscript //nologo create.vbs
  scripts_evaluate "$label 64-bit package removed, 32-bit host:" x86
  expect_help_folder "$label 64-bit package removed, the help folder is the 32-bit module's" 'C:\Program Files (x86)\Mintor'
  msiexec "$label the 64-bit package installs again" x64 /i "$x64_package" /qn
  msiexec "$label the 32-bit package is removed" x86 /x "$x86_package" /qn
  expect "$label 32-bit package removed, the 32-bit host finds no object" 429 "$wine32" cscript //nologo create.vbs
  scripts_evaluate "$label 32-bit package removed, 64-bit host:" x64
  expect_help_folder "$label 32-bit package removed, the help folder is the 64-bit module's" 'C:\Program Files\Mintor'
  # The package installed last, whose folder the help folder is, removed
  # first: the help folder becomes the other module's again.
  msiexec "$label the 32-bit package installs again" x86 /i "$x86_package" /qn
  expect_help_folder "$label the help folder is the last package's, the 32-bit one's" 'C:\Program Files (x86)\Mintor'
  msiexec "$label the 32-bit package is removed again" x86 /x "$x86_package" /qn
  expect_help_folder "$label the help folder is the 64-bit module's again" 'C:\Program Files\Mintor'
  msiexec "$label the 64-bit package is removed too" x64 /x "$x64_package" /qn
  [ ! -e "$(dirname "$(installed_dll x64)")" ]
  check $? "$label removal of both leaves no 64-bit Mintor folder"
  nothing_left "$label removal of both" x86 before.reg
}

pe_version() { python3 "$here/pe_version.py" "$1"; }

# Both script hosts register their own type library when they first run:
# they run once here, so that no snapshot counts it.
warm_up() {
  WINEPREFIX=$template timeout -k 10 300 "$wine64" wineboot -i </dev/null >"$scratch/wineboot.log" 2>&1 || return
  echo 'WScript.Echo 1' >"$template/drive_c/warm-up.vbs"
  local host
  for host in "$wine64" "$wine32"; do
    (cd "$template/drive_c" && WINEPREFIX=$template timeout -k 10 "$wine_timeout" "$host" cscript //nologo warm-up.vbs) \
      </dev/null >>"$scratch/wineboot.log" 2>&1 || return
  done
  rm "$template/drive_c/warm-up.vbs"
  WINEPREFIX=$template timeout -k 10 60 wineserver -w
}
prefixes+=("$template")
warm_up
status=$?
check "$status" "64-bit prefix created" "$(tail -n 5 "$scratch/wineboot.log")"
if [ "$status" = 0 ]; then
  test_package x64
  test_package x86
  test_side_by_side
fi
completed=1
