#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# A release, and the Debian build within it, of a commit that does not
# compile fail with the compiler's error on standard error.
# Usage: bash packaging/checks/build-errors.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
from_git
git clone -q "$source" "$work/broken"
echo 'this is not C++' >>"$work/broken/src/conversion.cpp"
git -C "$work/broken" -c user.name=check -c user.email=check@invalid commit -qam "does not compile"
preset=$(basename "$build")
for step in "packaging/release.sh --no-tests --no-sources $work/dist $preset" \
  "packaging/debian-build.sh $preset $work/debian-build"; do
  status=0
  (cd "$work/broken" && bash $step) >/dev/null 2>"$work/errors" || status=$?
  ((status != 0)) || fail "$step ended with status 0"
  grep -q 'conversion.cpp:.*error' "$work/errors" ||
    fail "$step did not show the compiler's error: $(tail -n 5 "$work/errors")"
  echo "${step%% *}: status $status, the compiler's error shown"
done
