#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Makes one package of the release from a built tree, and prints its path.
# The same sources give the same bytes wherever and whenever it runs: every
# file's owner, mode and time is fixed, and every archive lists its files in
# order.
# Usage: packaging/package.sh KIND BUILD_DIR OUTDIR
#   KIND is tarball (a Linux build), deb (a build by packaging/debian-build.sh),
#   zip (the Windows build), wasm or web (the WASI build's program, and its
#   web page).
# Times are SOURCE_DATE_EPOCH: by default the last commit's, or outside git
# the date of the newest entry in CHANGELOG.md.
set -euo pipefail
(($# == 3)) || { echo "usage: packaging/package.sh tarball|deb|zip|wasm|web BUILD_DIR OUTDIR" >&2; exit 2; }
kind=$1 build=$(realpath "$2")
mkdir -p "$3"
out=$(realpath "$3")
source=$(cd "$(dirname "$0")/.." && pwd)
source "$source/tools/lib.sh"

cache() { cache_value "$build" "$1"; }
version=$(build_value "$build" version)
arch=$(build_value "$build" arch)
: "${SOURCE_DATE_EPOCH:=$(source_date_epoch "$source")}"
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

# Debian's Depends for the program, computed from it by dpkg-shlibdeps,
# with this machine's packages for its own architecture and, for a port,
# the sysroot's (cmake/debian-sysroot.sh keeps each package with its
# symbols). A port built on the cross compiler's own sysroot has no such
# packages: its program may need the C library alone, at the glibc version
# its symbols ask for.
depends() {
  local program=$1 sysroot trees=() needed
  sysroot=$(cache TEMPERATURA_SYSROOT_DIR)
  if [[ $arch == "$(dpkg --print-architecture)" || -d $sysroot/.packages ]]; then
    for tree in "$sysroot"/.packages/*; do
      [[ -d $tree ]] && trees+=("-S$tree")
    done
    mkdir -p "$work/shlibs/debian"
    printf '%s\n' "Source: temperatura" "" "Package: temperatura" "Architecture: any" \
      >"$work/shlibs/debian/control"
    (cd "$work/shlibs" && dpkg-architecture -a "$arch" -c dpkg-shlibdeps -O "${trees[@]}" "$program" 2>/dev/null) |
      sed -n 's/^shlibs:Depends=//p'
    return
  fi
  needed=$(debian_python "$source/packaging/program.py" beyond-libc "$program")
  [[ -z $needed ]] || { echo "no symbols here to depend on $needed for $arch" >&2; exit 1; }
  echo "libc6 (>= $(debian_python "$source/packaging/program.py" glibc "$build/src/temperatura"))"
}

# The Debian changelog, made from CHANGELOG.md.
maintainer="temperatura maintainers <maintainers@temperatura.invalid>"
debian_changelog() {
  debian_python "$source/packaging/debian_changelog.py" "$source/CHANGELOG.md" "$maintainer"
}

# Zips the folder $work/$1 into $out/$1.zip and prints its path: no extra
# fields (owners, access times), no folder entries; DOS times are local, so
# the zone is fixed.
zip_folder() {
  (cd "$work" && find "$1" -type f | LC_ALL=C sort | TZ=UTC0 zip -X -D -q -9 "$out/$1.zip" -@)
  echo "$out/$1.zip"
}

case $kind in
  tarball)
    # The build's component "archive" (src/CMakeLists.txt), in one folder,
    # with the notices its program owes.
    name=$(build_value "$build" archive)
    cmake --install "$build" --component archive --prefix "$work/$name" >/dev/null
    bash "$source/packaging/notices.sh" "$build" >"$work/$name/THIRD-PARTY-NOTICES.txt"
    normalise "$work/$name" "$work/$name/temperatura"
    tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu -C "$work" -cf - "$name" |
      gzip -9n >"$out/$name.tar.gz"
    echo "$out/$name.tar.gz"
    ;;
  deb)
    # The program as Debian builds it (packaging/debian-build.sh), stripped
    # as Debian strips its programs.
    root=$work/root
    DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
    "$(cache CMAKE_STRIP)" --remove-section=.comment --remove-section=.note "$root/usr/bin/temperatura"
    description=$(file -b "$root/usr/bin/temperatura")
    [[ $description == *"dynamically linked"* ]] ||
      { echo "a Debian package holds a dynamic build: $description" >&2; exit 1; }
    doc=$root/usr/share/doc/temperatura
    rm "$doc/LICENSE"  # the copyright file carries it
    debian_python "$source/packaging/copyright.py" "$build" >"$doc/copyright"
    gzip -9n "$doc/README.md"
    debian_changelog | gzip -9n >"$doc/changelog.gz"
    gzip -9n "$root/usr/share/man/man1/temperatura.1"
    # The control file as Debian's own tool makes it, from a template and
    # the Depends found above: dpkg-gencontrol computes Installed-Size from
    # the tree (each file rounded up to a KiB, and a KiB a directory).
    mkdir -p "$root/DEBIAN" "$work/control/debian"
    # shellcheck disable=SC2016 # dpkg-gencontrol fills it in
    depends='Depends: ${shlibs:Depends}'
    printf '%s\n' "Source: temperatura" "Section: utils" "Priority: optional" "Maintainer: $maintainer" "" \
      "Package: temperatura" "Architecture: any" "$depends" \
      "Description: convert a temperature between degrees Celsius and Fahrenheit" \
      " An interactive console program that reads a scale and a temperature and" \
      " prints it converted to the other scale, every digit the exact result of" \
      " its single- and double-precision steps." >"$work/control/debian/control"
    debian_changelog >"$work/control/debian/changelog"
    echo "shlibs:Depends=$(depends "$root/usr/bin/temperatura")" >"$work/control/substvars"
    # The package's architecture is the build's, which dpkg takes from
    # DEB_HOST_ARCH (dpkg-architecture -a would warn that this machine's
    # compiler is not the port's).
    (cd "$work/control" && DEB_HOST_ARCH=$arch \
      dpkg-gencontrol -ptemperatura -P"$root" -T"$work/control/substvars" -f"$work/control/files" -v"$version")
    (cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
    normalise "$root" "$root/usr/bin/temperatura"
    deb=$out/$(build_value "$build" deb)
    # One compressor thread: xz splits its work by the number of threads.
    dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" "$deb" >/dev/null
    echo "$deb"
    ;;
  zip)
    # The build's component "archive" (src/CMakeLists.txt), in one folder,
    # with the notices its program owes, in CRLF lines as Windows' text files.
    name=$(build_value "$build" archive)
    cmake --install "$build" --component archive --prefix "$work/$name" >/dev/null
    bash "$source/packaging/notices.sh" "$build" | sed -z 's/\n/\r\n/g' >"$work/$name/THIRD-PARTY-NOTICES.txt"
    normalise "$work/$name" "$work/$name/temperatura.exe"
    zip_folder "$name"
    ;;
  wasm | web)
    # The WASI build's component "archive" or "page" (src/CMakeLists.txt),
    # in one folder, with the notices its program owes.
    name=$(build_value "$build" archive) component=archive
    [[ $kind == wasm ]] || name=$(build_value "$build" page) component=page
    cmake --install "$build" --component "$component" --prefix "$work/$name" >/dev/null
    bash "$source/packaging/notices.sh" "$build" >"$work/$name/THIRD-PARTY-NOTICES.txt"
    normalise "$work/$name" "$work/$name/temperatura.wasm"
    zip_folder "$name"
    ;;
  *)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
