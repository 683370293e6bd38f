# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2154 # the build_* facts are its record's, sourced below
# What the checks of what users install share: the build they check (the
# first argument, shifted off), the tree they come from, a folder of their
# own that goes with them, and the helpers below. Sourced by each check,
# one a file beside this one, each a test of its own name (package.NAME).
set -euo pipefail
(($# >= 1)) || { echo "usage: bash $0 BUILD_DIR [EMULATOR...]" >&2; exit 2; }
build=$(realpath "$1")
shift
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
# shellcheck disable=SC2034 # for the checks that source this file
dialogue=$source/tests/dialogue
source "$source/tools/lib.sh"
# The build's record (build_version, build_arch, build_archive...).
[[ -f $build/build.sh ]] || { echo "no $build/build.sh: configure the build again"; exit 1; }
# shellcheck disable=SC1091 # a build's own record
source "$build/build.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "$*"; exit 1; }

# The paths of this build's artifacts of the kinds given, one a line, once
# checked as the release checks its own: the notices each ships name every
# package that owns a file the link map says the program holds parts of
# (read from the map, not from the components table that wrote them), and
# the SPDX document of a folder of them alone relates each to those
# packages (packaging/checks/written.py, one Python process for them all).
shipped() {
  debian_python "$source/packaging/checks/written.py" shipped "$build" "$@"
}

# The man pages this build ships, one path a line (the tar.gz's or the WASI
# zip's, and the .deb's, unpacked into the check's folder), or the
# source's where the build ships none.
shipped_pages() {
  [[ $build_shipped == ON ]] || { echo "$source/src/temperatura.1"; return; }
  case $build_system in
    Linux)
      tar -xzf "$(artifact tar.gz)" -C "$work" "$build_archive/temperatura.1"
      dpkg-deb --fsys-tarfile "$(artifact deb)" | tar -xOf - ./usr/share/man/man1/temperatura.1.gz |
        gzip -dc >"$work/deb.1"
      printf '%s\n' "$work/$build_archive/temperatura.1" "$work/deb.1" ;;
    WASI)
      (cd "$work" && cmake -E tar xf "$(artifact zip)" "$build_archive/temperatura.1")
      echo "$work/$build_archive/temperatura.1" ;;
  esac
}

# A check of what the release makes from a commit is skipped (status 77)
# outside git, as in the source archive itself, whose own suite it would be.
from_git() {
  [[ $(git -C "$source" rev-parse --show-toplevel 2>/dev/null) == "$source" ]] && return
  echo "not a git checkout: the release is made from a commit"
  exit 77
}

# The path of this build's artifact of the given kind (tar.gz, deb, zip or
# web), as the manifest of the artifacts lists it, in its shell form
# (packaging/manifest.py): in a release, the release's own
# (TEMPERATURA_MANIFEST names its manifest); in the suite, the one that
# package.artifacts made into the build, once for every check. It fails,
# on standard error, where there is none.
artifact() {
  local listed=${TEMPERATURA_MANIFEST:-$build/artifacts.json}
  listed=${listed%.json}.sh
  [[ -f $listed ]] || { echo "no $listed: package.artifacts makes it" >&2; return 1; }
  local -A artifacts=()
  # shellcheck disable=SC2034 # the shell form sets it too; artifact() takes the paths alone
  local artifacts_folder
  # shellcheck disable=SC1090 # the manifest's shell form
  source "$listed"
  local path=${artifacts["$build $1"]:-}
  [[ -n $path ]] || { echo "$listed lists no $1 of $build" >&2; return 1; }
  [[ -f $path ]] || { echo "no $path, which $listed lists" >&2; return 1; }
  echo "$path"
}
