#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Writes the notices that a built program owes to what is linked into it,
# taken from the build's link map, so that no target can leave one out:
# every Debian package that provided a file the linker took something from
# (a C library, a compiler runtime), with its version, its source package
# and its copyright file in full. A linked file that no package owns fails.
# Usage: packaging/notices.sh BUILD_DIR            (the notices, on standard output)
#        packaging/notices.sh --packages BUILD_DIR  (the packages, one a line)
#        packaging/notices.sh --sources BUILD_DIR   (their source packages, NAME=VERSION)
set -euo pipefail
mode=notices
if [[ $1 == --packages || $1 == --sources ]]; then
  mode=${1#--}
  shift
fi
build=$(realpath "$1")
source=$(cd "$(dirname "$0")/.." && pwd)
map=$(find "$build/src" -maxdepth 1 -name 'temperatura*.map' | head -n 1)
[[ -n $map ]] || { echo "no link map in $build/src: build the program first" >&2; exit 1; }

# The files the linker took something from: the archives it took members
# of, and the objects and shared libraries it loaded.
linked() {
  {
    awk '/^Discarded input sections/ { exit } /^[^ ]+\.a\(/ { sub(/\(.*/, ""); print }' "$map"
    awk '/^LOAD / && $2 ~ /\.(o|obj|so[.0-9]*)$/ { print $2 }' "$map"
  } | (cd "$build" && xargs -r -d '\n' realpath -s) | sort -u
}

# The Debian package that owns a file, where /lib and /usr/lib are one.
owner() {
  local path
  for path in "$1" "${1#/usr}" "/usr$1"; do
    dpkg-query -S "$path" 2>/dev/null | grep -v '^diversion ' | sed -n '1s/[:,].*//p' | grep . && return
  done
  return 1
}

packages=()
while IFS= read -r file; do
  [[ $file == "$build"/* ]] && continue  # the program's own objects
  package=$(owner "$file") || { echo "no Debian package owns $file, which the program links" >&2; exit 1; }
  packages+=("$package")
done < <(linked)
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

field() { dpkg-query -W -f="\${$2}" "$1"; }
case $mode in
  packages)
    printf '%s\n' "${packages[@]}"
    exit
    ;;
  sources)
    for p in "${packages[@]}"; do
      echo "$(field "$p" source:Package)=$(field "$p" source:Version)"
    done | sort -u
    exit
    ;;
esac

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
cat <<EOF
Third-party notices for temperatura $version

temperatura is under the MIT licence (LICENSE). The program in this package
also holds parts of the libraries below, linked into it when it was built:
the C library and the compiler's runtime. Each is named as the Debian
package that provided it, with its version and the source package it was
built from, and its copyright and licence follow in full, as that package
gives them.

Sources: the release holds, in sources/, the Debian source package of every
C library that its programs link (.dsc files, with the files they list). Any
source package named below can also be fetched from a Debian mirror with
\`apt-get source NAME=VERSION\`.

Relinking: temperatura-$version.tar.gz, in the same release, is the whole
source of the program. To run it with a changed C library, build it with
that library installed (see its README: \`cmake --preset release\` and
\`cmake --build --preset release\`), or link it dynamically with a plain
build: \`cmake -S . -B build/plain && cmake --build build/plain\`.

EOF
for p in "${packages[@]}"; do
  echo "Package: $p $(field "$p" Version) (source: $(field "$p" source:Package) $(field "$p" source:Version))"
done
# Each copyright file once, then in full every licence they refer to in
# Debian's /usr/share/common-licenses, which a user of another system lacks.
declare -A shown
licences=()
for p in "${packages[@]}"; do
  copyright=$(realpath "/usr/share/doc/$p/copyright")
  if [[ -z ${shown[$copyright]:-} ]]; then
    shown[$copyright]=1
    printf '\n==== %s: %s\n\n' "$p" "/usr/share/doc/$p/copyright"
    cat "$copyright"
    mapfile -t -O "${#licences[@]}" licences < <(grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9]' "$copyright")
  fi
done
for licence in $(printf '%s\n' "${licences[@]}" | sort -u); do
  [[ -f $licence ]] || continue
  printf '\n==== %s\n\n' "$licence"
  cat "$licence"
done
