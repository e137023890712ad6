#!/usr/bin/env bash
# Builds the Windows Installer package of one bitness of Mintor.dll from
# Mintor.wxs with wixl. Usage: build-msi.sh x86|x64 VERSION DLL OUTPUT
# (scripts/package-windows.sh names the output Mintor-VERSION-ARCH.msi).
set -euo pipefail
[ $# = 4 ] && [[ $1 = x86 || $1 = x64 ]] || { echo "usage: $0 x86|x64 VERSION DLL OUTPUT" >&2; exit 2; }
arch=$1 version=$2 dll=$3 output=$4
wxs=$(cd "$(dirname "$0")" && pwd)/Mintor.wxs
[ -f "$dll" ] || { echo "$0: no module at $dll" >&2; exit 1; }
output=$(realpath -m "$output")
# The version at which a later product begins for the installer, which
# compares the first three fields only (see Mintor.wxs).
IFS=. read -r major minor build _ <<<"$version"
next_build=$major.$minor.$((build + 1))
# wixl takes the package's architecture from -a alone, and looks the File's
# and the Binary's sources up relative to the working folder (an absolute
# path it refuses).
cd "$(dirname "$dll")"
wixl -I "$(dirname "$wxs")" -a "$arch" -D Arch="$arch" -D Version="$version" -D NextBuild="$next_build" \
  -D Dll="$(basename "$dll")" -D ScriptFolder="$(realpath --relative-to=. "$(dirname "$wxs")")" -o "$output" "$wxs"
