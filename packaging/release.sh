#!/usr/bin/env bash
# Makes the release from the committed tree: the source, then for every Linux
# target a tar.gz of the static program and a Debian package, the Windows
# zip, and SHA256SUMS over them all. Two runs on the same commit write the
# same bytes, from any path and at any time.
# Usage: bash packaging/release.sh [OUTDIR]     (default: dist/)
# Needs what tests/all.sh installs; run that once on a new machine.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p "${1:-dist}"
out=$(realpath "${1:-dist}")

# Every time inside every artifact is that of the last commit.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
version=$(sed -n 's/^project(temperatura VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== source: temperatura-$version.tar.gz" >&2
git archive --format=tar --prefix="temperatura-$version/" HEAD | gzip -9n >"$work/source.tar.gz"
tar -xzf "$work/source.tar.gz" -C "$work"
src=$work/temperatura-$version
rm -f "$out"/temperatura[-_]* "$out/SHA256SUMS"
mv "$work/source.tar.gz" "$out/temperatura-$version.tar.gz"

# Linux x86-64 is the release preset; the other Linux targets are linux-*.
mapfile -t ports < <(cmake --list-presets=configure | sed -n 's/^ *"\(linux-[^"]*\)".*/\1/p')
for preset in release "${ports[@]}" windows-x64; do
  echo "== $preset: build" >&2
  (cd "$src" && cmake --preset "$preset" -DBUILD_TESTING=OFF >/dev/null &&
    cmake --build --preset "$preset" >/dev/null)
  if [[ $preset == windows-x64 ]]; then
    bash "$src/packaging/package.sh" zip "$src/build/$preset" "$out" >/dev/null
  else
    bash "$src/packaging/package.sh" tarball "$src/build/$preset" "$out" >/dev/null
    bash "$src/packaging/package.sh" deb "$src/build/$preset" "$out" >/dev/null
  fi
done

(cd "$out" && ls temperatura[-_]* | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
echo "== $out" >&2
(cd "$out" && ls -l --time-style=+ temperatura[-_]* SHA256SUMS | awk '{ print $5, $NF }')
