#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# A release signed with a throwaway key is checked as its INDEX.md tells a
# user to: its block of commands, the same text as docs/release.md
# publishes, run as written with the fingerprint the maintainers publish,
# passes and names the release's version and commit. It fails, saying why
# in one line, on each forgery: a fingerprint that is not 40 hexadecimal
# digits (a line break before or inside it, a digit short or long); a
# changed file, under sources/ too; a file of the release's names that
# SHA256SUMS does not list; a changed SHA256SUMS; SHA256SUMS signed again by
# another key of the same name, put in the release as its key, over a
# forged .deb. No run leaves its keyring folder.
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
version=$(project_version "$source")
commit=0123456789abcdef0123456789abcdef01234567
mkdir -p "$release/sources"
# Downloads of no kind that the index describes, so that it has no program to read.
deb=temperatura_${version}_amd64.deb
echo "a download" >"$release/temperatura-$version.tar.gz"
echo "a source" >"$release/sources/glibc.dsc"
printf 'Format: 1.0\nSource: temperatura\nVersion: %s\nCommit: %s\n' "$version" "$commit" >"$release/BUILDINFO"
debian_python "$source/packaging/documents.py" index "$release" "$version" "$source/CHANGELOG.md" --signed
# Added once the index is written, which would read a real package.
echo "a package" >"$release/$deb"
sums() { (cd "$release" && find . -type f ! -name 'SHA256SUMS*' ! -name signing-key.asc -printf '%P\n' |
  LC_ALL=C sort | xargs sha256sum >SHA256SUMS); }
sums
name='temperatura check <check@temperatura.invalid>'
GNUPGHOME=$maintainer gpg --batch --quiet --passphrase '' --quick-gen-key "$name" ed25519 sign 1d 2>/dev/null
published=$(GNUPGHOME=$maintainer bash "$source/packaging/sign.sh" "$release" check@temperatura.invalid)
block=$(debian_python "$source/tools/markdown.py" code-block "$release/INDEX.md" "## Checking a download" 1)
[[ $block == "$(debian_python "$source/tools/markdown.py" code-block "$source/docs/release.md" \
  "### The check of a download" 1)" ]] || fail "INDEX.md's check is not the one docs/release.md publishes"

# The user's block, in dash, in the release's folder, with the fingerprint
# given (the published one by default); what it said is in $work/said. No
# run leaves a folder in its TMPDIR.
mkdir "$work/tmp"
check() {
  (cd "$release" && GNUPGHOME=$user TMPDIR=$work/tmp fingerprint=${1-$published} dash -c "$block" \
    >"$work/said" 2>&1)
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

digits="fingerprint= is not 40 hexadecimal digits (spaces aside)"
refused "$digits" $'\n'"$published"
refused "$digits" "${published:0:20}"$'\n'"${published:20}"
refused "$digits" "${published:1}"
refused "$digits" "${published}0"
refused "$digits" ""
echo "a line break before or in the fingerprint, a digit short or long, and none: each refused"

mv "$release/temperatura-$version.tar.gz" "$release/temperatura-$version (1).tar.gz"
refused "SHA256SUMS does not list temperatura-$version (1).tar.gz"
mv "$release/temperatura-$version (1).tar.gz" "$release/temperatura-$version.tar.gz"
listed="a file is not the one SHA256SUMS lists (sha256sum names it above)"
echo "changed" >>"$release/sources/glibc.dsc"
refused "$listed"
sums
refused "SHA256SUMS.asc is no good signature of SHA256SUMS by the key $published"
# Another key of the same name signs SHA256SUMS over a forged .deb, and
# its public key takes the release's key's place.
echo "a forged package" >"$release/$deb"
sums
mkdir -m 0700 "$work/forger"
GNUPGHOME=$work/forger gpg --batch --quiet --passphrase '' --quick-gen-key "$name" ed25519 sign 1d 2>/dev/null
forged=$(GNUPGHOME=$work/forger bash "$source/packaging/sign.sh" "$release" check@temperatura.invalid)
refused "SHA256SUMS.asc is no good signature of SHA256SUMS by the key $published"
check "$forged" || fail "the release signed by another key fails even with that key's fingerprint: $(cat "$work/said")"
echo "an unlisted file, a changed source, a changed SHA256SUMS and a forged .deb signed by another key each fail it"
