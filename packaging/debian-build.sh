#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Builds the program for a preset's Debian package the way Debian builds its
# own: linked dynamically against the target's C library, with the flags
# dpkg-buildflags gives for the target architecture and none of the
# release's own options (packaging strips it). Run from the source tree.
# Usage: bash packaging/debian-build.sh PRESET BUILD_DIR
set -euo pipefail
(($# == 2)) || { echo "usage: bash packaging/debian-build.sh PRESET BUILD_DIR" >&2; exit 2; }
preset=$1 build=$2
cd "$(dirname "$0")/.."
source tools/lib.sh

# The preset's Debian architecture; the release preset builds for this machine's.
arch=$(preset_value "$preset" TEMPERATURA_DEBIAN_ARCH)
[[ -n $arch ]] || arch=$(dpkg --print-architecture)
flags() { dpkg-architecture -a "$arch" -c dpkg-buildflags --get "$1" 2>/dev/null; }

# The flags come in through the environment, as Debian gives them, so that
# CMake adds them to a port's toolchain flags (its sysroot) rather than
# replacing those.
CXXFLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" LDFLAGS="$(flags LDFLAGS)" \
  cmake_checked cmake --preset "$preset" -B "$build" --fresh --no-warn-unused-cli -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=None -DTEMPERATURA_WERROR=OFF -DTEMPERATURA_LINK= -DTEMPERATURA_STRIP=OFF \
  -DTEMPERATURA_HARDEN=OFF
cmake_checked cmake --build "$build"
