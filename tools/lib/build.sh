# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A configured build: its cache and record, its program, and running CMake on it. Sourced by tools/lib.sh.

# A variable of a build's CMake cache (NAME:TYPE=VALUE), empty where it has
# none: cache_value BUILD_DIR NAME. Read as tools/build.py's cache_value reads it.
cache_value() {
  awk -v name="$2" '/^(#|\/\/)/ { next } { key = $0; sub(/[:=].*/, "", key) }
    key == name && index($0, "=") { sub(/^[^=]*=/, ""); print; exit }' "$1/CMakeCache.txt"
}

# What a build says of itself (its record, build.sh, written when it is
# configured): build_value BUILD_DIR NAME. A check sources the record itself.
build_value() {
  [[ -f $1/build.sh ]] || { echo "no $1/build.sh: configure the build again" >&2; return 1; }
  # shellcheck disable=SC1091 # a build's own record
  (source "$1/build.sh" && local fact=build_$2 && printf '%s\n' "${!fact}")
}

# Runs COMMAND (a CMake configure or build) with its output kept, and
# shows that output on standard error when it fails, the compiler's errors
# included, or when CMake warned (tools/build.py's run, the release's rule too).
# shellcheck disable=SC2154 # project_root is tools/lib.sh's, which sources this file
cmake_checked() {
  debian_python "$project_root/tools/build.py" checked "$@"
}

# The full path of PROGRAM, a build's program, or the reason to build it first.
built_program() {
  [[ -x $1 ]] || { echo "no program at $1: build it first (cmake --build --preset release)" >&2; return 1; }
  realpath "$1"
}
