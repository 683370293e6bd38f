# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The project's version and release dates, from its own files. Sourced by tools/lib.sh.

# The version that project() names in DIR/CMakeLists.txt (this tree's by default).
project_version() {
  sed -n 's/^project(temperatura VERSION \([0-9.]*\).*/\1/p' "${1:-$project_root}/CMakeLists.txt"
}

# The newest release that DIR/CHANGELOG.md lists (this tree's by default):
# its version, a space, and its date.
newest_release() {
  debian_python "$project_root/tools/markdown.py" newest-release "${1:-$project_root}/CHANGELOG.md"
}

# The time every file of a release carries, as SOURCE_DATE_EPOCH: DIR's last
# commit's (this tree's by default), or outside git the date of the newest
# release that its CHANGELOG.md lists.
source_date_epoch() {
  local dir=${1:-$project_root}
  git -C "$dir" log -1 --format=%ct 2>/dev/null ||
    date -u -d "$(newest_release "$dir" | cut -d' ' -f2)" +%s
}
