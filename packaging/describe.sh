#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Describes how a release was built, so that others can repeat it, in
# BUILDINFO, after Debian's .buildinfo: the commit, SOURCE_DATE_EPOCH, every
# toolchain package with its version, and each build's compiler flags. It
# holds no path and no date but the commit's. (packaging/spdx.py describes
# what the release holds.)
# Usage: bash packaging/describe.sh RELEASE_DIR COMMIT SOURCE_DIR BUILD_DIR...
set -euo pipefail
(($# >= 4)) || { echo "usage: bash packaging/describe.sh RELEASE_DIR COMMIT SOURCE_DIR BUILD_DIR..." >&2; exit 2; }
release=$1 commit=$2 src=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tools/lib.sh"
version=$(project_version "$src")

# The toolchain, NAME VERSION: each build's compiler and linker, the
# libraries it links, the packages of a port's sysroot, and the build tools.
installed() { echo "$1 $(dpkg-query -W -f='${Version}' "$1")"; }
packages=()
for p in cmake ninja-build dpkg binutils; do
  packages+=("$(installed "$p")")
done
for build in "$@"; do
  for tool in CMAKE_CXX_COMPILER CMAKE_LINKER; do
    path=$(cache_value "$build" "$tool")
    [[ -z $path ]] || packages+=("$(installed "$(package_owner "$(realpath "$path")")")")
  done
  mapfile -t -O "${#packages[@]}" packages < <(bash "$here/notices.sh" --packages "$build" | cut -d' ' -f1,2)
  sysroot=$(cache_value "$build" TEMPERATURA_SYSROOT_DIR)
  for control in "$sysroot"/.packages/*/DEBIAN/control; do
    [[ -f $control ]] || continue
    packages+=("$(sed -n 's/^Package: //p' "$control"):$(build_value "$build" arch) $(sed -n 's/^Version: //p' "$control")")
  done
done

# A build's flags: its command line for main.cpp, without the compiler's
# path, the files and the include folders.
flags() {
  sed -n '/^ *"command": ".*main\.cpp",*$/ { s/^ *"command": "\(.*\)",*$/\1/p; q }' "$1/compile_commands.json" |
    tr ' ' '\n' | sed '1s|.*/||' | grep -v -e '^-I' -e "$src" -e '^-o$' -e '^-c$' -e '\.o$' -e '\.obj$' |
    paste -sd ' '
}

{
  echo "Format: 1.0 (after Debian's .buildinfo)"
  echo "Source: temperatura"
  echo "Version: $version"
  echo "Commit: $commit"
  echo "Source-Date-Epoch: $SOURCE_DATE_EPOCH"
  echo "Build-Architecture: $(dpkg --print-architecture)"
  echo "Toolchain:"
  printf '%s\n' "${packages[@]}" | LC_ALL=C sort -u | while read -r p v; do
    echo " $p (= $v)"
  done
  echo "Flags:"
  for build in "$@"; do
    echo " $(basename "$build"): $(flags "$build")"
  done
} >"$release/BUILDINFO"
