#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Checks, from the linker's own maps, that every program named took its C
# library members from the same libc.a as the first: the checks of printf
# and strtof prove the C library the program holds only if it is the same.
# Usage: bash tests/proof/same_libc.sh PROGRAM.map CHECK.map...
set -euo pipefail
(($# >= 2)) || { echo "usage: bash same_libc.sh PROGRAM.map CHECK.map..." >&2; exit 2; }

# The one libc.a a map names as an archive it took members from, as a real path.
libc_of() {
  local archives
  archives=$(/usr/bin/python3 "$(dirname "$0")/../../packaging/program.py" archives "$1" | grep '/libc\.a$' || true)
  [[ -n $archives ]] || { echo "$1 names no libc.a: not linked statically" >&2; exit 1; }
  (($(wc -l <<<"$archives") == 1)) || { printf '%s names more than one libc.a:\n%s\n' "$1" "$archives" >&2; exit 1; }
  realpath "$archives"
}

program=$(libc_of "$1")
echo "${1##*/}: $program"
for map in "${@:2}"; do
  check=$(libc_of "$map")
  [[ $check == "$program" ]] || { echo "${map##*/}: $check, not the program's" >&2; exit 1; }
  echo "${map##*/}: the same"
done
