#!/usr/bin/env bash
# Installs what the tests need when it is missing (Debian packages), checks
# formatting and lint first, then builds every preset and runs its suite.
# Usage: bash tests/all.sh [PRESET...]     (default: every preset)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ clang clang-format clang-tidy libgtest-dev libgmock-dev
  libmpfr-dev g++-mingw-w64-x86-64 wine wine64 qemu-user file libclang-rt-14-dev valgrind
  strace time perl mandoc groff-base lintian zip)
# Debian names each cross compiler after the triplet its preset names.
for triplet in $(sed -n 's/.*"TEMPERATURA_TRIPLET": "\(.*\)".*/\1/p' CMakePresets.json); do
  packages+=("g++-$triplet")
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "== installing ${missing[*]}"
  sudo=()
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

echo "== format and lint"
sources=(src/*.cpp src/*.h tests/*.cpp tests/*.h)
clang-format --dry-run -Werror "${sources[@]}"
# Each file is linted with the build that compiles it; configuring is enough.
for preset in release fuzz; do
  cmake --preset "$preset" -DBUILD_TESTING=ON >/dev/null
done
printf '%s\n' src/*.cpp tests/*.cpp | grep -v fuzz_reader |
  xargs -P "$(nproc)" -n 1 clang-tidy --quiet -p build/release
clang-tidy --quiet -p build/fuzz tests/fuzz_reader.cpp

presets=("$@")
if ((${#presets[@]} == 0)); then
  # Every configure preset that is not hidden, in the file's order.
  mapfile -t presets < <(cmake --list-presets=configure | sed -n 's/^ *"\([^"]*\)".*/\1/p')
fi
jobs=$(nproc)

for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" -DBUILD_TESTING=ON >/dev/null
  cmake --build --preset "$preset"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done

echo "== all green"
