#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The route that the VEX document's word on the ISO-2022-CN-EXT converter
# rests on: a converter is a module of the system's glibc, loaded from a
# file, and the program's gettext (behind strerror) would convert only for
# a locale that setlocale set, which the program never calls. Run with a
# translation asked for in that charset and a write that fails, so that
# strerror runs, the program opens no file at all. strace must see cat's
# open of a file first, or it would see nothing of the program's either.
# Usage: bash packaging/checks/vex-route.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
opens='open,openat,openat2'
strace -qq -f -e trace="$opens" -o "$work/control" cat /dev/null
grep -q '/dev/null' "$work/control" || fail "strace saw no open of cat's: it would see none of the program's"
status=0
printf '1 37' | env LANGUAGE=de LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 OUTPUT_CHARSET=ISO-2022-CN-EXT \
  strace -qq -f -e trace="$opens" -o "$work/trace" "$build/src/temperatura" >/dev/full 2>"$work/errors" ||
  status=$?
((status == 1)) || fail "the program's write to a full disk ended with status $status, not 1"
grep -q 'No space left on device' "$work/errors" || fail "the program did not say why: $(cat "$work/errors")"
[[ ! -s $work/trace ]] || fail "the program opened files on the way to strerror: $(cat "$work/trace")"
echo "with LANGUAGE=de and OUTPUT_CHARSET=ISO-2022-CN-EXT, and a failed write, the program opened no file"
