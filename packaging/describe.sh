#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Describes a release so that others can repeat and audit it, in two files
# that hold no path and no date but the commit's: BUILDINFO, after Debian's
# .buildinfo (the commit, SOURCE_DATE_EPOCH, every toolchain package with
# its version, and each build's compiler flags), and temperatura.spdx, an
# SPDX document of the release's files, their checksums and licences.
# Usage: bash packaging/describe.sh RELEASE_DIR COMMIT SOURCE_DIR BUILD_DIR...
set -euo pipefail
(($# >= 4)) || { echo "usage: bash packaging/describe.sh RELEASE_DIR COMMIT SOURCE_DIR BUILD_DIR..." >&2; exit 2; }
release=$1 commit=$2 src=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tools/lib.sh"
version=$(project_version "$src")

# The toolchain, NAME VERSION: each build's compiler and linker, the
# libraries it links, the packages of a port's sysroot, and the build tools.
installed() { echo "$1 $(dpkg-query -W -f='${Version}' "$1")"; }
packages=()
for p in cmake ninja-build dpkg binutils; do
  packages+=("$(installed "$p")")
done
for build in "$@"; do
  for tool in CMAKE_CXX_COMPILER CMAKE_LINKER; do
    path=$(cache_value "$build" "$tool")
    [[ -z $path ]] || packages+=("$(installed "$(package_owner "$(realpath "$path")")")")
  done
  mapfile -t -O "${#packages[@]}" packages < <(bash "$here/notices.sh" --packages "$build" | cut -d' ' -f1,2)
  sysroot=$(cache_value "$build" TEMPERATURA_SYSROOT_DIR)
  for control in "$sysroot"/.packages/*/DEBIAN/control; do
    [[ -f $control ]] || continue
    packages+=("$(sed -n 's/^Package: //p' "$control"):$(build_value "$build" arch) $(sed -n 's/^Version: //p' "$control")")
  done
done

# A build's flags: its command line for main.cpp, without the compiler's
# path, the files and the include folders.
flags() {
  sed -n '/^ *"command": ".*main\.cpp",*$/ { s/^ *"command": "\(.*\)",*$/\1/p; q }' "$1/compile_commands.json" |
    tr ' ' '\n' | sed '1s|.*/||' | grep -v -e '^-I' -e "$src" -e '^-o$' -e '^-c$' -e '\.o$' -e '\.obj$' |
    paste -sd ' '
}

{
  echo "Format: 1.0 (after Debian's .buildinfo)"
  echo "Source: temperatura"
  echo "Version: $version"
  echo "Commit: $commit"
  echo "Source-Date-Epoch: $SOURCE_DATE_EPOCH"
  echo "Build-Architecture: $(dpkg --print-architecture)"
  echo "Toolchain:"
  printf '%s\n' "${packages[@]}" | LC_ALL=C sort -u | while read -r p v; do
    echo " $p (= $v)"
  done
  echo "Flags:"
  for build in "$@"; do
    echo " $(basename "$build"): $(flags "$build")"
  done
} >"$release/BUILDINFO"

# An artifact's licences: the program's, and those of what its notices name.
licences() {
  case $1 in
    temperatura-"$version".tar.gz) echo MIT ;;
    *.zip) echo "MIT AND GPL-3.0-or-later WITH GCC-exception-3.1 AND LicenseRef-mingw-w64-runtime" ;;
    *) echo "MIT AND LGPL-2.1-or-later AND GPL-3.0-or-later WITH GCC-exception-3.1" ;;
  esac
}
# SPDX 2.3's package verification code (clause 7.9): the SHA1 of the
# files' SHA1 values, in lower-case hex, sorted in ascending order and
# joined with nothing between them.
verification_code() {
  (cd "$1" && ls temperatura[-_]* | xargs sha1sum) | awk '{ print $1 }' | LC_ALL=C sort | tr -d '\n' |
    sha1sum | awk '{ print $1 }'
}
{
  printf '%s\n' "SPDXVersion: SPDX-2.3" "DataLicense: CC0-1.0" "SPDXID: SPDXRef-DOCUMENT" \
    "DocumentName: temperatura-$version" \
    "DocumentNamespace: https://temperatura.invalid/spdx/temperatura-$version-$commit" \
    "Creator: Tool: temperatura-packaging-release.sh" \
    "Created: $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ)" "" \
    "PackageName: temperatura" "SPDXID: SPDXRef-Package" "PackageVersion: $version" \
    "PackageDownloadLocation: NOASSERTION" "FilesAnalyzed: true" \
    "PackageVerificationCode: $(verification_code "$release")" \
    "PackageLicenseConcluded: NOASSERTION" "PackageLicenseDeclared: MIT" \
    "PackageLicenseInfoFromFiles: NOASSERTION" "PackageCopyrightText: NOASSERTION" \
    "Relationship: SPDXRef-DOCUMENT DESCRIBES SPDXRef-Package"
  n=0
  for file in $(cd "$release" && ls temperatura[-_]* | LC_ALL=C sort); do
    n=$((n + 1))
    printf '%s\n' "" "FileName: ./$file" "SPDXID: SPDXRef-File-$n" \
      "FileChecksum: SHA1: $(sha1sum "$release/$file" | awk '{ print $1 }')" \
      "FileChecksum: SHA256: $(sha256sum "$release/$file" | awk '{ print $1 }')" \
      "LicenseConcluded: $(licences "$file")" "LicenseInfoInFile: NOASSERTION" \
      "FileCopyrightText: NOASSERTION" "Relationship: SPDXRef-Package CONTAINS SPDXRef-File-$n"
  done
  printf '%s\n' "" "LicenseID: LicenseRef-mingw-w64-runtime" \
    "ExtractedText: <text>The mingw-w64 runtime's licences (ZPL-2.1 and others, with gdtoa's" \
    "Lucent notice for its printf), in full in THIRD-PARTY-NOTICES.txt in the zip.</text>" \
    "LicenseName: mingw-w64 runtime"
} >"$release/.spdx"
mv "$release/.spdx" "$release/temperatura-$version.spdx"
