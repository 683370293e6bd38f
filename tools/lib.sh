# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the project's scripts look up alike, each written once, one file of
# tools/lib/ a concern. Sourced, not run: source "$(dirname "$0")/../tools/lib.sh"

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

source "$project_root/tools/lib/version.sh"
source "$project_root/tools/lib/build.sh"
source "$project_root/tools/lib/presets.sh"
source "$project_root/tools/lib/debian.sh"

# private_apt, which configuring a build uses too, is the build's own.
source "$project_root/cmake/private-apt.sh"
