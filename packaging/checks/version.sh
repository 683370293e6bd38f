#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# project() holds the one version, which the build records (build.sh);
# what cannot be made from it must agree with it: the newest CHANGELOG.md
# entry, the man pages that ship (the source's where none ships) and
# debian/changelog.
# Usage: bash packaging/checks/version.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
# shellcheck disable=SC2154 # the record common.sh sources
version=$build_version
newest=$(newest_release "$source" | cut -d' ' -f1)
[[ $newest == "$version" ]] || fail "CHANGELOG.md's newest entry is $newest, the project's version $version"
pages=$(shipped_pages)
while read -r page; do
  [[ -n $page ]] || continue  # a build whose files hold no man page (Windows)
  grep -qx ".Os temperatura $version" "$page" || fail "the man page $page's .Os is not temperatura $version"
done <<<"$pages"
# debian/changelog, from which dpkg-buildpackage takes the package's version
# and its default SOURCE_DATE_EPOCH, and debian/copyright are made from
# CHANGELOG.md and LICENSE; each is committed as made.
for made in changelog copyright; do
  cmp -s <(debian_python "$source/packaging/package.py" "$made") "$source/debian/$made" ||
    fail "debian/$made is not as made: python3 packaging/package.py $made >debian/$made"
done
