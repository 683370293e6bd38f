#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Writes to FILE the changelog of the newest glibc that this machine's apt
# sources have for its Debian release (the security suite's, where it is
# newer than the point release's), read from that glibc's own libc6
# package, fetched with apt state of the script's own; prints its version.
# Usage: bash packaging/later-glibc.sh FILE
set -euo pipefail
(($# == 1)) || { echo "usage: bash packaging/later-glibc.sh FILE" >&2; exit 2; }
out=$1
source "$(dirname "$0")/../tools/lib.sh"
apt=$(mktemp -d)
trap 'rm -rf "$apt"' EXIT
private_apt "$apt" deb || { echo "cannot read the package lists of this machine's apt sources" >&2; exit 1; }
(cd "$apt" && apt-get "${apt_options[@]}" download libc6 >/dev/null 2>&1) ||
  { echo "cannot fetch this release's newest libc6, whose changelog the VEX document reads" >&2; exit 1; }
deb=$(ls "$apt"/libc6_*.deb)
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/libc6/changelog.Debian.gz | gunzip >"$out"
dpkg-deb --field "$deb" Version
