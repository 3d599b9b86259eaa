#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The version resources of the Windows programs as Windows reads them (version_probe.exe under
# wine): the description given, the version of the build, and the copyright holder and year as
# LICENSE names them.
#
#   version-resource-test.sh WINE_RUN PREFIX VERSION_PROBE.EXE LICENSE VERSION [EXE DESCRIPTION]...
set -uo pipefail
wine_run=${1:?usage: version-resource-test.sh WINE_RUN PREFIX VERSION_PROBE.EXE LICENSE VERSION [EXE DESCRIPTION]...}
prefix=${2:?} probe=${3:?} license=${4:?} version=${5:?}
shift 5

line=$(grep -m1 -E '^Copyright \(c\) [0-9]+ ' "$license") \
  || { echo "FAIL: $license has no line \"Copyright (c) YEAR HOLDER\""; exit 1; }
year=$(sed -E 's/^Copyright \(c\) ([0-9]+) .*/\1/' <<<"$line")
holder=$(sed -E 's/^Copyright \(c\) [0-9]+ //' <<<"$line")

failures=0
while [[ $# -ge 2 ]]; do
  exe=$1 description=$2
  shift 2
  name=$(basename "$exe" .exe)
  # wine reads a Unix path as one on its drive Z:.
  if ! got=$("$wine_run" "$prefix" "$probe" "Z:$exe" 2>&1); then
    echo "FAIL: $name: version_probe.exe failed:"
    printf '%s\n' "$got" | sed 's/^/  /'
    failures=$((failures + 1))
    continue
  fi
  expected="FixedFileVersion=$version.0
FixedProductVersion=$version.0
Translation=040704B0
CompanyName=$holder
FileDescription=$description
FileVersion=$version
InternalName=$name
LegalCopyright=© $year $holder
OriginalFilename=$name.exe
ProductName=rechner
ProductVersion=$version"
  if [[ "$got" == "$expected" ]]; then
    echo "ok: $name: $description, $version, © $year $holder"
  else
    echo "FAIL: $name: the version resource differs (- expected, + read back):"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$got") | sed -n 's/^</  -/p; s/^>/  +/p'
    failures=$((failures + 1))
  fi
done
[[ $failures -eq 0 ]]
