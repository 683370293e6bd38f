#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Makes one package of the release from a built tree, and prints its path.
# The same sources give the same bytes wherever and whenever it runs: every
# file's owner, mode and time is fixed, and every archive lists its files in
# order.
# Usage: packaging/package.sh KIND BUILD_DIR OUTDIR
#   KIND is tarball or deb (a Linux build), or zip (the Windows build).
# Times are SOURCE_DATE_EPOCH: by default the last commit's, or outside git
# the date of the newest entry in CHANGELOG.md.
set -euo pipefail
kind=$1 build=$(realpath "$2")
mkdir -p "$3"
out=$(realpath "$3")
source=$(cd "$(dirname "$0")/.." && pwd)

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache CMAKE_PROJECT_VERSION)
arch=$(cache TEMPERATURA_DEBIAN_ARCH)
[[ -n $arch ]] || arch=$(dpkg --print-architecture)

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null) ||
    SOURCE_DATE_EPOCH=$(date -u -d "$(sed -n 's/^## [0-9.]* - //p' "$source/CHANGELOG.md" | head -n 1)" +%s)
fi
export SOURCE_DATE_EPOCH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Gives the tree $1 the modes and time of a release: the program $2 0755,
# other files 0644, directories 0755, all at SOURCE_DATE_EPOCH.
normalise() {
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -exec chmod 0644 {} +
  chmod 0755 "$2"
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# The licence in Debian's machine-readable copyright format, where MIT's
# wording is called Expat and blank lines of a text are written " .".
copyright() {
  printf '%s\n' "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "Upstream-Name: temperatura" "" "Files: *" \
    "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" "License: Expat"
  sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" | sed 's/^$/./; s/^/ /'
}

# Overrides for the two tags where lintian misjudges the static program, as
# the link mode of this build calls for.
overrides() {
  mkdir -p "$root/usr/share/lintian/overrides"
  if [[ $(cache TEMPERATURA_STATIC_PIE) == 1 ]]; then
    printf '%s\n' "# A static-pie program is an ELF shared object to lintian, but it is a" \
      "# complete program: there are no prerequisites for it to lack." \
      "temperatura: shared-library-lacks-prerequisites [usr/bin/temperatura]"
  else
    printf '%s\n' "# Static on purpose, as every build of the release: one program that needs" \
      "# no library, the same file as in the release's tar.gz." \
      "temperatura: statically-linked-binary [usr/bin/temperatura]"
  fi >"$root/usr/share/lintian/overrides/temperatura"
}

# The Debian changelog, made from CHANGELOG.md: an entry for each release,
# its paragraphs and items as items, dated at midnight of its day.
maintainer="temperatura maintainers <maintainers@temperatura.invalid>"
debian_changelog() {
  local line version='' day=''
  while IFS= read -r line; do
    if [[ $line =~ ^##\ ([0-9.]+)\ -\ ([0-9-]+)$ ]]; then
      [[ -z $version ]] || printf '\n -- %s  %s\n\n' "$maintainer" "$(date -u -R -d "$day")"
      version=${BASH_REMATCH[1]} day=${BASH_REMATCH[2]}
      printf 'temperatura (%s) unstable; urgency=medium\n\n' "$version"
    elif [[ -n $version && -n $line ]]; then
      case $line in
        '- '*) printf '  * %s\n' "${line#- }" ;;
        '  '*) printf '    %s\n' "${line#  }" ;;
        *) printf '  * %s\n' "$line" ;;
      esac
    fi
  done <"$source/CHANGELOG.md"
  printf '\n -- %s  %s\n' "$maintainer" "$(date -u -R -d "$day")"
}

case $kind in
  tarball)
    # The static program, its manual, README and LICENSE, in one folder.
    name=temperatura-$version-$arch-linux
    DESTDIR=$work/root cmake --install "$build" --prefix /usr >/dev/null
    mkdir "$work/$name"
    cp "$work/root/usr/bin/temperatura" "$work/root/usr/share/man/man1/temperatura.1" \
      "$source/README.md" "$source/LICENSE" "$work/$name/"
    normalise "$work/$name" "$work/$name/temperatura"
    tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu -C "$work" -cf - "$name" |
      gzip -9n >"$out/$name.tar.gz"
    echo "$out/$name.tar.gz"
    ;;
  deb)
    root=$work/root
    DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
    doc=$root/usr/share/doc/temperatura
    rm "$doc/LICENSE"  # the copyright file carries it
    copyright >"$doc/copyright"
    gzip -9n "$doc/README.md"
    debian_changelog | gzip -9n >"$doc/changelog.gz"
    gzip -9n "$root/usr/share/man/man1/temperatura.1"
    mkdir "$root/DEBIAN"
    # The size in KiB, each file rounded up, as dpkg counts it.
    size=$(find "$root/usr" -type f -printf '%s\n' | awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')
    cat >"$root/DEBIAN/control" <<EOF
Package: temperatura
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $size
Section: utils
Priority: optional
Description: convert a temperature between degrees Celsius and Fahrenheit
 An interactive console program that reads a scale and a temperature and
 prints it converted to the other scale, every digit the exact result of
 its single- and double-precision steps.
EOF
    overrides
    (cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
    normalise "$root" "$root/usr/bin/temperatura"
    deb=$out/temperatura_${version}_$arch.deb
    # One compressor thread: xz splits its work by the number of threads.
    dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" "$deb" >/dev/null
    echo "$deb"
    ;;
  zip)
    name=temperatura-$version-win64
    cmake --install "$build" --prefix "$work/$name" >/dev/null
    normalise "$work/$name" "$work/$name/temperatura.exe"
    # No extra fields (owners, access times), no folder entries; DOS times
    # are local, so the zone is fixed.
    (cd "$work" && find "$name" -type f | LC_ALL=C sort |
      TZ=UTC0 zip -X -D -q -9 "$out/$name.zip" -@)
    echo "$out/$name.zip"
    ;;
  *)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
