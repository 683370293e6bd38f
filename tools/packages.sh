#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Prints the Debian packages that building and testing the named presets
# needs, one a line (every preset's by default). Each name is the same in
# every Debian release the README names. Needs dpkg-dev for a port.
# Usage: bash tools/packages.sh [--no-lint] [PRESET...]
#   --no-lint leaves out the formatting and lint tools, for tools/all.sh --no-lint.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# A Linux port needs Debian's cross compiler, named after the triplet of
# its preset's Debian architecture, qemu to run it, and dpkg-dev, which
# gives the triplet; Windows needs mingw-w64, Wine, and pyte to see Wine's
# console; WASI needs chromium with python3-websocket to drive the web page
# (and chromium-sandbox, its sandbox where the kernel gives a user no
# namespace of its own, as in a chroot), beside the toolchain and node that
# every preset's release checks need. A preset whose checks make a whole
# release again (package.reproducible), on the Debian release that releases
# are made on, makes the Windows target's too.
lint=true
if [[ ${1:-} == --no-lint ]]; then
  lint=false
  shift
fi
presets=("$@")
((${#presets[@]})) || mapfile -t presets < <(visible_presets)
debian=$(. /etc/os-release && echo "$VERSION_ID")
{
  echo cmake ninja-build g++
  # What the suites need beside the presets' own compilers: the oracle, the
  # tools the tests drive, the WASI toolchain with node, git and dpkg-dev
  # for the release's checks, which make the WASI target's packages too.
  echo clang libclang-rt-dev libgtest-dev libgmock-dev libmpfr-dev \
    debhelper python3 python3-pyelftools python3-pefile python3-debian python3-markdown-it file valgrind strace time perl mandoc groff-base lintian faketime git gpg gpg-agent apt-utils \
    dpkg-dev wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32 lld llvm nodejs
  # Lint, which also configures the fuzz preset, and checks licences and the scripts.
  ! $lint || echo clang-format clang-tidy python3-pyflakes shellcheck reuse
  for preset in "${presets[@]}"; do
    toolchain=$(preset_value "$preset" toolchainFile)
    [[ $toolchain != *mingw* ]] || echo g++-mingw-w64-x86-64 wine wine64 python3-pyte
    [[ $toolchain != *wasi* ]] || echo chromium chromium-sandbox python3-websocket
    [[ $(preset_value "$preset" TEMPERATURA_RELEASES_MADE_ON) != "$debian" ]] || echo g++-mingw-w64-x86-64
    arch=$(preset_value "$preset" TEMPERATURA_DEBIAN_ARCH)
    if [[ -n $arch ]]; then
      triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null) ||
        { echo "no triplet for $arch: dpkg-dev must be installed first" >&2; exit 1; }
      echo "g++-$triplet" qemu-user
    fi
  done
} | tr ' ' '\n' | sort -u
