#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Signs a release with the maintainer's OpenPGP key, with GnuPG: its
# SHA256SUMS (SHA256SUMS.asc, a detached signature), and, where it holds an
# apt repository (packaging/repository.sh), the repository's Release,
# written now by apt-ftparchive: dated now and valid for VALID_DAYS, signed
# inline (InRelease) and apart (Release.gpg). signing-key.asc is the public
# key, whose fingerprint the maintainers publish apart from the release,
# and which the README's apt source names. With --repository it signs the
# repository alone, again, and changes no other file of the release: so the
# maintainers keep it fresh (docs/release.md says how often); it signs only
# the lists that SHA256SUMS holds, signed by the same key. Every file it
# writes is readable by all. Prints the key's fingerprint.
# Usage: bash packaging/sign.sh [--repository] RELEASE_DIR KEY
#   KEY: a key ID, fingerprint or address gpg knows
set -euo pipefail
# apt refuses a Release after its Valid-Until: a mirror that stops
# following the releases is refused two weeks after the last signing, a
# week after the next weekly one was due.
VALID_DAYS=14
all=1
[[ ${1-} != --repository ]] || { all=; shift; }
(($# == 2)) || { echo "usage: bash packaging/sign.sh [--repository] RELEASE_DIR KEY" >&2; exit 2; }
release=$1 key=$2
fingerprint=$(gpg --batch --with-colons --fingerprint "$key" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
[[ -n $fingerprint ]] || { echo "gpg has no key $key" >&2; exit 1; }
sign() { gpg --batch --yes --local-user "$fingerprint" --armor "$@"; }
# Stops, naming the file, unless every list of the repository is one that
# SHA256SUMS holds, its checksum the same, and SHA256SUMS.asc a good
# signature of SHA256SUMS by this key.
lists_signed() {
  local list
  gpg --batch --status-fd 1 --verify "$release/SHA256SUMS.asc" "$release/SHA256SUMS" 2>/dev/null |
    awk -v fpr="$fingerprint" '$1 == "[GNUPG:]" && $2 == "VALIDSIG" && $12 == fpr { good = 1 } END { exit !good }' ||
    { echo "$release/SHA256SUMS.asc is no good signature of SHA256SUMS by $fingerprint" >&2; exit 1; }
  for list in "$suite"/main/binary-*/Packages*; do
    if [[ ! -f $list || -h $list ]] ||
      ! grep -qxF -- "$(cd "$release" && sha256sum -- "${list#"$release"/}")" "$release/SHA256SUMS"; then
      echo "$list is not the list SHA256SUMS holds" >&2
      exit 1
    fi
  done
}
if [[ -n $all ]]; then
  sign --detach-sign --output "$release/SHA256SUMS.asc" "$release/SHA256SUMS"
  gpg --batch --armor --export-options export-minimal --export "$fingerprint" >"$release/signing-key.asc"
  chmod 0644 "$release/SHA256SUMS.asc" "$release/signing-key.asc"
fi
suite=$release/dists/stable
if [[ -d $suite/main ]]; then
  [[ -n $all ]] || lists_signed
  archs=$(cd "$suite/main" && for list in binary-*/Packages; do list=${list%/Packages}; echo "${list#binary-}"; done |
    LC_ALL=C sort | paste -sd ' ')
  field() { printf -- '-o\nAPT::FTPArchive::Release::%s=%s\n' "$1" "$2"; }
  mapfile -t options < <(field Origin temperatura; field Label temperatura; field Suite stable
    field Codename stable; field Architectures "$archs"; field Components main
    field ValidTime $((VALID_DAYS * 24 * 60 * 60)))
  # Written beside the lists, not among them, where apt-ftparchive would list it.
  apt-ftparchive "${options[@]}" release "$suite" >"$release/dists/Release.new"
  mv "$release/dists/Release.new" "$suite/Release"
  sign --clearsign --output "$suite/InRelease" "$suite/Release"
  sign --detach-sign --output "$suite/Release.gpg" "$suite/Release"
  chmod 0644 "$suite/Release" "$suite/InRelease" "$suite/Release.gpg"
elif [[ -z $all ]]; then
  echo "$release has no apt repository ($suite/main)" >&2
  exit 1
fi
echo "$fingerprint"
