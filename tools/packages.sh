#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Prints the Debian packages that building the named presets needs, one a
# line (every preset's by default). Each name is the same in every Debian
# release the README names.
# Usage: bash tools/packages.sh [PRESET...]
set -euo pipefail
cd "$(dirname "$0")/.."

# A Linux port needs Debian's cross compiler, named after the triplet its
# preset names, and qemu to run it; Windows needs mingw-w64, Wine, and pyte
# to see Wine's console; a clang preset, clang and its sanitizer runtimes.
{
  echo cmake ninja-build g++
  awk -F'"' -v wanted=" $* " '
    /"name":/ { name = $4 }
    wanted != "  " && index(wanted, " " name " ") == 0 { next }
    /"toolchainFile".*mingw/ { print "g++-mingw-w64-x86-64 wine wine64 python3-pyte" }
    /"TEMPERATURA_TRIPLET"/ { print "g++-" $4, "qemu-user" }
    /"CMAKE_CXX_COMPILER": "clang\+\+"/ { print "clang libclang-rt-dev" }' CMakePresets.json
} | tr ' ' '\n' | sort -u
