#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The release of the last commit, made from a clone at a path of another
# length, with its sysroot at another path, under another umask, time zone
# and clock, and signed with a throwaway key, must give the same bytes and
# modes as another: in a release, as that release's own artifacts
# (TEMPERATURA_MANIFEST lists them), the source archive, tar.gz, Debian package and
# zips; in the suite, as a second release made under the first settings,
# every file but the signatures, whose time is the clock's. faketime moves the clock only: by
# default it would move the times that files report too. The suites,
# which these releases would run, are the ones running this, and the
# sources are Debian's own files, fetched from a mirror. The targets are
# this build's own and every other shipped one that names no Debian
# architecture of its own: those that run at full speed here. Last, in the
# suite, the source archive, unpacked outside git, builds the same
# programs and passes its own suite: the release's own archive, not one
# made again for the check; a release has run that suite itself.
# Usage: bash packaging/checks/reproducible.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
from_git
presets=("$(basename "$build")")
for preset in $(shipped_presets); do
  [[ $preset == "${presets[0]}" || -n $(preset_value "$preset" TEMPERATURA_DEBIAN_ARCH) ]] ||
    presets+=("$preset")
done
export GNUPGHOME=$work/gnupg
mkdir -m 0700 "$GNUPGHOME"
trap 'gpgconf --kill all 2>/dev/null || true; rm -rf "$work"' EXIT
key=check@temperatura.invalid
gpg --batch --quiet --passphrase '' --quick-gen-key "temperatura check <$key>" ed25519 sign never 2>/dev/null
# The release whose files this one is held to: the release being made (its
# folder, then the artifacts its manifest lists), or one made here.
# shellcheck disable=SC2154 # the record common.sh sources
source_archive=temperatura-$build_version.tar.gz reference='' made=''
if [[ -n ${TEMPERATURA_MANIFEST:-} ]]; then
  declare -A artifacts=()
  # shellcheck disable=SC1090 # the manifest's shell form (packaging/manifest.py)
  source "${TEMPERATURA_MANIFEST%.json}.sh"
  reference=$artifacts_folder
  made=$(printf '%s\n' "${artifacts[@]##*/}")
else
  git clone -q "$source" "$work/a"
  (umask 022 && TZ=UTC0 debian_python "$work/a/packaging/release.py" --no-tests --no-sources --sign "$key" \
    "$work/a/dist" "${presets[@]}") >/dev/null
  reference=$work/a/dist
fi
git clone -q "$source" "$work/bb"
# Its sysroot is at another path, as another machine's cache would be: a
# copy of this build's.
# shellcheck disable=SC2154 # the record common.sh sources
sysroot=$build_sysroot
mkdir -p "$work/cache/temperatura/sysroot"
[[ -z $sysroot ]] || cp -a "$sysroot" "$work/cache/temperatura/sysroot/"
(umask 077 && TZ=XYZ-14 NO_FAKE_STAT=1 XDG_CACHE_HOME=$work/cache faketime -f +400d env -u TEMPERATURA_MANIFEST \
  /usr/bin/python3 "$work/bb/packaging/release.py" --no-tests --no-sources --sign "$key" "$work/bb/dist" \
  "${presets[@]}") >/dev/null
# The same files, with the same modes: 0755 a folder, 0644 a file.
listing() { (cd "$1" && find . -printf '%m %y %p\n' | LC_ALL=C sort -k3); }
if [[ -z ${TEMPERATURA_MANIFEST:-} ]]; then
  [[ $(listing "$reference") == "$(listing "$work/bb/dist")" ]] ||
    fail "the releases hold other files or modes: $(diff <(listing "$reference") <(listing "$work/bb/dist"))"
fi
odd=$(listing "$work/bb/dist" | grep -Ev '^(755 d|644 f) ' || true)
[[ -z $odd ]] || fail "made under umask 077, the release has modes of its own: $odd"
# Each target gives a package or two, and the release four files of its own.
files=$(cd "$work/bb/dist" && find . -type f | LC_ALL=C sort)
(($(wc -l <<<"$files") >= ${#presets[@]} + 4)) || fail "the release holds only: $files"
[[ -s $work/bb/dist/SHA256SUMS.asc && -s $work/bb/dist/dists/stable/InRelease ]] ||
  fail "the release or its apt repository is not signed"
# The signatures, and the Release they sign, dated when they are made.
signature='@(./SHA256SUMS.asc|./dists/*/Release|./dists/*/InRelease|./dists/*/Release.gpg)'

compared=()
for name in $files; do
  # The release being made has its packages yet, not the files that
  # describe them, and only those of its own targets.
  if [[ -n $made ]]; then
    [[ $name == "./$source_archive" ]] || grep -qxF "${name#./}" <<<"$made" || continue
  fi
  # shellcheck disable=SC2053 # $signature is a pattern
  [[ $name != $signature ]] || continue
  cmp "$reference/$name" "$work/bb/dist/$name" || fail "$name differs between the two releases"
  echo "${name#./}: the same bytes from both releases"
  compared+=("$name")
done
# Every release holds its source archive: a comparison that passed it over compared nothing.
[[ " ${compared[*]} " == *" ./$source_archive "* ]] ||
  fail "the source archive was not compared; compared: ${compared[*]}"
# The SPDX document describes every file, with the checksum it has, and
# SHA256SUMS lists every file of the release but itself, the signatures
# and the key, the SPDX document, the apt repository's lists and sources/
# among them.
debian_python "$source/packaging/checks/written.py" release "$work/bb/dist" "$source_archive"
# The source archive stands on its own: outside git, it builds and passes
# its suite, where the checks of what a release makes from a commit skip,
# and its checks of what ships take the artifacts it makes itself. A
# release builds its source archive, and runs that suite, itself.
if [[ -n ${TEMPERATURA_MANIFEST:-} ]]; then
  echo "the source archive's own suite: the release's, which ran in it"
  exit 0
fi
tar -xzf "$reference/$source_archive" -C "$work"
cd "$work/${source_archive%.tar.gz}"
[[ ! -e .git ]] || fail "the source archive holds .git"
# The archive holds the commit's files, with their bytes and modes, and
# nothing else: git compares it, as a work tree, with the commit.
differs=$(git --git-dir="$work/bb/.git" --work-tree=. status --porcelain --untracked-files=all --ignored=matching)
[[ -z $differs ]] || fail "the source archive is not the commit's tree: $differs"
cmake_checked cmake --preset release
cmake_checked cmake --build --preset release
# Built from those files, the programs whose digits the suite running this
# check has proven are the same bytes: the tests that run only those and
# the commit's files (the digest, exhaustive, printer, reader and
# large-input ones) would see what they saw there, and are not run twice.
# Where this build is not the commit's (a change not committed yet), they run.
skip='(digest|exhaustive|print|read|large)\..*'
for program in src/temperatura tests/digest tests/exhaustive tests/print_check tests/read_check \
  tests/print_check_shared tests/read_check_shared; do
  cmp -s "$build/$program" "build/release/$program" ||
    { echo "$program, built from the source archive, is not this build's: every test runs"; skip=''; break; }
done
[[ -z $skip ]] || echo "the programs built from the source archive: the same bytes as this build's"
# Never package.apt: it rewrites the system's package lists, which the
# builds that the suite running this check configures read meanwhile;
# that suite runs it, alone.
ctest --preset release -j "$(nproc)" -E "^(package\.apt${skip:+|$skip})\$"
