# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The project's releases and their dates, from CHANGELOG.md. Sourced by tools/lib.sh.

# The newest release that DIR/CHANGELOG.md lists (this tree's by default):
# its version, a space, and its date.
# shellcheck disable=SC2154 # project_root is tools/lib.sh's, which sources this file
newest_release() {
  debian_python "$project_root/tools/markdown.py" newest-release "${1:-$project_root}/CHANGELOG.md"
}
