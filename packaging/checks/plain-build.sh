#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# A build with none of the release's options is the caller's: dynamic,
# unstripped, built with the flags given, and without the tests, which
# need more than a compiler.
# Usage: bash packaging/checks/plain-build.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
CXXFLAGS=-DTEMPERATURA_CALLERS_FLAG cmake_checked cmake -S "$source" -B "$work/plain" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
[[ $(cache_value "$work/plain" BUILD_TESTING) == OFF ]] ||
  fail "a plain build builds the tests"
cmake_checked cmake --build "$work/plain"
description=$(file -b "$work/plain/src/temperatura")
[[ $description == *"dynamically linked"* ]] || fail "not dynamic: $description"
[[ $description == *"not stripped"* ]] || fail "stripped: $description"
[[ $description == *"with debug_info"* ]] || fail "no debug information: $description"
# The program's compile command, in a build's compile_commands.json.
command() { debian_python "$source/tools/build.py" command "$1" src/main.cpp; }
[[ $(command "$work/plain") == *-DTEMPERATURA_CALLERS_FLAG* ]] || fail "CXXFLAGS not used: $(command "$work/plain")"
[[ $(command "$work/plain") != *FORTIFY_SOURCE* ]] || fail "hardened: $(command "$work/plain")"
# One that names no build type is optimised, with the caller's flags too.
CXXFLAGS=-DTEMPERATURA_CALLERS_FLAG cmake -S "$source" -B "$work/default" -G Ninja \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
[[ $(command "$work/default") == *"-DTEMPERATURA_CALLERS_FLAG -O3"* ]] ||
  fail "a build with no type is not optimised with the caller's flags: $(command "$work/default")"
