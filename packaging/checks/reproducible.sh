#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Two clones of the last commit, at paths of different lengths, each made
# into a release of the x86-64, Windows and WASI targets under another umask,
# time zone and clock, and signed with one throwaway key, must give the
# same bytes and modes: the source, the tar.gz, the Debian package, the
# zip, the SPDX document, BUILDINFO and SHA256SUMS alike, all but the
# signature, whose time is the clock's. The suites, which these releases would run, are the
# ones running this, and the sources are Debian's own files, fetched from a
# mirror. faketime moves the clock only: by default it would move the
# times that files report too. The targets are this build's own and every
# other shipped one that names no Debian architecture of its own: those
# that run at full speed here. Last, the source archive of one of them,
# unpacked outside git, builds and passes its own suite: the release's
# own archive, not one made again for the check.
# Usage: bash packaging/checks/reproducible.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
from_git
presets=("$(basename "$build")")
for preset in $(shipped_presets); do
  [[ $preset == "${presets[0]}" || -n $(preset_value "$preset" TEMPERATURA_DEBIAN_ARCH) ]] ||
    presets+=("$preset")
done
for copy in a bb; do
  git clone -q "$source" "$work/$copy"
done
export GNUPGHOME=$work/gnupg
mkdir -m 0700 "$GNUPGHOME"
trap 'gpgconf --kill all 2>/dev/null || true; rm -rf "$work"' EXIT
key=check@temperatura.invalid
gpg --batch --quiet --passphrase '' --quick-gen-key "temperatura check <$key>" ed25519 sign never 2>/dev/null
(umask 022 && TZ=UTC0 bash "$work/a/packaging/release.sh" --no-tests --no-sources --sign "$key" \
  "$work/a/dist" "${presets[@]}") >/dev/null
(umask 077 && TZ=XYZ-14 NO_FAKE_STAT=1 faketime -f +400d bash "$work/bb/packaging/release.sh" \
  --no-tests --no-sources --sign "$key" "$work/bb/dist" "${presets[@]}") >/dev/null
# The same files, with the same modes: 0755 a folder, 0644 a file.
listing() { (cd "$1" && find . -printf '%m %y %p\n' | LC_ALL=C sort -k3); }
[[ $(listing "$work/a/dist") == "$(listing "$work/bb/dist")" ]] ||
  fail "the releases hold other files or modes: $(diff <(listing "$work/a/dist") <(listing "$work/bb/dist"))"
odd=$(listing "$work/bb/dist" | grep -Ev '^(755 d|644 f) ' || true)
[[ -z $odd ]] || fail "made under umask 077, the release has modes of its own: $odd"
# Each target gives a package or two, and the release four files of its own.
files=$(cd "$work/a/dist" && find . -type f | LC_ALL=C sort)
(($(wc -l <<<"$files") >= ${#presets[@]} + 4)) || fail "the release holds only: $files"
[[ -s $work/a/dist/SHA256SUMS.asc && -s $work/bb/dist/SHA256SUMS.asc ]] || fail "the releases are not signed"
for name in $files; do
  [[ $name != ./SHA256SUMS.asc ]] || continue
  cmp "$work/a/dist/$name" "$work/bb/dist/$name" || fail "$name differs between the two releases"
  echo "${name#./}: the same bytes from both releases"
done
# The SPDX document describes every file, with the checksum it has, and
# SHA256SUMS lists every file of the top folder but itself, its signature
# and the key, the SPDX document among them.
debian_python "$source/packaging/checks/spdx.py" "$work/a/dist"
listed=$(cut -d' ' -f3- "$work/a/dist/SHA256SUMS")
present=$(cd "$work/a/dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS ! -name SHA256SUMS.asc \
  ! -name signing-key.asc -printf '%P\n' | LC_ALL=C sort)
[[ $listed == "$present" ]] || fail "SHA256SUMS lists $listed where the release holds $present"
# The source archive stands on its own: outside git, it builds and passes
# its suite, where the checks of what a release makes from a commit skip.
version=$(project_version "$source")
tar -xzf "$work/a/dist/temperatura-$version.tar.gz" -C "$work"
cd "$work/temperatura-$version"
[[ ! -e .git ]] || fail "the source archive holds .git"
cmake_checked cmake --preset release
cmake_checked cmake --build --preset release
ctest --preset release -j "$(nproc)"
