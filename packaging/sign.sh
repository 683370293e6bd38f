#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Signs a release's SHA256SUMS with the maintainer's OpenPGP key, with GnuPG:
# SHA256SUMS.asc, a detached signature, and signing-key.asc, the public key,
# whose fingerprint the maintainers publish apart from the release. Prints
# the key's fingerprint.
# Usage: bash packaging/sign.sh RELEASE_DIR KEY    (KEY: a key ID, fingerprint or address gpg knows)
set -euo pipefail
(($# == 2)) || { echo "usage: bash packaging/sign.sh RELEASE_DIR KEY" >&2; exit 2; }
release=$1 key=$2
gpg --batch --yes --local-user "$key" --armor --detach-sign --output "$release/SHA256SUMS.asc" \
  "$release/SHA256SUMS"
gpg --batch --armor --export-options export-minimal --export "$key" >"$release/signing-key.asc"
gpg --batch --with-colons --fingerprint "$key" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'
