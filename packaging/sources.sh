#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Fetches into OUTDIR the Debian source package (the .dsc and the files it
# lists) of each source named, NAME=VERSION: those of the C libraries that
# the release's programs hold parts of (packaging/release.py), this
# machine's glibc, which the ports' sysroots are made of too. The deb-src
# entries are made from this machine's own apt sources, in a folder of the
# script's own; a version no longer in the archive's index is fetched from
# the archive's pool and checked against its .dsc.
# Usage: bash packaging/sources.sh OUTDIR [NAME=VERSION...]
set -euo pipefail
(($# >= 1)) || { echo "usage: bash packaging/sources.sh OUTDIR [NAME=VERSION...]" >&2; exit 2; }
out=$1
shift
wanted=("$@")
source "$(dirname "$0")/../tools/lib.sh"

apt=$(mktemp -d)
trap 'rm -rf "$apt"' EXIT
mkdir -p "$out"
private_apt "$apt" deb-src || { echo "cannot read the source lists of this machine's apt sources" >&2; exit 1; }
mirror=$(apt_mirror)

# A source that cannot be had stops the release: programs that hold a C
# library may not be passed on without its source.
fetch() {
  /usr/lib/apt/apt-helper download-file "$@" >/dev/null 2>&1 ||
    { echo "cannot fetch $1, the source of a C library the release links" \
      "(--no-sources makes a release without it, which may not be passed on)" >&2; exit 1; }
}

for source in "${wanted[@]}"; do
  name=${source%%=*} version=${source#*=}
  echo "== sources: $name $version" >&2
  (cd "$out" && apt-get "${apt_options[@]}" source --download-only "$source" >/dev/null 2>&1) && continue
  # Kept in the pool for the binaries built with it, but not in the index.
  # Debian's pool files a source under its first letter, or its first
  # four for one named lib*: pool/main/libx/libxml2.
  prefix=${name:0:1}
  [[ $name != lib?* ]] || prefix=${name:0:4}
  pool=${mirror}pool/main/$prefix/$name
  dsc=${name}_${version#*:}.dsc
  fetch "$pool/$dsc" "$out/$dsc"
  while read -r sum _ file; do
    [[ -f $out/$file ]] || fetch "$pool/$file" "$out/$file" "SHA256:$sum"
    echo "$sum  $file" | (cd "$out" && sha256sum -c --quiet)
  done < <(debian_python -c 'import sys; from debian.deb822 import Dsc
for f in Dsc(open(sys.argv[1], encoding="utf-8"))["Checksums-Sha256"]: print(f["sha256"], f["size"], f["name"])' \
    "$out/$dsc")
done
