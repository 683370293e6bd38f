#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Makes the release from the committed tree: the source, then for every Linux
# target a tar.gz of the static program and a Debian package, the Windows
# zip, and SHA256SUMS over them all. Two runs on the same commit write the
# same bytes, from any path and at any time. The release is made aside and
# moved into OUTDIR only once whole, so a failed run leaves no part of one.
# Usage: bash packaging/release.sh [OUTDIR [PRESET...]]
#   OUTDIR is dist/ by default; the presets are release, the linux-* ports
#   and windows-x64 by default. Installs the compilers they need when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-dist}
shift $(($# > 0 ? 1 : 0))

presets=("$@")
if ((${#presets[@]} == 0)); then
  # Linux x86-64 is the release preset; the other Linux targets are linux-*.
  mapfile -t presets < <(awk -F'"' '/"name":/ { name = $4 } /"TEMPERATURA_TRIPLET"/ { print name }' \
    CMakePresets.json)
  presets=(release "${presets[@]}" windows-x64)
fi
mapfile -t packages < <(bash tests/packages.sh "${presets[@]}")
bash tests/install-missing.sh git zip "${packages[@]}"

mkdir -p "$out"
out=$(realpath "$out")

# Every time inside every artifact is that of the last commit.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
version=$(sed -n 's/^project(temperatura VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
release=$work/release
mkdir "$release"

echo "== source: temperatura-$version.tar.gz" >&2
git archive --format=tar --prefix="temperatura-$version/" HEAD | gzip -9n >"$release/temperatura-$version.tar.gz"
tar -xzf "$release/temperatura-$version.tar.gz" -C "$work"
src=$work/temperatura-$version

for preset in "${presets[@]}"; do
  echo "== $preset: build" >&2
  (cd "$src" && cmake --preset "$preset" -DBUILD_TESTING=OFF >/dev/null &&
    cmake --build --preset "$preset" >/dev/null)
  if [[ $preset == windows-x64 ]]; then
    bash "$src/packaging/package.sh" zip "$src/build/$preset" "$release" >/dev/null
  else
    bash "$src/packaging/package.sh" tarball "$src/build/$preset" "$release" >/dev/null
    bash "$src/packaging/package.sh" deb "$src/build/$preset" "$release" >/dev/null
  fi
done

(cd "$release" && ls temperatura[-_]* | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
rm -f "$out"/temperatura[-_]* "$out/SHA256SUMS"
mv "$release"/* "$out/"
echo "== $out" >&2
(cd "$out" && ls -l --time-style=+ temperatura[-_]* SHA256SUMS | awk '{ print $5, $NF }')
