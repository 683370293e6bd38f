#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Prints the Debian packages that building and testing the named presets
# needs, one a line (every preset's by default). Each name is the same in
# every Debian release the README names. Needs dpkg-dev for a port.
# Usage: bash tools/packages.sh [PRESET...]
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# A Linux port needs Debian's cross compiler, named after the triplet of
# its preset's Debian architecture, qemu to run it, and dpkg-dev, which
# gives the triplet; Windows needs Wine, and pyte to see Wine's console;
# WASI needs chromium with python3-websocket to drive the web page (and
# chromium-sandbox, its sandbox where the kernel gives a user no namespace
# of its own, as in a chroot), beside
# the toolchain and node that every preset's release checks need.
presets=("$@")
((${#presets[@]})) || mapfile -t presets < <(visible_presets)
{
  echo cmake ninja-build g++
  # What the suites need beside the presets' own compilers: lint (which also
  # configures the fuzz preset, and checks licences and the scripts), the
  # oracle, the tools the tests drive, and mingw-w64, the WASI toolchain
  # with node, git and dpkg-dev for the release's checks, which make the
  # Windows and WASI targets' packages too.
  echo clang clang-format clang-tidy libclang-rt-dev libgtest-dev libgmock-dev libmpfr-dev \
    debhelper python3 python3-pyflakes python3-pyelftools python3-pefile python3-debian python3-markdown-it shellcheck file valgrind strace time perl mandoc groff-base lintian faketime git gpg gpg-agent apt-utils g++-mingw-w64-x86-64 reuse \
    dpkg-dev wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32 lld llvm nodejs
  for preset in "${presets[@]}"; do
    toolchain=$(preset_value "$preset" toolchainFile)
    [[ $toolchain != *mingw* ]] || echo wine wine64 python3-pyte
    [[ $toolchain != *wasi* ]] || echo chromium chromium-sandbox python3-websocket
    arch=$(preset_value "$preset" TEMPERATURA_DEBIAN_ARCH)
    if [[ -n $arch ]]; then
      triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null) ||
        { echo "no triplet for $arch: dpkg-dev must be installed first" >&2; exit 1; }
      echo "g++-$triplet" qemu-user
    fi
  done
} | tr ' ' '\n' | sort -u
