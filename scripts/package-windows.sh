#!/usr/bin/env bash
# Makes the Windows packages from the DLLs of the MinGW builds (build/mingw32
# and build/mingw64, as tests/server/run.sh leaves them), side by side:
#  - Mintor-VERSION-windows.zip, both DLLs with command files that register
#    them (for users without administrator rights); its contents are checked
#    and its command files run under Wine;
#  - Mintor-VERSION-x86.msi and Mintor-VERSION-x64.msi, a Windows Installer
#    package for each bitness, built with wixl; they are installed, repaired,
#    upgraded and removed under Wine (tests/install/windows_msi_wine.sh).
# VERSION is the project's, which the DLLs' version resources must carry.
# Usage: scripts/package-windows.sh [output folder] (default
# build/windows-zip). Prints the packages' paths last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/windows-zip}
declare -A dll=([x86]=$root/build/mingw32/server/Mintor.dll [x64]=$root/build/mingw64/server/Mintor.dll)

cmake -S "$root/packaging/windows" -B "$out" -DMINTOR_DLL32="${dll[x86]}" -DMINTOR_DLL64="${dll[x64]}" >/dev/null
rm -f "$out"/Mintor-*-windows.zip "$out"/Mintor-*.msi
(cd "$out" && cpack --config CPackConfig.cmake -B "$out" >/dev/null)
zip=$(ls "$out"/Mintor-*-windows.zip)
python3 "$root/tests/install/windows_zip_check.py" "$zip" "${dll[x86]}" "${dll[x64]}"
"$root/tests/install/windows_zip_wine.sh" "$zip"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
declare -A msi
for arch in x86 x64; do
  file_version=$(python3 "$root/tests/install/pe_version.py" "${dll[$arch]}")
  if [ "$file_version" != "$version" ]; then
    echo "package-windows: ${dll[$arch]} has version $file_version, the project $version" >&2
    exit 1
  fi
  msi[$arch]=$out/Mintor-$version-$arch.msi
  "$root/packaging/windows/build-msi.sh" "$arch" "$version" "${dll[$arch]}" "${msi[$arch]}"
done
"$root/tests/install/windows_msi_wine.sh" "${msi[x86]}" "${msi[x64]}" "${dll[x86]}" "${dll[x64]}"
printf '%s\n' "$zip" "${msi[x86]}" "${msi[x64]}"
