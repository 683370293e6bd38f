#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The Debian source package of the tree, as dpkg-buildpackage -S makes it
# from a copy (without its builds, releases and git's store; debian/rules
# clean takes away what a package's build left in debian/), is
# lintian-clean with no override: no error, warning or pedantic tag. Its
# Standards-Version is the policy of Debian 12, where releases are made,
# which Debian 13's lintian calls out of date in an informational tag, shown.
# Usage: bash packaging/checks/debian-source.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
mkdir "$work/temperatura"
tar -C "$source" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -xf - -C "$work/temperatura"
(cd "$work/temperatura" && dpkg-buildpackage -S -us -uc -d) >"$work/dpkg-source" 2>&1 || fail "$(cat "$work/dpkg-source")"
[[ ! -e $work/temperatura/debian/source/lintian-overrides ]] || fail "the source package overrides lintian"
status=0
lintian --pedantic --display-info --fail-on error,warning,pedantic "$work/temperatura_$(build_value "$build" version).dsc" \
  >"$work/lintian" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian" || true
((status == 0)) || fail "lintian is not clean on the source package"
echo "lintian: the source package is clean"
