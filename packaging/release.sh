#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Makes the release from the committed tree: the source, then for every Linux
# target a tar.gz of the static program and a Debian package of the program
# built as Debian builds its own, the Windows zip, the notices each program
# owes, the sources of every C library linked in (sources/), a BUILDINFO,
# a VEX and an SPDX document, and SHA256SUMS over all but sources/, whose
# .dsc files carry their own checksums. Every target is built, and the sources fetched,
# before any suite runs; each target's suite runs, under its emulator, before
# the target is packaged, and a failure stops the release. Two runs
# on the same commit write the same bytes, from any path and at any time.
# The release is made in a folder beside OUTDIR and renamed to OUTDIR only
# once whole, so a failed run leaves the last release as it was, and no
# part of a new one.
# Usage: bash packaging/release.sh [--no-tests] [--no-sources] [--sign KEY] [OUTDIR [PRESET...]]
#   OUTDIR is dist/ by default, and is the release's alone: a new release
#   takes its place whole. The presets are those that set
#   TEMPERATURA_SHIPPED by default; one that this machine cannot ship (its
#   Debian release has no packages for the architecture) is left out, with
#   a line that says why. Installs nothing: tools/all.sh installs what
#   every preset needs.
#   --sign KEY signs SHA256SUMS with that OpenPGP key (packaging/sign.sh);
#   without it the release says it is unsigned.
#   --no-tests and --no-sources skip the suites and the sources' download,
#   for the suite's own checks of the release, which must not hang on a
#   mirror; a sysroot not yet in this machine's cache is still fetched.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
tests=true sources=true key=
while [[ ${1:-} == --* ]]; do
  case $1 in
    --no-tests) tests=false ;;
    --no-sources) sources=false ;;
    --sign)
      key=${2:?--sign needs a key}
      shift
      ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
out=${1:-dist}
shift $(($# > 0 ? 1 : 0))
# A key that cannot sign stops the release before it builds anything.
if [[ -n $key ]] && ! gpg --batch --list-secret-keys "$key" >/dev/null 2>&1; then
  echo "gpg has no secret key $key to sign with" >&2
  exit 1
fi

# It installs nothing: a package it needs and misses stops it, named with
# the command that installs it. Without the suites, a missing compiler is
# the configure's error.
presets=("$@")
bash tools/install-missing.sh --check python3 dpkg-dev
((${#presets[@]})) || mapfile -t presets < <(shipped_presets)
if $tests; then
  mapfile -t packages < <(bash tools/packages.sh "${presets[@]}")
  bash tools/install-missing.sh --check "${packages[@]}"
fi

out=$(realpath -m "$out")

# Every time inside every artifact is that of the last commit.
commit=$(git rev-parse HEAD)
SOURCE_DATE_EPOCH=$(source_date_epoch "$project_root")
export SOURCE_DATE_EPOCH
version=$(project_version "$project_root")

# The release is written beside OUTDIR, on its file system, so that moving
# it into place is a rename.
mkdir -p "$(dirname "$out")"
release=$(dirname "$out")/.$(basename "$out").new.$$
work=$(mktemp -d)
trap 'rm -rf "$work" "$release" "$release.old"' EXIT
mkdir "$release"

echo "== source: temperatura-$version.tar.gz" >&2
git archive --format=tar --prefix="temperatura-$version/" HEAD | gzip -9n >"$release/temperatura-$version.tar.gz"
tar -xzf "$release/temperatura-$version.tar.gz" -C "$work"
src=$work/temperatura-$version

# A source that cannot be had stops the release before the long emulated
# suites run.
testing=OFF
$tests && testing=ON
shipped=()
for preset in "${presets[@]}"; do
  # Without the tests, the test strides a preset sets are unused.
  (cd "$src" && cmake_checked cmake --preset "$preset" --no-warn-unused-cli -DBUILD_TESTING=$testing)
  left_out=$(build_value "$src/build/$preset" not_shipped)
  if [[ -n $left_out ]]; then
    echo "== $preset: left out of this release: $left_out" >&2
    continue
  fi
  echo "== $preset: build" >&2
  cmake_checked cmake --build "$src/build/$preset"
  shipped+=("$preset")
done
presets=("${shipped[@]}")
if $sources; then
  bash "$src/packaging/sources.sh" "$release/sources" "${presets[@]/#/$src/build/}"
fi

builds=()
for preset in "${presets[@]}"; do
  build=$src/build/$preset
  if $tests; then
    echo "== $preset: test" >&2
    (cd "$src" && ctest --preset "$preset" -j "$(nproc)" >&2)
  fi
  builds+=("$build")
  case $(build_value "$build" system) in
    Windows)
      bash "$src/packaging/package.sh" zip "$build" "$release" >/dev/null
      continue
      ;;
    WASI)
      bash "$src/packaging/package.sh" wasm "$build" "$release" >/dev/null
      bash "$src/packaging/package.sh" web "$build" "$release" >/dev/null
      continue
      ;;
  esac
  bash "$src/packaging/package.sh" tarball "$build" "$release" >/dev/null
  echo "== $preset: Debian package" >&2
  (cd "$src" && bash packaging/debian-build.sh "$preset" "$build-debian")
  builds+=("$build-debian")
  bash "$src/packaging/package.sh" deb "$build-debian" "$release" >/dev/null
done

# The suites ran in the source archive, outside git, where the checks of
# what a release makes from a commit are skipped: that two releases of it
# are the same bytes, and that its source archive passes its own suite.
# They run here, on the commit this release is made from.
if $tests; then
  echo "== the releases from this commit, and its source archive's own suite" >&2
  bash packaging/checks/reproducible.sh "$src/build/release" >&2
fi

debian_python "$src/packaging/buildinfo.py" "$release" "$commit" "$version" "$SOURCE_DATE_EPOCH" "$src" "${builds[@]}"
# The CVEs that a later glibc of this Debian release fixes, from its own
# changelog, each with the maintainers' word on the programs that hold the
# point release's (packaging/vex.py).
if $sources; then
  later=$(bash "$src/packaging/later-glibc.sh" "$work/glibc-changelog")
  echo "== VEX: the CVEs that glibc $later fixes" >&2
  debian_python "$src/packaging/vex.py" write "$release" "$version" "$SOURCE_DATE_EPOCH" "$work/glibc-changelog" \
    "$(bash "$src/cmake/debian-sysroot.sh" --version)" "${builds[@]}"
else
  echo "== no VEX document: --no-sources fetches nothing, the later glibc's changelog included" >&2
fi
# The index says which file fits which machine, read from the files, and
# how to check a download, where it is signed.
signed=()
[[ -z $key ]] || signed=(--signed)
debian_python "$src/packaging/index.py" "$release" "$version" "$src/CHANGELOG.md" "${signed[@]}"
# The SPDX document describes every file but itself and what checks the
# release; SHA256SUMS then lists every file of the release's top folder
# but itself, the SPDX document included, and the signature signs it.
debian_python "$src/packaging/spdx.py" "$release" "$commit" "$version" "$SOURCE_DATE_EPOCH" "${builds[@]}"
(cd "$release" && printf '%s\n' temperatura[-_]* BUILDINFO INDEX.md RELEASE-NOTES.md | LC_ALL=C sort |
  xargs sha256sum >SHA256SUMS)
if [[ -n $key ]]; then
  echo "== SHA256SUMS signed by $(bash "$src/packaging/sign.sh" "$release" "$key")" >&2
else
  echo "== SHA256SUMS is not signed: --sign KEY signs it" >&2
fi
# Its modes are the release's own, not the umask's: every folder 0755 and
# every file 0644, as the packages' own contents are.
find "$release" -type d -exec chmod 0755 {} +
find "$release" -type f -exec chmod 0644 {} +
if [[ -e $out ]]; then
  mv "$out" "$release.old"
fi
mv "$release" "$out"
echo "== $out" >&2
(cd "$out" && find . -maxdepth 1 -type f -printf '%s %P\n' | LC_ALL=C sort -k2)
if $sources; then
  echo "sources/: $(du -sh "$out/sources" | cut -f1)" >&2
fi
