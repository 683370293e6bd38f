#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The release's source archive builds and passes its own suite outside git.
# Usage: bash packaging/checks/source.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
from_git
git clone -q "$source" "$work/clone"
bash "$work/clone/packaging/release.sh" --no-tests --no-sources "$work/dist" release >/dev/null
version=$(project_version "$work/clone")
tar -xzf "$work/dist/temperatura-$version.tar.gz" -C "$work"
cd "$work/temperatura-$version"
[[ ! -e .git ]] || fail "the source archive holds .git"
cmake_checked cmake --preset release
cmake_checked cmake --build --preset release
ctest --preset release -j "$(nproc)"
