#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# A release's own apt repository, made by packaging/release.py of this
# commit and signed with a throwaway key, and then repositories of this
# build's package, written and signed by the release's own commands
# (packaging/repository.sh, sign.sh), each served over HTTP on 127.0.0.1
# and added by the README's lines, run as written, as a user with sudo and
# as root with no sudo:
# they add nothing, and say why, for a fingerprint a digit short, on two
# lines, or with a line break after it; apt-get update warns of nothing;
# apt-get install installs the release's version, whose dialogue is right;
# with an older version installed (TEMPERATURA_OLDER_DEB, or this one at
# version ~older), apt-get upgrade brings this one; and the README's
# removal leaves nothing behind. apt refuses a newer version in the
# repository signed again by another key of the same user ID, a .deb
# changed in it, the repository signed with a Valid-Until past, and one
# signed 20 days ago with none; takes no bash from it, though it lists a
# newer one and its Release says it is Debian's; and no temperatura that
# depends on a package only it lists.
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
preferences=/etc/apt/preferences.d/temperatura
added=("$sources" "$keyring" "$preferences")
repo=$work/repo
mkdir "$repo"
mkdir -m 0700 "$work/maintainer" "$work/forger"
server=
# Whatever ends the check, the system is left without the repository or
# the package, and no agent or server outlives it.
finish() {
  [[ -z $server ]] || kill "$server" 2>/dev/null || true
  sudo rm -f "${added[@]}"
  sudo DEBIAN_FRONTEND=noninteractive apt-get remove -y -q temperatura >/dev/null 2>&1 || true
  local home
  for home in "$work/maintainer" "$work/forger"; do
    GNUPGHOME=$home gpgconf --kill all 2>/dev/null || true
  done
  rm -rf "$work"
}
trap finish EXIT

# A package of another name or version, its files those of this one,
# depending on the package given too.
repack() {
  rm -rf "$work/tree"
  dpkg-deb --raw-extract "$deb" "$work/tree"
  sed -i "s/^Version: .*/Version: $1/; s/^Package: .*/Package: ${3:-temperatura}/" "$work/tree/DEBIAN/control"
  [[ -z ${4-} ]] || sed -i "s/^Depends: .*/&, $4/" "$work/tree/DEBIAN/control"
  dpkg-deb --root-owner-group --build "$work/tree" "$2" >/dev/null
}
# The repository of the packages given, signed by the key in GNUPGHOME, as
# a release makes it.
publish() {
  rm -rf "${repo:?}"/*
  cp "$@" "$repo/"
  bash "$source/packaging/repository.sh" "$repo" >/dev/null
  (cd "$repo" && find dists -type f -exec sha256sum {} + >SHA256SUMS)
  bash "$source/packaging/sign.sh" "$repo" check@temperatura.invalid
}
# The repository's Release written again by apt-ftparchive, with no
# Valid-Until and the Origin and Label given, and signed by the key in GNUPGHOME, as
# the key's holder could, at the time given (faketime's offset) or now.
forge() {
  local suite=$repo/dists/stable arch at=()
  [[ -z ${2-} ]] || at=(faketime -f "$2")
  arch=$(dpkg-deb --field "$deb" Architecture)
  "${at[@]}" apt-ftparchive -o "APT::FTPArchive::Release::Origin=$1" -o "APT::FTPArchive::Release::Label=$1" -o APT::FTPArchive::Release::Suite=stable \
    -o APT::FTPArchive::Release::Codename=stable -o APT::FTPArchive::Release::Components=main \
    -o "APT::FTPArchive::Release::Architectures=$arch" release "$suite" >"$work/Release"
  mv "$work/Release" "$suite/Release"
  "${at[@]}" gpg --batch --yes --armor --clearsign --output "$suite/InRelease" "$suite/Release"
  "${at[@]}" gpg --batch --yes --armor --detach-sign --output "$suite/Release.gpg" "$suite/Release"
}
# The maintainer's key is made 30 days ago, valid for 60, so that it can
# sign a repository 20 days ago, whose Valid-Until has passed.
name='temperatura check <check@temperatura.invalid>'
GNUPGHOME=$work/maintainer faketime -f -30d gpg --batch --quiet --passphrase '' --quick-gen-key "$name" \
  ed25519 sign 60d 2>/dev/null
GNUPGHOME=$work/forger gpg --batch --quiet --passphrase '' --quick-gen-key "$name" ed25519 sign 1d 2>/dev/null
published=$(GNUPGHOME=$work/maintainer gpg --batch --with-colons --fingerprint check@temperatura.invalid |
  awk -F: '$1 == "fpr" { print $10; exit }')
# The repository first installed from is a release's own: this commit's,
# made and signed by packaging/release.py with that key (no suites, no
# sources), its folder served whole. Outside git, as in the source
# archive's own suite, there is no commit to make it of, and the build's
# package is published by the release's own commands instead.
if [[ $(git -C "$source" rev-parse --show-toplevel 2>/dev/null) == "$source" ]]; then
  GNUPGHOME=$work/maintainer debian_python "$source/packaging/release.py" --no-tests --no-sources \
    --sign check@temperatura.invalid "$work/release" release >"$work/made" 2>&1 ||
    fail "the release was not made: $(cat "$work/made")"
  cp -a "$work/release/." "$repo/"
  first="the release's own folder, made by packaging/release.py"
else
  GNUPGHOME=$work/maintainer publish "$deb" >/dev/null
  first="not a git checkout: the build's package, published by the release's own commands"
fi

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
address=http://127.0.0.1:$port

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
none_added() {
  local file
  for file in "${added[@]}"; do [[ ! -e $file ]] || fail "$file is there: $1"; done
}
# Root's PATH with no sudo on it: every other program of /usr/bin, and
# /usr/sbin. apt runs gpgv from it as its own user, _apt, who may so pass
# through the check's folder, though not list it.
chmod 0711 "$work"
mkdir -m 0755 "$work/bin"
for program in /usr/bin/*; do [[ $program == /usr/bin/sudo ]] || ln -s "$program" "$work/bin/"; done
[[ -z $(PATH=$work/bin:/usr/sbin command -v sudo) ]] || fail "sudo is still on the PATH made without it"
# The README's block given, as one script, run by this check's user, who
# has sudo, or by root with no sudo on its PATH, with release= the
# repository's address and the fingerprint given (the published one by
# default), answering yes where apt asks; what it said is in $work/said.
block() {
  local block run=()
  block=$(debian_python "$source/tools/markdown.py" code-block "$source/README.md" "## Debian" "$2")
  [[ $1 != root ]] || run=(sudo env "PATH=$work/bin:/usr/sbin")
  # yes ends by SIGPIPE, which pipefail would take for the block's failure.
  (cd "$work" && { yes || true; } |
    "${run[@]}" env "release=$address" "fingerprint=${3-$published}" bash -c "$block" >"$work/said" 2>&1)
}
readme() { block "$@" || fail "the README's block $2 failed as $1: $(cat "$work/said")"; }
# apt-get update warned of nothing.
quiet() { ! grep -E '^(W|E|Err):' "$work/said" || fail "apt-get update warned of the repository, as $1"; }
# The README's removal, by the user given, leaves nothing behind.
removed() {
  readme "$1" 2
  [[ -z $(installed) || $(installed) == "deinstall ok config-files"* ]] || fail "the package stayed: $(installed)"
  [[ ! -e /usr/bin/temperatura ]] || fail "the README's removal, as $1, left the program"
  none_added "the README's removal, as $1, left it"
  ! grep -q "$address" "$work/said" || fail "apt-get update still reads the repository: $(cat "$work/said")"
}

# A fingerprint that is not one line of 40 digits stops the lines, with
# their message, before they add anything.
refused="temperatura's apt source: fingerprint is not one line of 40 hexadecimal digits (spaces aside); nothing added"
for who in user root; do
  for bad in "${published:1}" "$published"$'\n'"$published" "$published"$'\n'; do
    ! block "$who" 1 "$bad" || fail "the README's lines took the fingerprint \"$bad\" as $who"
    grep -qxF "$refused" "$work/said" || fail "the README's lines did not say why they stopped: $(cat "$work/said")"
    none_added "added by the README's lines for the fingerprint \"$bad\" as $who"
  done
done
echo "a fingerprint a digit short, on two lines, or with a line break after it: the README's lines stop as the user and as root, adding nothing"

readme user 1
quiet "a user with sudo"
[[ $(installed) == "install ok installed $version" ]] || fail "apt-get install gave $(installed)"
bash "$dialogue/dialogue.sh" "$dialogue/dialogue.tsv" all lf /usr/bin/temperatura
echo "added by the README's lines as a user with sudo, from $first, with no warning: temperatura $version installed, its dialogue right"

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

# A bash of a far higher version, in the signed repository beside
# temperatura, is never installed from it, nor when its Release says it
# is Debian's: the preferences file gives the repository's host's other
# packages priority -1. Without that file apt would take it, which shows
# the fixture holds the fault. apt-get update is allowed the change of
# Origin, as a new user's first one would take it.
repack 99.0 "$work/bash.deb" bash
for origin in temperatura Debian; do
  GNUPGHOME=$work/maintainer publish "$deb" "$work/bash.deb" >/dev/null
  [[ $origin == temperatura ]] || GNUPGHOME=$work/maintainer forge "$origin"
  apt_get update --allow-releaseinfo-change
  apt_get --simulate upgrade
  ! grep -E '^Inst ' "$work/apt" || fail "apt-get upgrade would take a package from the repository of Origin $origin"
  apt_get --simulate install bash
  grep -qE '^bash is already the newest version' "$work/apt" ||
    fail "apt-get install bash would take the repository's, of Origin $origin"
done
sudo mv "$preferences" "$work/preferences"
apt_get --simulate upgrade
sudo mv "$work/preferences" "$preferences"
grep -qF "Inst bash [" "$work/apt" || fail "without the preferences file, the repository's bash 99.0 is not taken, so its test shows nothing"
echo "a bash 99.0 in the repository, its Origin temperatura or Debian: apt-get upgrade and install bash take none of it (without the preferences file, upgrade would)"

# A newer temperatura that depends on a package the repository alone
# lists: apt installs neither, since that package may not come from it.
repack 1.0 "$work/other.deb" temperatura-other
repack "$version+other" "$work/depends.deb" temperatura temperatura-other
GNUPGHOME=$work/maintainer publish "$work/depends.deb" "$work/other.deb" >/dev/null
apt_get update --allow-releaseinfo-change
apt_get --simulate install temperatura >/dev/null && fail "apt-get install takes temperatura-other from the repository"
grep -qF "Depends: temperatura-other" "$work/apt" || fail "apt-get did not name the dependency: $(cat "$work/apt")"
apt_get install -y temperatura >/dev/null || true
[[ $(installed) == "install ok installed $version" ]] || fail "the version that depends on temperatura-other was installed: $(installed)"
echo "a temperatura that depends on a package the repository alone lists: refused"

# A newer version, signed by another key of the same user ID, whose public
# key has joined the installed key file: the source's fingerprint turns it away.
repack "$version+forged" "$work/forged.deb"
GNUPGHOME=$work/forger publish "$work/forged.deb" >/dev/null
GNUPGHOME=$work/maintainer gpg --batch --armor --export | GNUPGHOME=$work/forger gpg --batch --quiet --import
GNUPGHOME=$work/forger gpg --batch --armor --export >"$work/both.asc"
sudo install -m 0644 "$work/both.asc" "$keyring"
apt_get update >/dev/null || true
refusal=$(grep -E "^(W|E): .*127\.0\.0\.1:$port" "$work/apt" | head -1) ||
  fail "apt-get update took the repository signed by another key: $(cat "$work/apt")"
apt_get install -y --only-upgrade temperatura >/dev/null || true
[[ $(installed) == "install ok installed $version" ]] || fail "the forged version was installed: $(installed)"
echo "a newer version signed by another key of the same user ID: refused ($refusal)"

# expired REPOSITORY: apt-get update refuses the repository, as it is
# said, as expired, and the upgrade installs nothing.
expired() {
  apt_get update >/dev/null && fail "apt-get update took $1"
  refusal=$(grep -E "^E: .*127\.0\.0\.1:$port.* is expired" "$work/apt" | head -1) ||
    fail "apt-get update did not say the repository expired: $(cat "$work/apt")"
  apt_get install -y --only-upgrade temperatura >/dev/null || true
  [[ $(installed) == "install ok installed $version" ]] || fail "the version in $1 was installed: $(installed)"
  echo "a newer version in $1: refused ($refusal)"
}

# A newer version in the genuine repository, whose Release was signed 20
# days ago, valid for 14: apt refuses it as expired, and installs nothing.
repack "$version+stale" "$work/stale.deb"
GNUPGHOME=$work/maintainer publish "$work/stale.deb" >/dev/null
GNUPGHOME=$work/maintainer faketime -f -20d bash "$source/packaging/sign.sh" --repository "$repo" \
  check@temperatura.invalid >/dev/null
expired "a repository signed with a Valid-Until past"

# The same, its Release signed by the key with no Valid-Until, 20 days
# ago: the source's Valid-Until-Max, 15 days, refuses it.
GNUPGHOME=$work/maintainer publish "$work/stale.deb" >/dev/null
GNUPGHOME=$work/maintainer forge temperatura -20d
! grep -q '^Valid-Until' "$repo/dists/stable/Release" || fail "the forged Release has a Valid-Until"
expired "a repository signed 20 days ago with no Valid-Until"

# The genuine repository, its package served with one byte changed, its
# size the same: the install is refused, and nothing is installed.
GNUPGHOME=$work/maintainer publish "$deb" >/dev/null
sudo install -m 0644 "$repo/signing-key.asc" "$keyring"
apt_get update
apt_get remove -y temperatura
apt_get clean
printf X | dd of="$repo/$(basename "$deb")" bs=1 seek=$(($(stat -c %s "$deb") - 1)) conv=notrunc status=none
apt_get install -y temperatura >/dev/null && fail "a changed .deb installed: $(cat "$work/apt")"
refusal=$(grep -iE 'hash sum mismatch|unexpected size' "$work/apt" | head -1) ||
  fail "apt-get install did not say the .deb changed: $(cat "$work/apt")"
[[ $(installed) != *" installed "* ]] || fail "a changed .deb installed: $(installed)"
echo "a .deb changed in the repository: refused ($refusal)"

# The README's removal as root; its lines again as root, then the removal
# as the user with sudo.
cp "$deb" "$repo/"
removed root
readme root 1
quiet root
[[ $(installed) == "install ok installed $version" ]] || fail "apt-get install as root gave $(installed)"
removed user
echo "the README's lines as root with no sudo installed $version; its removal as root and as a user with sudo: the package, the source, the key and the preferences gone"
