#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Prints the Debian packages that building the named presets needs, one a
# line (every preset's by default). Each name is the same in every Debian
# release the README names.
# Usage: bash tools/packages.sh [PRESET...]
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# A Linux port needs Debian's cross compiler, named after the triplet its
# preset names, and qemu to run it; Windows needs mingw-w64, Wine, and pyte
# to see Wine's console; a clang preset, clang and its sanitizer runtimes.
presets=("$@")
((${#presets[@]})) || mapfile -t presets < <(visible_presets)
{
  echo cmake ninja-build g++
  for preset in "${presets[@]}"; do
    [[ $(preset_value "$preset" toolchainFile) != *mingw* ]] ||
      echo g++-mingw-w64-x86-64 wine wine64 python3-pyte
    triplet=$(preset_value "$preset" TEMPERATURA_TRIPLET)
    [[ -z $triplet ]] || echo "g++-$triplet" qemu-user
    [[ $(preset_value "$preset" CMAKE_CXX_COMPILER) != clang++ ]] || echo clang libclang-rt-dev
  done
} | tr ' ' '\n' | sort -u
