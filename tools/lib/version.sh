# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The project's version and release dates, from its own files. Sourced by tools/lib.sh.

# The version that project() names in DIR/CMakeLists.txt (this tree's by default).
# shellcheck disable=SC2154 # project_root is tools/lib.sh's, which sources this file
project_version() {
  debian_python "$project_root/tools/build.py" version "${1:-$project_root}"
}

# The newest release that DIR/CHANGELOG.md lists (this tree's by default):
# its version, a space, and its date.
newest_release() {
  debian_python "$project_root/tools/markdown.py" newest-release "${1:-$project_root}/CHANGELOG.md"
}
