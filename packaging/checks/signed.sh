#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# A release signed with a throwaway key is checked as its INDEX.md tells a
# user to: its block of commands, the same text as docs/release.md
# publishes, run as written with the fingerprint and version the
# maintainers publish, passes and names the release's version and commit.
# It fails, saying why in one line, on each forgery: a fingerprint that is
# not 40 hexadecimal digits; a version not given, or not the release's;
# BUILDINFO without one Version line; an entry SHA256SUMS does not list, of
# any kind or name; a listed file missing, changed, a link or a pipe; the
# check's own files as a pipe or a link; a changed SHA256SUMS; SHA256SUMS signed
# again by another key of the same name, put in the release as its key,
# over a forged .deb; the key revoked; a signature by a key expired since.
# No run leaves its keyring folder.
# Usage: bash packaging/checks/signed.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
maintainer=$work/maintainer user=$work/user release=$work/release
mkdir -m 0700 "$maintainer" "$user" "$work/forger" "$work/expired"
# gpg starts an agent for each home; none outlives the check.
stop_agents() {
  local home
  for home in "$maintainer" "$user" "$work/forger" "$work/expired"; do
    GNUPGHOME=$home gpgconf --kill all 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_agents EXIT
# shellcheck disable=SC2154 # the record common.sh sources
version=$build_version
commit=0123456789abcdef0123456789abcdef01234567
mkdir -p "$release/sources"
# Downloads of no kind that the index describes, so that it has no program to read.
deb=temperatura_${version}_amd64.deb
echo "a download" >"$release/temperatura-$version.tar.gz"
echo "a source" >"$release/sources/glibc.dsc"
printf 'Format: 1.0\nSource: temperatura\nVersion: %s\nCommit: %s\n' "$version" "$commit" >"$release/BUILDINFO"
debian_python "$source/packaging/documents.py" index "$release" "$version" "$source/CHANGELOG.md" --signed
# Added once the index is written, which would read a real package; the
# list of an apt repository, whose Release the signing writes, outside
# SHA256SUMS.
echo "a package" >"$release/$deb"
mkdir -p "$release/dists/stable/main/binary-amd64"
echo "a list" >"$release/dists/stable/main/binary-amd64/Packages"
sums() {
  (cd "$release" && find . -type f ! -name 'SHA256SUMS*' ! -name signing-key.asc ! -path './dists/stable/Release' \
    ! -path './dists/stable/InRelease' ! -path './dists/stable/Release.gpg' -printf '%P\n' |
    LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)
}
sums
name='temperatura check <check@temperatura.invalid>'
GNUPGHOME=$maintainer gpg --batch --quiet --passphrase '' --quick-gen-key "$name" ed25519 sign 1d 2>/dev/null
published=$(GNUPGHOME=$maintainer bash "$source/packaging/sign.sh" "$release" check@temperatura.invalid)
block=$(debian_python "$source/tools/markdown.py" code-block "$release/INDEX.md" "## Checking a download" 1)
[[ $block == "$(debian_python "$source/tools/markdown.py" code-block "$source/docs/release.md" \
  "### The check of a download" 1)" ]] || fail "INDEX.md's check is not the one docs/release.md publishes"

# The user's block, in dash, in the release's folder, with the fingerprint
# and version given (the published ones by default); what it said is in
# $work/said. No run leaves a folder in its TMPDIR. One that hangs, on a
# pipe or an endless file, is stopped after a minute and so fails.
mkdir "$work/tmp"
check() {
  (cd "$release" && GNUPGHOME=$user TMPDIR=$work/tmp fingerprint=${1-$published} version=${2-$version} \
    timeout 60 dash -c "$block" >"$work/said" 2>&1)
  local status=$?
  [[ -z $(ls -A "$work/tmp") ]] || fail "the check left $(ls -A "$work/tmp") in its TMPDIR"
  return $status
}
# Fails unless the check fails with the line given.
refused() {
  ! check "${@:2}" || fail "the check passes $1"
  grep -qxF "check: FAILED: $1" "$work/said" || fail "the check did not say \"$1\": $(cat "$work/said")"
}
check || fail "a signed release does not pass INDEX.md's check: $(cat "$work/said")"
grep -qxF "check: good: temperatura $version, commit $commit, signed on $(date -u +%F) by $published" \
  "$work/said" || fail "the check did not name the release: $(cat "$work/said")"
echo "signed with $published; INDEX.md's check passes and names the release"

# The repository signed again half a day later, as the maintainers do each
# week: Release has the later Date, and Valid-Until 14 days after it, as
# docs/release.md says, and readable by all though signed under umask 077;
# every other file of the release, SHA256SUMS and its signature too, stays
# as it was, and the check still passes. A list that is not the one
# SHA256SUMS holds, changed or added, is not signed, and named.
others() { (cd "$release" && find . -type f ! -path './dists/stable/*Release*' -exec sha256sum {} + | LC_ALL=C sort); }
released() { date -d "$(sed -n "s/^$1: //p" "$release/dists/stable/Release")" +%s; }
before=$(others) first=$(released Date)
(umask 077 && GNUPGHOME=$maintainer faketime -f +12h bash "$source/packaging/sign.sh" --repository "$release" \
  check@temperatura.invalid >/dev/null)
[[ $(stat -c %a "$release/dists/stable/Release" "$release/dists/stable/InRelease") == $'644\n644' ]] ||
  fail "the repository signed under umask 077 is not readable by all"
[[ $(others) == "$before" ]] || fail "signing the repository again changed the release's other files"
(($(released Date) >= first + 12 * 60 * 60)) || fail "the repository signed again has its old Date"
(($(released Valid-Until) - $(released Date) == 14 * 24 * 60 * 60)) ||
  fail "Valid-Until is not 14 days after Date: $(cat "$release/dists/stable/Release")"
grep -qxF "$(grep "^Date: " "$release/dists/stable/Release")" "$release/dists/stable/InRelease" ||
  fail "InRelease is not of the new Release"
check || fail "the release, its repository signed again, fails the check: $(cat "$work/said")"
echo "the repository signed again, 12 hours later: its Date later, valid 14 days, the release's other files the same"
list=$release/dists/stable/main/binary-amd64/Packages
for changed in "$list" "$list.xz"; do
  cp -a "$release/dists/stable" "$work/suite"
  echo "a package more" >>"$changed"
  ! GNUPGHOME=$maintainer bash "$source/packaging/sign.sh" --repository "$release" check@temperatura.invalid \
    >/dev/null 2>"$work/said" || fail "the repository was signed again over $changed"
  grep -qxF "$changed is not the list SHA256SUMS holds" "$work/said" || fail "the signing did not name $changed: $(cat "$work/said")"
  rm -r "$release/dists/stable" && mv "$work/suite" "$release/dists/stable"
done
echo "a list changed or added: the repository is not signed again, the list named"

digits="fingerprint= is not 40 hexadecimal digits (spaces aside)"
refused "$digits" $'\n'"$published"
refused "$digits" "${published:0:20}"$'\n'"${published:20}"
refused "$digits" "${published:1}"
refused "$digits" "${published}0"
refused "$digits" "$published"$'\n'
refused "$digits" ""
echo "a line break before, in or after the fingerprint, a digit short or long, and none: each refused"

# A genuine release of another version than the one published, and none given.
refused "this is temperatura $version, not 1.4.0" "$published" 1.4.0
refused "version= is not a version, such as 1.5.0" "$published" ""
echo "another version expected, and none: each refused, the first naming the version found"

# BUILDINFO with two Version lines, or none, listed and signed.
cp "$release/BUILDINFO" "$work/buildinfo"
for versions in "Version: $version"$'\n'"Version: 1.4.0" ""; do
  { grep -v '^Version: ' "$work/buildinfo"; [[ -z $versions ]] || echo "$versions"; } >"$release/BUILDINFO"
  sums && GNUPGHOME=$maintainer bash "$source/packaging/sign.sh" "$release" check@temperatura.invalid >/dev/null
  refused "BUILDINFO has not one Version line"
done
cp "$work/buildinfo" "$release/BUILDINFO"
sums && GNUPGHOME=$maintainer bash "$source/packaging/sign.sh" "$release" check@temperatura.invalid >/dev/null
echo "BUILDINFO with two Version lines, and with none: each refused"

# The folder whole: each entry below, added, fails the check with its line.
# Columns: the kind made, its path, the kind the check names.
entries=(
  "folder temperatura-$version-extra folder"
  "link temperatura-$version-x86_64 link"
  "file install.sh file"
  "file .temperatura-hidden file"
  "file Temperatura_${version}_amd64.deb file"
  "file dists/stable/main/binary-amd64/Packages.xz file"
  "listed-link temperatura-$version.tar.gz link"
  "listed-fifo temperatura-$version.tar.gz entry"
  "listed-zero temperatura-$version.tar.gz link"
)
for row in "${entries[@]}"; do
  read -r made path named <<<"$row"
  case $made in
    folder) mkdir "$release/$path" && echo "echo run" >"$release/$path/run.sh" ;;
    link) ln -s /bin/sh "$release/$path" ;;
    file) echo "an extra" >"$release/$path" ;;
    # A listed file as a link to a copy of itself, its checksum the same.
    listed-link) mv "$release/$path" "$work/copy" && ln -s "$work/copy" "$release/$path" ;;
    # A listed file as a pipe, and as a link to an endless file, which
    # would hold up whatever reads them.
    listed-fifo) mv "$release/$path" "$work/copy" && mkfifo "$release/$path" ;;
    listed-zero) mv "$release/$path" "$work/copy" && ln -s /dev/zero "$release/$path" ;;
  esac
  refused "SHA256SUMS lists no $named $path"
  rm -r "${release:?}/$path"
  [[ $made != listed-* ]] || mv "$work/copy" "$release/$path"
done
# The check's own files, as a pipe and as a link to an endless file.
for row in "fifo SHA256SUMS.asc" "zero signing-key.asc" "zero SHA256SUMS"; do
  read -r made path <<<"$row"
  mv "$release/$path" "$work/copy"
  if [[ $made == fifo ]]; then mkfifo "$release/$path"; else ln -s /dev/zero "$release/$path"; fi
  refused "$path is missing, or not a regular file"
  rm "$release/$path" && mv "$work/copy" "$release/$path"
done
touch "$release/temperatura-$version.tar.gz"$'\n'"BUILDINFO"
refused "a name here holds a line break or another control character"
rm "$release/temperatura-$version.tar.gz"$'\n'"BUILDINFO"
check || fail "the release, its added entries gone, fails: $(cat "$work/said")"
echo "${#entries[@]} entries unlisted (a folder, links, files of any name, a listed file as a link or pipe), the check's own files as a pipe or link, and a name with a line break: each refused"

mv "$release/temperatura-$version.tar.gz" "$work/copy"
refused "a file is missing or not the one SHA256SUMS lists (named above)"
mv "$work/copy" "$release/temperatura-$version.tar.gz"
echo "changed" >>"$release/sources/glibc.dsc"
refused "a file is missing or not the one SHA256SUMS lists (named above)"
good_signature="SHA256SUMS.asc is no good signature of SHA256SUMS by the valid key"
# Fails unless the check fails on a bad signature with each of gpg's words given.
refused_by_gpg() {
  local said word
  ! check "$1" || fail "the check passes a signature by a key that gpg says is ${*:2}"
  said=$(cat "$work/said")
  [[ $said == "check: FAILED: $good_signature $1 (gpg: "* ]] || fail "the check did not refuse the key: $said"
  for word in "${@:2}"; do [[ " ${said%)} " == *" $word "* ]] || fail "the check did not say $word: $said"; done
}
sums
refused_by_gpg "$published" BADSIG
# Another key of the same name signs SHA256SUMS over a forged .deb, and
# its public key takes the release's key's place.
echo "a forged package" >"$release/$deb"
sums
GNUPGHOME=$work/forger gpg --batch --quiet --passphrase '' --quick-gen-key "$name" ed25519 sign 1d 2>/dev/null
forged=$(GNUPGHOME=$work/forger bash "$source/packaging/sign.sh" "$release" check@temperatura.invalid)
refused "$good_signature $published (gpg: no GOODSIG with a VALIDSIG of this key)"
check "$forged" || fail "the release signed by another key fails even with that key's fingerprint: $(cat "$work/said")"
echo "a missing file, a changed source, a changed SHA256SUMS and a forged .deb signed by another key each fail it"

# The key's verdict whole. A key that signed three days ago and expired two
# days ago (gpg run under faketime), then the release's key with its own
# revocation imported: gpg's VALIDSIG names the key in both, and the check
# refuses both. Expected: gpg's lines for a good signature by an expired
# key (EXPKEYSIG, KEYEXPIRED) and by a revoked one (REVKEYSIG, KEYREVOKED).
GNUPGHOME=$work/expired faketime -f -3d gpg --batch --quiet --passphrase '' --quick-gen-key "$name" ed25519 sign 1d \
  2>/dev/null
expired=$(GNUPGHOME=$work/expired faketime -f -3d bash "$source/packaging/sign.sh" "$release" check@temperatura.invalid)
refused_by_gpg "$expired" EXPKEYSIG KEYEXPIRED
GNUPGHOME=$maintainer bash "$source/packaging/sign.sh" "$release" check@temperatura.invalid >/dev/null
check || fail "the release signed again by its key fails: $(cat "$work/said")"
sed 's/^:-----/-----/' "$maintainer/openpgp-revocs.d/$published.rev" | GNUPGHOME=$maintainer gpg --batch --quiet --import
GNUPGHOME=$maintainer gpg --batch --armor --export "$published" >"$release/signing-key.asc"
refused_by_gpg "$published" REVKEYSIG KEYREVOKED
echo "a key expired since it signed, and the release's key revoked: each refused, with gpg's words"
