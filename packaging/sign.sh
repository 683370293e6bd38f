#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Signs a release with the maintainer's OpenPGP key, with GnuPG: its
# SHA256SUMS (SHA256SUMS.asc, a detached signature) and, where it holds an
# apt repository, its Release (InRelease, signed inline, and Release.gpg);
# signing-key.asc is the public key, whose fingerprint the maintainers
# publish apart from the release, and which the README's apt source names.
# Prints the key's fingerprint.
# Usage: bash packaging/sign.sh RELEASE_DIR KEY    (KEY: a key ID, fingerprint or address gpg knows)
set -euo pipefail
(($# == 2)) || { echo "usage: bash packaging/sign.sh RELEASE_DIR KEY" >&2; exit 2; }
release=$1 key=$2
fingerprint=$(gpg --batch --with-colons --fingerprint "$key" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
[[ -n $fingerprint ]] || { echo "gpg has no key $key" >&2; exit 1; }
sign() { gpg --batch --yes --local-user "$fingerprint" --armor "$@"; }
sign --detach-sign --output "$release/SHA256SUMS.asc" "$release/SHA256SUMS"
for suite in "$release"/dists/*/; do
  [[ -f $suite/Release ]] || continue
  sign --clearsign --output "$suite/InRelease" "$suite/Release"
  sign --detach-sign --output "$suite/Release.gpg" "$suite/Release"
done
gpg --batch --armor --export-options export-minimal --export "$fingerprint" >"$release/signing-key.asc"
echo "$fingerprint"
