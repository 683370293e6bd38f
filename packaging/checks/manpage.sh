#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The man page that ships (the source's where none does): clean for
# mandoc's and groff's linters, naming no system of its own, and, the
# source's page byte for byte, dated by the source's last change.
# Usage: bash packaging/checks/manpage.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
page=$source/src/temperatura.1
pages=$(shipped_pages)
while read -r shipped; do
  [[ -n $shipped ]] || continue
  cmp -s "$shipped" "$page" || fail "the page that ships, $shipped, is not the source's"
  mandoc -T lint -W warning "$shipped"
  warnings=$(groff -mandoc -ww -z "$shipped" 2>&1)
  [[ -z $warnings ]] || fail "groff: $warnings"
  # It names no system of its own ("BSD", where groff has nothing better).
  rendered=$(groff -mandoc -Tutf8 "$shipped" 2>&1)
  [[ $rendered != *BSD* ]] || fail "the rendered page says BSD"
done <<<"$pages"
dated=$(date -u -d "$(sed -n 's/^\.Dd //p' "$page")" +%F)
# The page's date is that of its last change, where its history is at
# hand; elsewhere, as in the source archive or a shallow clone, whose one
# commit may be newer than that change, no later than the newest release,
# or than today while CHANGELOG.md lists unreleased changes first.
changed=
if [[ $(git -C "$source" rev-parse --is-shallow-repository 2>/dev/null) == false ]]; then
  # The month's name in English, as the page writes it, whatever the locale.
  changed=$(LC_ALL=C git -C "$source" log -1 --format=%cd --date=format:'%B %-d, %Y' -- src/temperatura.1)
fi
if [[ -n $changed ]]; then
  if [[ -z $(git -C "$source" status --porcelain -- src/temperatura.1) ]]; then
    grep -qx ".Dd $changed" "$page" || fail "the page is dated $dated, last changed $changed"
  fi
else
  released=$(newest_release "$source" | cut -d' ' -f2)
  if [[ $(grep -m 1 '^## ' "$source/CHANGELOG.md") == "## Unreleased" ]]; then
    released=$(date -u +%F)
  fi
  echo "no full history of the page here: its date $dated against the newest release, $released"
  [[ ! $dated > $released ]] || fail "the page is dated $dated, after the newest release of $released"
fi
