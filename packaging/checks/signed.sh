#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# A release signed with a throwaway key is verified as docs/release.md tells
# a user to: the signature of SHA256SUMS with the release's public key, then
# each file against SHA256SUMS. A changed file, or a changed SHA256SUMS,
# fails the one step or the other.
# Usage: bash packaging/checks/signed.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
maintainer=$work/maintainer user=$work/user release=$work/release
mkdir -m 0700 "$maintainer" "$user"
# gpg starts an agent for each home; none outlives the check.
stop_agents() {
  local home
  for home in "$maintainer" "$user"; do
    GNUPGHOME=$home gpgconf --kill all 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_agents EXIT
mkdir "$release"
echo "a download" >"$release/temperatura-0-amd64-linux.tar.gz"
(cd "$release" && sha256sum temperatura-0-amd64-linux.tar.gz >SHA256SUMS)
GNUPGHOME=$maintainer gpg --batch --quiet --passphrase '' \
  --quick-gen-key 'temperatura check <check@temperatura.invalid>' ed25519 sign 1d 2>/dev/null
fingerprint=$(GNUPGHOME=$maintainer bash "$source/packaging/sign.sh" "$release" check@temperatura.invalid)

# The user's steps: import the key, compare its fingerprint with the one
# published, verify the signature, then the checksums.
verify() {
  GNUPGHOME=$user gpg --batch --quiet --import "$release/signing-key.asc" 2>/dev/null
  [[ $(GNUPGHOME=$user gpg --batch --with-colons --fingerprint check@temperatura.invalid |
    awk -F: '$1 == "fpr" { print $10; exit }') == "$fingerprint" ]] || return 1
  GNUPGHOME=$user gpg --batch --quiet --verify "$release/SHA256SUMS.asc" "$release/SHA256SUMS" 2>/dev/null &&
    (cd "$release" && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1)
}
verify || fail "a signed release does not verify"
echo "signed with $fingerprint, and verified"
echo "changed" >>"$release/temperatura-0-amd64-linux.tar.gz"
! verify || fail "a changed download verifies"
(cd "$release" && sha256sum temperatura-0-amd64-linux.tar.gz >SHA256SUMS)
! verify || fail "a changed SHA256SUMS verifies"
echo "a changed download fails its checksum, and a changed SHA256SUMS its signature"
