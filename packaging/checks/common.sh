# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "$*"; exit 1; }

# The notices name every package the link map says the program holds parts of.
has_notices() {
  local p
  while read -r p _; do
    grep -q "^Package: $p " "$1" || fail "the notices do not name $p"
  done < <(debian_python "$source/packaging/components.py" --packages "$build")
}

# A check of what the release makes from a commit is skipped (status 77)
# outside git, as in the source archive itself, whose own suite it would be.
from_git() {
  [[ $(git -C "$source" rev-parse --show-toplevel 2>/dev/null) == "$source" ]] && return
  echo "not a git checkout: the release is made from a commit"
  exit 77
}

# The path of this build's artifact of the given kind (tarball, deb, zip,
# wasm or web), as the release made it: in a release, the release's own
# (TEMPERATURA_ARTIFACTS names its folder); in the suite, the one that
# package.artifacts made into the build, once for every check.
artifact() {
  local name
  case $1 in
    tarball) name=$(build_value "$build" archive).tar.gz ;;
    deb) name=$(build_value "$build" deb) ;;
    zip | wasm) name=$(build_value "$build" archive).zip ;;
    web) name=$(build_value "$build" page).zip ;;
  esac
  local path=${TEMPERATURA_ARTIFACTS:-$build/artifacts}/$name
  # On standard error: the caller takes standard output for the path.
  [[ -f $path ]] || { echo "no $path: package.artifacts makes it" >&2; exit 1; }
  echo "$path"
}

# The build a Debian package was made from: the preset's Debian build, beside it.
# shellcheck disable=SC2034 # for the checks that source this file
debian_build=$build-debian

# The SPDX document of a folder that holds the artifacts given, all made
# from one build (by default this one), relates to each artifact every
# package that owns a file of its program's link map:
# spdx_relates_components [--from BUILD_DIR] ARTIFACT...
spdx_relates_components() {
  local from=$build folder artifact described=()
  if [[ $1 == --from ]]; then
    from=$2
    shift 2
  fi
  folder=$(mktemp -d "$work/spdx.XXXXXX")
  for artifact in "$@"; do
    cp "$artifact" "$folder"
    described+=("$(basename "$artifact")=$from")
  done
  debian_python "$source/packaging/documents.py" spdx "$folder" check "$(build_value "$from" version)" \
    "${SOURCE_DATE_EPOCH:-0}" "$from"
  debian_python "$source/packaging/checks/spdx.py" "$folder" "${described[@]}"
}
