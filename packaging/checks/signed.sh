#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# A release signed with a throwaway key is checked as its INDEX.md tells a
# user to: its block of commands, run as written with the fingerprint the
# maintainers publish, passes; a changed file, a changed SHA256SUMS, and a
# SHA256SUMS signed again by another key of the same name, put in the
# release as its key, each make it fail.
# Usage: bash packaging/checks/signed.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
maintainer=$work/maintainer user=$work/user release=$work/release
mkdir -m 0700 "$maintainer" "$user"
# gpg starts an agent for each home; none outlives the check.
stop_agents() {
  local home
  for home in "$maintainer" "$user" "$work/forger"; do
    GNUPGHOME=$home gpgconf --kill all 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_agents EXIT
mkdir "$release"
# A download of no kind that the index describes, so that it has no program to read.
download=temperatura-$(project_version "$source").tar.gz
echo "a download" >"$release/$download"
(cd "$release" && sha256sum "$download" >SHA256SUMS)
name='temperatura check <check@temperatura.invalid>'
GNUPGHOME=$maintainer gpg --batch --quiet --passphrase '' --quick-gen-key "$name" ed25519 sign 1d 2>/dev/null
published=$(GNUPGHOME=$maintainer bash "$source/packaging/sign.sh" "$release" check@temperatura.invalid)
debian_python "$source/packaging/documents.py" index "$release" "$(project_version "$source")" "$source/CHANGELOG.md" --signed
block=$(debian_python "$source/tools/markdown.py" code-block "$release/INDEX.md" "## Checking a download" 1)

# The user's block, in their shell, in the release's folder, with the
# fingerprint given (the published one by default).
check() {
  (cd "$release" && GNUPGHOME=$user fingerprint=${1:-$published} sh -c "$block" >/dev/null 2>&1)
}
check || fail "a signed release does not pass INDEX.md's check: $block"
echo "signed with $published; INDEX.md's check passes"
echo "changed" >>"$release/$download"
! check || fail "a changed download passes INDEX.md's check"
(cd "$release" && sha256sum "$download" >SHA256SUMS)
! check || fail "a changed SHA256SUMS passes INDEX.md's check"
# Another key of the same name signs the changed SHA256SUMS, and its public
# key takes the release's key's place.
mkdir -m 0700 "$work/forger"
GNUPGHOME=$work/forger gpg --batch --quiet --passphrase '' --quick-gen-key "$name" ed25519 sign 1d 2>/dev/null
forged=$(GNUPGHOME=$work/forger bash "$source/packaging/sign.sh" "$release" check@temperatura.invalid)
! check || fail "a release signed by another key passes INDEX.md's check"
check "$forged" || fail "the release signed by another key fails INDEX.md's check even with that key's fingerprint"
echo "a changed download, a changed SHA256SUMS and another key each fail it"
