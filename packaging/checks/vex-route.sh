#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The route that the VEX document's word on the ISO-2022-CN-EXT converter
# rests on: a converter is a module of the system's glibc, loaded from a
# file, and the program's gettext (behind strerror) would convert only for
# a locale that setlocale set, which the program never calls. Run with a
# translation asked for in that charset and a write that fails, so that
# strerror runs, the program opens no file at all: the build's own program,
# and the .deb's, whose only opens are its loader's, before the program
# runs. The log of its opens is strace's on this machine's architecture,
# and qemu-user's own (-strace) of the guest under EMULATOR, where strace
# would see only qemu; the guest's loader and C library are those of the
# build's sysroot, Debian's libc6 for the architecture. The log must show
# the loader's open of a file first, or it would show none of the programs'.
# Usage: bash packaging/checks/vex-route.sh BUILD_DIR [EMULATOR...]
# shellcheck disable=SC2154 # the record common.sh sources
source "$(dirname "$0")/common.sh"
[[ -n $build_deb ]] || { echo "this build makes no .deb"; exit 77; }
# The preset's qemu-user program, with the loader and libraries of the
# build's sysroot, or, for a build that has none, those that the preset
# gives it (-L, the cross compiler's libc6).
emulator=${1:-} root=
if [[ -n $emulator ]]; then
  root=$build_sysroot
  [[ -n $root || ${2:-} != -L ]] || root=${3:-}
  [[ -n $root ]] || { echo "no folder of $build_arch's libc6 for the emulator's loader"; exit 77; }
elif [[ $build_arch != "$(dpkg --print-architecture)" ]]; then
  echo "this build is for $build_arch, and no emulator was given to run it"
  exit 77
fi

# A translation asked for in the converter's charset, given to the program
# alone (strace -E, qemu -E), not to this shell.
asked=()
for setting in LANGUAGE=de LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 OUTPUT_CHARSET=ISO-2022-CN-EXT; do
  asked+=(-E "$setting")
done
# trace LOG PROGRAM [ARGUMENT...]: runs the program so (under the emulator,
# with the sysroot's loader), its opens logged in LOG, one a line:
# PID, the call, the path it opens, quoted, first, and its result.
trace() {
  local log=$1
  shift
  if [[ -n $emulator ]]; then
    "$emulator" -L "$root" "${asked[@]}" -strace -D "$work/log" "$@"
  else
    strace -qq -f "${asked[@]}" -e trace=open,openat,openat2 -o "$work/log" "$@"
  fi
  local status=$?
  grep -E '^[0-9]+ +open(at2?)?\(' "$work/log" >"$log" || true
  return "$status"
}
path() { sed 's/^[0-9]* *[a-z0-9]*([^"]*"\([^"]*\)".*/\1/' "$@"; }

dpkg -x "$(artifact deb)" "$work/root"
deb=$work/root/usr/bin/temperatura
interpreter=$(readelf --program-headers "$deb" | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
[[ -n $interpreter ]] || fail "the .deb's program names no loader"

# The control: the loader, asked to run /dev/null, opens it.
trace "$work/control" "$root$interpreter" /dev/null >/dev/null 2>&1 || true
[[ $(path "$work/control") == */dev/null* ]] || fail "the log saw no open of the loader's: it would see none of the program's"

# packaged FILE: the file is a Debian package's: in the sysroot, of one of
# its packages (.packages/NAME), or else of this machine's, as dpkg says.
packaged() {
  local file=$1 tree
  for tree in "$root"/.packages/*/; do
    [[ $file != "$root"/* || ! ${tree}$(realpath --relative-to "$root" "$file") -ef $file ]] || return 0
  done
  # dpkg knows a file by the path its package gives, which the merged /usr
  # may have made a link's (/lib32 for /usr/lib32).
  dpkg-query --search "$file" >/dev/null 2>&1 || dpkg-query --search "$(realpath "$file")" >/dev/null 2>&1
}

# route PROGRAM NAME: the program, run so, fails its write, says why, and
# opens no file at all if it names no library; if it does, only what its
# loader opens before the program runs: its cache, /etc/ld.so.cache, then
# each library the program names (NEEDED) but the loader, as ldd finds
# them. Under qemu -L the sysroot has no cache, and the machine's own is
# read, of another architecture: the loader then tries the files that
# cache names and its own folders, so there an open of a file named as one
# of those libraries may fail or be found of no use, and the last that
# succeeds must be a Debian package's file.
route() {
  local program=$1 name=$2 status=0 needed file found expected=
  printf '1 37' | trace "$work/trace" "$program" >/dev/full 2>"$work/errors" || status=$?
  ((status == 1)) || fail "$program's write to a full disk ended with status $status, not 1"
  grep -q 'No space left on device' "$work/errors" || fail "$program did not say why: $(cat "$work/errors")"
  # The loader is loaded already: it is not opened again.
  needed=$(readelf --dynamic "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | grep -vxF "${interpreter##*/}" || true)
  path "$work/trace" >"$work/paths"
  grep -E ' = [0-9]+$' "$work/trace" | path >"$work/opened" || true
  if [[ -z $needed || -z $root ]]; then
    [[ -z $needed ]] ||
      expected=$(echo /etc/ld.so.cache; ldd "$program" | sed -n 's/^\t.* => \(\/.*\) (0x.*/\1/p')
    [[ $(cat "$work/paths") == "$expected" && $(cat "$work/opened") == "$expected" ]] ||
      fail "$program opened files on the way to strerror: $(cat "$work/trace")"
  else
    while read -r file; do
      [[ $file == /etc/ld.so.cache ]] || grep -qxF "${file##*/}" <<<"$needed" ||
        fail "$program opened $file on the way to strerror: $(cat "$work/trace")"
    done <"$work/paths"
    for file in $needed; do
      found=$(grep "/$file\$" "$work/opened" | tail -n 1 || true)
      [[ -n $found ]] || fail "$program's loader opened no $file"
      # qemu -L takes a path in the sysroot where it is there, else this
      # machine's (an i386 loader may so find this machine's /lib32).
      [[ ! -e $root$found ]] || found=$root$found
      packaged "$found" || fail "$program loaded $found, which no Debian package holds"
    done
  fi
  echo "with LANGUAGE=de and OUTPUT_CHARSET=ISO-2022-CN-EXT and a failed write, $name opened" \
    "$([[ -s $work/opened ]] && sort -u "$work/opened" | paste -sd ' ' || echo "no file")"
}
route "$build/src/temperatura" "the build's program"
route "$deb" "the .deb's program"
