#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The lists of the release's apt repository: the release's folder is its
# root, and each .deb, where it already is, is listed by apt-ftparchive in
# dists/stable/main/binary-ARCH/Packages, with its size and checksums, by
# which apt refuses any other file served under its name. The lists are
# the release's files, in SHA256SUMS; the Release file that names them is
# written when the repository is signed (packaging/sign.sh), and again at
# each signing after, so it stays outside SHA256SUMS. Every release serves
# the same suite, so that its folder, published in place of the last one's,
# brings apt the new version. Prints the architectures it lists; with no
# .deb it writes nothing.
# Usage: bash packaging/repository.sh RELEASE_DIR
set -euo pipefail
(($# == 1)) || { echo "usage: bash packaging/repository.sh RELEASE_DIR" >&2; exit 2; }
export LC_ALL=C
cd "$1"
rm -rf dists/stable/main
shopt -s nullglob
debs=(*.deb)
((${#debs[@]})) || exit 0
archs=()
for deb in "${debs[@]}"; do
  arch=$(dpkg-deb --field "$deb" Architecture)
  list=dists/stable/main/binary-$arch/Packages
  if [[ ! -e $list ]]; then
    mkdir -p "${list%/*}"
    : >"$list"
    archs+=("$arch")
  fi
  # Given the file, apt-ftparchive names it as it is named here, from the root.
  apt-ftparchive packages "$deb" >>"$list"
done
printf '%s\n' "${archs[@]}" | sort | paste -sd ' '
