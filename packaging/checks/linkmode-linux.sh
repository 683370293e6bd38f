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
# The mode, held to the table, and what the program holds: the C library
# and the compiler's runtime alone (packaging/checks/written.py).
said=$(debian_python "$source/packaging/checks/written.py" linkmode "$build")
mapfile -t said <<<"$said"
tarball=${said[0]} mode=${said[1]} sources=${said[2]:-}
archive=$build_archive
tar -xzf "$tarball" -C "$work" "$archive/temperatura"
program=$work/$archive/temperatura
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
# A static program holds the point release's glibc, the one whose source
# the release ships; a dynamic one none of it but the start files.
if [[ $mode == dynamic ]]; then
  [[ -z $sources ]] || fail "holds parts of $sources beyond its start files"
else
  glibc=glibc=$(bash "$source/cmake/debian-sysroot.sh" --version)
  [[ $sources == "$glibc" ]] || fail "holds ${sources:-no glibc}, not the point release's $glibc"
fi
echo "$mode; holds ${sources:-only the start files of glibc}"
