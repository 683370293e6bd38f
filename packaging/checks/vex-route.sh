#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The route that the VEX document's word on the ISO-2022-CN-EXT converter
# rests on: a converter is a module of the system's glibc, loaded from a
# file, and the program's gettext (behind strerror) would convert only for
# a locale that setlocale set, which the program never calls. Run with a
# translation asked for in that charset and a write that fails, so that
# strerror runs, the program opens no file at all: the release's own
# program, and the .deb's, whose only opens are its loader's, of its cache
# and of the C library, before the program runs. strace must see cat's open
# of a file first, or it would see nothing of the programs' either.
# Usage: bash packaging/checks/vex-route.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
opens='open,openat,openat2'
strace -qq -f -e trace="$opens" -o "$work/control" cat /dev/null
grep -q '/dev/null' "$work/control" || fail "strace saw no open of cat's: it would see none of the program's"

# route PROGRAM [FILE...]: the program, run so, fails its write, says why,
# and opens only the files named, in their order.
route() {
  local program=$1 status=0 opened
  shift
  printf '1 37' | env LANGUAGE=de LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 OUTPUT_CHARSET=ISO-2022-CN-EXT \
    strace -qq -f -e trace="$opens" -o "$work/trace" "$program" >/dev/full 2>"$work/errors" || status=$?
  ((status == 1)) || fail "$program's write to a full disk ended with status $status, not 1"
  grep -q 'No space left on device' "$work/errors" || fail "$program did not say why: $(cat "$work/errors")"
  # Each line: PID, the call, and the path it opens, quoted, first.
  opened=$(sed 's/^[0-9]* *[a-z0-9]*([^"]*"\([^"]*\)".*/\1/' "$work/trace")
  [[ $opened == "$(printf '%s\n' "$@" | sed '/^$/d')" ]] ||
    fail "$program opened files on the way to strerror: $(cat "$work/trace")"
}
route "$build/src/temperatura"
echo "with LANGUAGE=de and OUTPUT_CHARSET=ISO-2022-CN-EXT, and a failed write, the program opened no file"
dpkg -x "$(artifact deb)" "$work/root"
libc=$(ldd "$work/root/usr/bin/temperatura" | sed -n 's/^\tlibc\.so\.6 => \(.*\) (0x.*/\1/p')
route "$work/root/usr/bin/temperatura" /etc/ld.so.cache "$libc"
echo "the .deb's program, so, opened only its loader's cache and $libc"
