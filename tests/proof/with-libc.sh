#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Runs a check linked dynamically (the C library only, as a Debian
# package's program is) with a chosen glibc, and fails unless the check
# says it ran with that glibc: LIBC is "system", this machine's own libc6,
# or a folder made by `cmake/debian-sysroot.sh --libc CODENAME ARCH CACHE`,
# which holds a release's libc6 package unpacked. The check then runs
# under that folder's own loader: given EMULATOR (qemu-user), with -L;
# on this machine ("-"), the loader itself, told where the libraries are.
# It prints the package's version before the check's own lines, and ends
# with the check's status.
# Usage: bash tests/proof/with-libc.sh LIBC EMULATOR|- CHECK [ARGUMENT...]
set -euo pipefail
(($# >= 3)) || { echo "usage: bash tests/proof/with-libc.sh LIBC EMULATOR|- CHECK [ARGUMENT...]" >&2; exit 2; }
libc=$1 emulator=$2 check=$3
shift 3
[[ $emulator != - ]] || emulator=
if [[ $libc == system ]]; then
  package=$(dpkg-query -W -f '${Version}' "libc6:$(dpkg --print-architecture)")
  echo "libc6 package: $package, this system's"
  run=("$check")
else
  control=$libc/.packages/libc6/DEBIAN/control
  [[ -f $control ]] || { echo "$libc holds no libc6 package" >&2; exit 2; }
  package=$(sed -n 's/^Version: //p' "$control")
  echo "libc6 package: $package, from $libc"
  if [[ -n $emulator ]]; then
    run=("$emulator" -L "$libc" "$check")
  else
    # The loader the check names, from the folder, and the folders of its
    # C library: none of this machine's own is searched.
    interpreter=$(readelf --program-headers "$check" | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
    [[ -n $interpreter ]] || { echo "$check names no loader: not linked dynamically" >&2; exit 2; }
    path=$(find -L "$libc" -path "$libc/.packages" -prune -o -name libc.so.6 -printf '%h:' | sed 's/:$//')
    run=("$libc$interpreter" --inhibit-cache --library-path "$path" "$check")
  fi
fi

output=$(mktemp "${TMPDIR:-/tmp}/with-libc.XXXXXX")
trap 'rm -f "$output"' EXIT
status=0
"${run[@]}" "$@" | tee "$output" || status=${PIPESTATUS[0]}
# The check's word on what ran, against the package's upstream version
# (2.41 of 2.41-12+deb13u5).
upstream=${package#*:}
upstream=${upstream%%-*}
if ! grep -qx "C library: glibc $upstream" "$output"; then
  echo "the check did not run with glibc $upstream, the libc6 package's"
  exit 1
fi
exit "$status"
