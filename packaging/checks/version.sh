#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# project() holds the one version, which the build records in build.txt;
# what cannot be made from it must agree with it: the newest CHANGELOG.md
# entry and the man page.
# Usage: bash packaging/checks/version.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
version=$(build_value "$build" version)
newest=$(newest_release "$source" | cut -d' ' -f1)
[[ $newest == "$version" ]] || fail "CHANGELOG.md's newest entry is $newest, the project's version $version"
grep -qx ".Os temperatura $version" "$source/src/temperatura.1" ||
  fail "the man page's .Os is not temperatura $version"
