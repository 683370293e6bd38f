# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The presets, as CMakePresets.json and CMake give them. Sourced by tools/lib.sh.

# Every configure preset that is not hidden, in the file's order. Read by
# tools/presets.py, so that it answers before CMake is installed.
# shellcheck disable=SC2154 # project_root is tools/lib.sh's, which sources this file
visible_presets() {
  debian_python "$project_root/tools/presets.py" visible
}

# The configure presets that the release ships, in the file's order: those
# whose variables, inherited ones included, turn TEMPERATURA_SHIPPED on.
shipped_presets() {
  debian_python "$project_root/tools/presets.py" shipped
}

# What a configure preset itself sets for KEY (a cache variable, or
# toolchainFile), not what it inherits: preset_value PRESET KEY.
preset_value() {
  debian_python "$project_root/tools/presets.py" value "$1" "$2"
}
