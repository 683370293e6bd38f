#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Checks that a CMake warning fails a configure run as the suite and the
# release run it, and that a clean project passes: two projects of a line
# or two each, configured as tools/all.sh configures a preset.
# Usage: bash tests/build/cmake_warning.sh
set -euo pipefail
source "$(dirname "$0")/../../tools/lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/cmake-warning.XXXXXX")
trap 'rm -rf "$work"' EXIT

project() {
  mkdir -p "$work/$1"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(%s NONE)\n%s\n' "$1" "$2" >"$work/$1/CMakeLists.txt"
}
project clean ''
project warns 'message(WARNING "a warning of the project")'

cmake_checked cmake -S "$work/clean" -B "$work/clean/build" || { echo "a clean configure failed"; exit 1; }
status=0
cmake_checked cmake -S "$work/warns" -B "$work/warns/build" 2>"$work/shown" || status=$?
((status != 0)) || { echo "a configure that warned passed"; exit 1; }
grep -q 'a warning of the project' "$work/shown" || { echo "the warning was not shown"; exit 1; }
echo "a configure that warns fails, and shows the warning"
