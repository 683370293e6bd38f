# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A configured build: its cache and build.txt, its program, and running CMake on it. Sourced by tools/lib.sh.

# A variable of a build's CMake cache: cache_value BUILD_DIR NAME.
# shellcheck disable=SC2154 # project_root is tools/lib.sh's, which sources this file
cache_value() {
  debian_python "$project_root/tools/build.py" cache "$1" "$2"
}

# What a build says of itself (build.txt, written when it is configured):
# build_value BUILD_DIR NAME.
build_value() {
  debian_python "$project_root/tools/build.py" fact "$1" "$2"
}

# Runs COMMAND (a CMake configure or build) with its output kept, and
# shows that output on standard error when it fails, the compiler's errors
# included. A CMake warning fails it too, as a compiler warning does, since
# CMake itself ends such a run with status 0.
cmake_checked() {
  local log status=0
  log=$(mktemp "${TMPDIR:-/tmp}/cmake.XXXXXX")
  "$@" >"$log" 2>&1 || status=$?
  if ((status == 0)) && grep -Eq '^CMake (Deprecation |Dev )?Warning' "$log"; then
    echo "CMake warned, which fails the run:" >>"$log"
    status=1
  fi
  ((status == 0)) || cat "$log" >&2
  rm -f "$log"
  return "$status"
}

# The full path of PROGRAM, a build's program, or the reason to build it first.
built_program() {
  [[ -x $1 ]] || { echo "no program at $1: build it first (cmake --build --preset release)" >&2; return 1; }
  realpath "$1"
}
