#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The release's apt repository of this build's package, signed with a
# throwaway key, served over HTTP on 127.0.0.1 and added by the README's
# lines, run as written as a user with sudo: they add nothing for a
# fingerprint a digit short; apt-get update warns of nothing; apt-get
# install installs the release's version, whose dialogue is right; with
# an older version installed (TEMPERATURA_OLDER_DEB, or this one at
# version ~older), apt-get upgrade brings this one; and the README's
# removal leaves nothing behind. apt refuses a newer version in
# the repository signed again by another key of the same user ID, and a
# .deb changed in it.
# It adds a repository to the system and installs into it, so it runs only
# on a system that is the tests' own, as tools/debian.sh makes them, fresh,
# of Debian 12 and 13 (/etc/temperatura-tests-own-system says so).
# Usage: [TEMPERATURA_OLDER_DEB=OLD.deb] bash packaging/checks/apt.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
own=/etc/temperatura-tests-own-system
[[ -e $own ]] || { echo "this system is not the tests' own ($own): tools/debian.sh makes one"; exit 77; }
sudo -n true 2>/dev/null || { echo "sudo asks for a password"; exit 77; }

deb=$(artifact deb)
version=$(dpkg-deb --field "$deb" Version)
sources=/etc/apt/sources.list.d/temperatura.sources keyring=/etc/apt/keyrings/temperatura.asc
repo=$work/repo download=$work/download
mkdir "$repo" "$download"
mkdir -m 0700 "$work/maintainer" "$work/forger"
server=
# Whatever ends the check, the system is left without the repository or
# the package, and no agent or server outlives it.
finish() {
  [[ -z $server ]] || kill "$server" 2>/dev/null || true
  sudo rm -f "$sources" "$keyring"
  sudo DEBIAN_FRONTEND=noninteractive apt-get remove -y -q temperatura >/dev/null 2>&1 || true
  local home
  for home in "$work/maintainer" "$work/forger"; do
    GNUPGHOME=$home gpgconf --kill all 2>/dev/null || true
  done
  rm -rf "$work"
}
trap finish EXIT

# The package at another version, its files the same.
repack() {
  rm -rf "$work/tree"
  dpkg-deb --raw-extract "$deb" "$work/tree"
  sed -i "s/^Version: .*/Version: $1/" "$work/tree/DEBIAN/control"
  dpkg-deb --root-owner-group --build "$work/tree" "$2" >/dev/null
}
# The repository of the packages given, signed by the key in GNUPGHOME.
publish() {
  rm -rf "${repo:?}"/*
  cp "$@" "$repo/"
  : >"$repo/SHA256SUMS"
  bash "$source/packaging/repository.sh" "$repo" >/dev/null
  bash "$source/packaging/sign.sh" "$repo" check@temperatura.invalid
}
name='temperatura check <check@temperatura.invalid>'
for home in "$work/maintainer" "$work/forger"; do
  GNUPGHOME=$home gpg --batch --quiet --passphrase '' --quick-gen-key "$name" ed25519 sign 1d 2>/dev/null
done
published=$(GNUPGHOME=$work/maintainer publish "$deb")
cp "$repo/signing-key.asc" "$download/"

# Python's own server, on a port the system picks, which its first line names.
debian_python -u -m http.server --bind 127.0.0.1 --directory "$repo" 0 >"$work/served" 2>&1 &
server=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\) .*/\1/p' "$work/served")
  [[ -z $port ]] || break
  sleep 0.1
done
[[ -n $port ]] || fail "the repository's server did not start: $(cat "$work/served")"
address=http://127.0.0.1:$port/

# apt-get as root, its output in $work/apt, shown only when it fails.
apt_get() {
  # shellcheck disable=SC2024 # the output is the user's, in the check's folder
  sudo DEBIAN_FRONTEND=noninteractive apt-get -q "$@" </dev/null >"$work/apt" 2>&1 || {
    local status=$?
    cat "$work/apt"
    return $status
  }
}
installed() { dpkg-query -W -f '${Status} ${Version}' temperatura 2>/dev/null || true; }
# The README's lines, each block as one script, in the folder of the
# downloads, answering yes where apt asks, with the fingerprint given (the
# published one by default); what they said is in $work/said.
block() {
  local block
  block=$(debian_python "$source/tools/markdown.py" code-block "$source/README.md" "## Debian" "$1")
  # yes ends by SIGPIPE, which pipefail would take for the block's failure.
  (cd "$download" && { yes || true; } | release=$address fingerprint=${2-$published} bash -c "$block" \
    >"$work/said" 2>&1)
}
readme() { block "$1" || fail "the README's block $1 failed: $(cat "$work/said")"; }

# A fingerprint a digit short stops the lines before they add anything.
block 1 "${published:1}" && fail "the README's lines took a fingerprint a digit short"
[[ ! -e $sources && ! -e $keyring ]] || fail "the README's lines added the source or the key for a bad fingerprint"
echo "a fingerprint a digit short: the README's lines stop, adding nothing"

readme 1
! grep -E '^(W|E|Err):' "$work/said" || fail "apt-get update warned of the repository"
[[ $(installed) == "install ok installed $version" ]] || fail "apt-get install gave $(installed)"
bash "$dialogue/dialogue.sh" "$dialogue/dialogue.tsv" all lf /usr/bin/temperatura
echo "added by the README's lines, with no warning: temperatura $version installed, its dialogue right"

# An older version: by default this package at version ~older, the same
# files; TEMPERATURA_OLDER_DEB names an older release's own .deb instead.
if [[ -n ${TEMPERATURA_OLDER_DEB:-} ]]; then
  cp "$TEMPERATURA_OLDER_DEB" "$work/older.deb"
else
  repack "$version~older" "$work/older.deb"
fi
older=$(dpkg-deb --field "$work/older.deb" Version)
apt_get install -y --allow-downgrades "$work/older.deb"
[[ $(installed) == "install ok installed $older" ]] || fail "the older version did not install: $(installed)"
# What apt-get upgrade would do, then that alone: the system's other
# packages stay as they are.
apt_get --simulate upgrade
grep -qF "Inst temperatura [$older] ($version " "$work/apt" ||
  fail "apt-get upgrade would not bring $version: $(cat "$work/apt")"
apt_get install -y --only-upgrade temperatura
[[ $(installed) == "install ok installed $version" ]] || fail "the upgrade from $older gave $(installed)"
echo "apt-get upgrade: $older to $version"

# A newer version, signed by another key of the same user ID, whose public
# key has joined the installed key file: the source's fingerprint turns it away.
repack "$version+forged" "$work/forged.deb"
GNUPGHOME=$work/forger publish "$work/forged.deb" >/dev/null
GNUPGHOME=$work/forger gpg --batch --quiet --import "$download/signing-key.asc"
GNUPGHOME=$work/forger gpg --batch --armor --export >"$work/both.asc"
sudo install -m 0644 "$work/both.asc" "$keyring"
apt_get update >/dev/null || true
refusal=$(grep -E "^(W|E): .*127\.0\.0\.1:$port" "$work/apt" | head -1) ||
  fail "apt-get update took the repository signed by another key: $(cat "$work/apt")"
apt_get install -y --only-upgrade temperatura >/dev/null || true
[[ $(installed) == "install ok installed $version" ]] || fail "the forged version was installed: $(installed)"
echo "a newer version signed by another key of the same user ID: refused ($refusal)"

# The genuine repository, its package served with one byte changed, its
# size the same: the install is refused, and nothing is installed.
GNUPGHOME=$work/maintainer publish "$deb" >/dev/null
apt_get update
apt_get remove -y temperatura
apt_get clean
printf X | dd of="$repo/$(basename "$deb")" bs=1 seek=$(($(stat -c %s "$deb") - 1)) conv=notrunc status=none
apt_get install -y temperatura >/dev/null && fail "a changed .deb installed: $(cat "$work/apt")"
refusal=$(grep -iE 'hash sum mismatch|unexpected size' "$work/apt" | head -1) ||
  fail "apt-get install did not say the .deb changed: $(cat "$work/apt")"
[[ $(installed) != *" installed "* ]] || fail "a changed .deb installed: $(installed)"
echo "a .deb changed in the repository: refused ($refusal)"

cp "$deb" "$repo/"
apt_get install -y temperatura
readme 2
[[ -z $(installed) || $(installed) == "deinstall ok config-files"* ]] || fail "the package stayed: $(installed)"
[[ ! -e /usr/bin/temperatura && ! -e $sources && ! -e $keyring ]] ||
  fail "the README's removal left the program, the source or the key"
! grep -q "$address" "$work/said" || fail "apt-get update still reads the repository: $(cat "$work/said")"
echo "the README's removal: the package, the source and the key gone"
