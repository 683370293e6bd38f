# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# What the project's scripts look up alike, each written once, one file of
# tools/lib/ a concern. Sourced, not run: source "$(dirname "$0")/../tools/lib.sh"

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

for concern in version build presets debian; do
  source "$project_root/tools/lib/$concern.sh"
done
unset concern

# private_apt, which configuring a build uses too, is the build's own.
source "$project_root/cmake/private-apt.sh"
