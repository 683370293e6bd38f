#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# A release, and the Debian build of a package, of a commit that does not
# compile fail with the compiler's error on standard error.
# Usage: bash packaging/checks/build-errors.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
from_git
git clone -q "$source" "$work/broken"
echo 'this is not C++' >>"$work/broken/src/conversion.cpp"
git -C "$work/broken" -c user.name=check -c user.email=check@invalid commit -qam "does not compile"
preset=$(basename "$build")
# Runs COMMAND... in the broken clone.
expect_error_shown() {
  local status=0
  (cd "$work/broken" && "$@") >/dev/null 2>"$work/errors" || status=$?
  ((status != 0)) || fail "$* ended with status 0"
  grep -q 'conversion.cpp:.*error' "$work/errors" ||
    fail "$* did not show the compiler's error: $(tail -n 5 "$work/errors")"
  echo "$*: status $status, the compiler's error shown"
}
expect_error_shown debian_python packaging/release.py --no-tests --no-sources "$work/dist" "$preset"
# The suite's artifacts of a configured build begin with its Debian build.
(cd "$work/broken" && cmake_checked cmake --preset "$preset" -DBUILD_TESTING=OFF)
expect_error_shown debian_python packaging/release.py --artifacts "build/$preset"
