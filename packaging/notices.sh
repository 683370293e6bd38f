#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Writes the notices that a built program owes to what is linked into it,
# from the table of its components (packaging/components.py, read from the
# link map), so that no target can leave one out: every Debian package
# that provided a file the linker took something from (a C library, a
# compiler runtime), with its version, its source package and its
# copyright file in full, and, for a program linked dynamically, the C
# library it needs.
#
# What must ship with the program follows from what is inside it: the
# source of every library under the LGPL that it holds a part of, which is
# glibc when any member of its static libraries is linked in (the rule is
# components.py's --sources). glibc's start
# files (crt1.o, crti.o, crtn.o), all of glibc that a dynamic program
# holds, carry its exception, which lets them be linked into any program
# without conditions, and the compiler's runtime carries GCC's runtime
# exception: neither needs its source shipped.
#
# Usage: packaging/notices.sh BUILD_DIR            (the notices, on standard output)
#        packaging/notices.sh --packages BUILD_DIR  (NAME VERSION COPYRIGHT_FILE, one a line)
#        packaging/notices.sh --sources BUILD_DIR   (the sources to ship, NAME=VERSION)
set -euo pipefail
usage="usage: packaging/notices.sh [--packages|--sources] BUILD_DIR"
mode=notices
if [[ ${1:-} == --* ]]; then
  mode=${1#--}
  shift
fi
(($# == 1)) || { echo "$usage" >&2; exit 2; }
build=$(realpath "$1")
source "$(dirname "$0")/../tools/lib.sh"
# The table of what the linker put into the program, one package a line:
# PACKAGE VERSION SOURCE SOURCE_VERSION COPYRIGHT_FILE.
table=$(debian_python "$project_root/packaging/components.py" --packages "$build")
cache() { cache_value "$build" "$1"; }

case $mode in
  packages)
    while read -r p v _ _ copyright; do
      echo "$p $v $copyright"
    done <<<"$table"
    exit
    ;;
  sources)
    debian_python "$project_root/packaging/components.py" --sources "$build"
    exit
    ;;
  notices) ;;
  *)
    echo "unknown option --$mode" >&2
    exit 2
    ;;
esac

version=$(cache CMAKE_PROJECT_VERSION)
cat <<EOF
Third-party notices for temperatura $version

temperatura is under the MIT licence (LICENSE). The program in this package
also holds parts of the libraries below, linked into it when it was built:
the C library and the compiler's runtime. Each is named as the Debian
package that provided it, with its version and the source package it was
built from, and its copyright and licence follow in full, as that package
gives them.

EOF
needs=
[[ ! -f $build/src/temperatura ]] || needs=$(debian_python "$project_root/packaging/program.py" glibc "$build/src/temperatura")
if [[ -n $(bash "$0" --sources "$build") ]]; then
  cat <<EOF
Sources: the release holds, in sources/, the Debian source package of every
C library that its programs hold parts of (.dsc files, with the files they
list). Any source package named below can also be fetched from a Debian
mirror with \`apt-get source NAME=VERSION\`.

Relinking: temperatura-$version.tar.gz, in the same release, is the whole
source of the program. To run it with a changed C library, link it
dynamically with a plain build:
\`cmake -S . -B build/plain && cmake --build build/plain\`; or statically,
as the release does, against the library installed rather than Debian's
packages of it:
\`cmake --preset release -DTEMPERATURA_DEBIAN_SYSROOT=OFF -DBUILD_TESTING=OFF\`
and \`cmake --build --preset release\`.

EOF
elif [[ -n $needs ]]; then
  cat <<EOF
The program is linked dynamically: it needs the system's C library,
glibc $needs or later. Of glibc it holds only the start files, which
glibc's licence lets any program hold without conditions, and the
compiler's runtime is under GCC's runtime library exception: neither asks
for its source to be shipped with the program. Both sources can be fetched
from a Debian mirror with \`apt-get source NAME=VERSION\`.

EOF
fi
while read -r p v source source_version _; do
  echo "Package: $p $v (source: $source $source_version)"
done <<<"$table"
# Each copyright file once, then in full every licence they refer to in
# Debian's /usr/share/common-licenses, which a user of another system lacks.
declare -A shown
licences=()
while read -r p _ _ _ file; do
  if [[ -z ${shown[$file]:-} ]]; then
    shown[$file]=1
    printf '\n==== %s: %s\n\n' "$p" "/usr/share/doc/${p%:*}/copyright"
    cat "$file"
    mapfile -t -O "${#licences[@]}" licences < <(grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9]' "$file")
  fi
done <<<"$table"
for licence in $(printf '%s\n' "${licences[@]}" | sort -u); do
  [[ -f $licence ]] || continue
  printf '\n==== %s\n\n' "$licence"
  cat "$licence"
done
