#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The link mode of this build's program, read from the program file that
# ships, in the tar.gz, is the one that docs/release.md gives for its
# architecture (the build's, as its record says). Stripped, its relocations made read-only once done, every
# symbol bound at start (static-pie, dynamic), and no executable stack. A
# dynamic one shares only the C library and its loader.
# Usage: bash packaging/checks/linkmode-linux.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
archive=$build_archive
tar -xzf "$(artifact tar.gz)" -C "$work" "$archive/temperatura"
program=$work/$archive/temperatura
# shellcheck disable=SC2154 # the record common.sh sources
mode=$(debian_python "$source/packaging/link_mode.py" "$program" "$build_arch")
description=$(file -b "$program")
segments=$(readelf -lW "$program")
if [[ $mode == dynamic ]]; then
  # Read with readelf, apart from the packaging's own reader.
  needed=$(readelf -dW "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -vx -e libc.so.6 -e 'ld[-.].*' || true)
  [[ -z $needed ]] || fail "needs more than the C library: $needed"
fi
[[ $description == *", stripped"* ]] || fail "not stripped: $description"
[[ $segments == *GNU_RELRO* ]] || fail "no RELRO segment"
grep -E 'GNU_STACK.* RW +0x' <<<"$segments" >/dev/null || fail "executable stack"
if [[ $mode != static ]]; then
  [[ $(readelf -d "$program") == *BIND_NOW* ]] || fail "no BIND_NOW"
fi
# Only the C library and the compiler's runtime: parts of the C++ library
# (from_chars brings its exception support and static initialisers) add
# a quarter to the memory a run takes (bench/startup.sh).
while read -r p _; do
  [[ $p == libc6-dev* || $p == libgcc-*-dev* ]] || fail "holds parts of $p"
done < <(debian_python "$source/packaging/components.py" --packages "$build")
# A static program holds the point release's glibc, the one whose source
# the release ships; a dynamic one none of it but the start files.
sources=$(debian_python "$source/packaging/components.py" --sources "$build")
if [[ $mode == dynamic ]]; then
  [[ -z $sources ]] || fail "holds parts of $sources beyond its start files"
else
  glibc=glibc=$(bash "$source/cmake/debian-sysroot.sh" --version)
  [[ $sources == "$glibc" ]] || fail "holds ${sources:-no glibc}, not the point release's $glibc"
fi
echo "$mode; holds ${sources:-only the start files of glibc}"
