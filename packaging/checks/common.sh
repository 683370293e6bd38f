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
  done < <(bash "$source/packaging/notices.sh" --packages "$build")
}

# A check of what the release makes from a commit is skipped (status 77)
# outside git, as in the source archive itself, whose own suite it would be.
from_git() {
  [[ $(git -C "$source" rev-parse --show-toplevel 2>/dev/null) == "$source" ]] && return
  echo "not a git checkout: the release is made from a commit"
  exit 77
}

# Makes the release's package of the given kind from $build and prints its path.
make_package() {
  bash "$source/packaging/package.sh" "$1" "$build" "$work/out"
}

# The SPDX document of a folder holding one artifact (a path), made from
# its build (by default this one), relates to the artifact every package
# that owns a file of its program's link map.
spdx_relates_components() {
  local artifact=$1 from=${2:-$build}
  debian_python "$source/packaging/spdx.py" "$(dirname "$artifact")" check "$(cache_value "$from" CMAKE_PROJECT_VERSION)" \
    "${SOURCE_DATE_EPOCH:-0}" "$from"
  debian_python "$source/packaging/checks/spdx.py" "$(dirname "$artifact")" "$(basename "$artifact")=$from"
}
