# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# What the project's scripts look up alike, each written once. Sourced, not
# run: source "$(dirname "$0")/../tools/lib.sh"

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The version that project() names in DIR/CMakeLists.txt (this tree's by default).
project_version() {
  sed -n 's/^project(temperatura VERSION \([0-9.]*\).*/\1/p' "${1:-$project_root}/CMakeLists.txt"
}

# The newest release that DIR/CHANGELOG.md lists (this tree's by default):
# its version, a space, and its date.
newest_release() {
  python3 "$project_root/tools/markdown.py" newest-release "${1:-$project_root}/CHANGELOG.md"
}

# The time every file of a release carries, as SOURCE_DATE_EPOCH: DIR's last
# commit's (this tree's by default), or outside git the date of the newest
# release that its CHANGELOG.md lists.
source_date_epoch() {
  local dir=${1:-$project_root}
  git -C "$dir" log -1 --format=%ct 2>/dev/null ||
    date -u -d "$(newest_release "$dir" | cut -d' ' -f2)" +%s
}

# A variable of a build's CMake cache: cache_value BUILD_DIR NAME.
cache_value() {
  python3 "$project_root/tools/build.py" cache "$1" "$2"
}

# What a build says of itself (build.txt, written when it is configured):
# build_value BUILD_DIR NAME.
build_value() {
  python3 "$project_root/tools/build.py" fact "$1" "$2"
}

# Runs COMMAND (a CMake configure or build) with its output kept, and
# shows that output on standard error when it fails, the compiler's errors
# included. A CMake warning fails it too, as a compiler warning does, since
# CMake itself ends such a run with status 0.
cmake_checked() {
  local log status=0
  log=$(mktemp "${TMPDIR:-/tmp}/cmake.XXXXXX")
  "$@" >"$log" 2>&1 || status=$?
  if ((status == 0)) && grep -Eq '^CMake (Deprecation |Dev )?Warning' "$log"; then
    echo "CMake warned, which fails the run:" >>"$log"
    status=1
  fi
  ((status == 0)) || cat "$log" >&2
  rm -f "$log"
  return "$status"
}

# The full path of PROGRAM, a build's program, or the reason to build it first.
built_program() {
  [[ -x $1 ]] || { echo "no program at $1: build it first (cmake --build --preset release)" >&2; return 1; }
  realpath "$1"
}

# The Debian package that owns FILE on this machine, where /lib and /usr/lib are one.
package_owner() {
  local path
  for path in "$1" "${1#/usr}" "/usr$1"; do
    dpkg-query -S "$path" 2>/dev/null | grep -v '^diversion ' | sed -n '1s/[:,].*//p' | grep . && return
  done
  return 1
}

# Every configure preset that is not hidden, in the file's order. Read by
# tools/presets.py, so that it answers before CMake is installed.
visible_presets() {
  python3 "$project_root/tools/presets.py" visible
}

# The configure presets that the release ships, in the file's order: those
# whose variables, inherited ones included, turn TEMPERATURA_SHIPPED on.
shipped_presets() {
  local preset
  for preset in $(visible_presets); do
    [[ $(cd "$project_root" && cmake --preset "$preset" -N) != *'TEMPERATURA_SHIPPED="ON"'* ]] ||
      echo "$preset"
  done
}

# What a configure preset itself sets for KEY (a cache variable, or
# toolchainFile), not what it inherits: preset_value PRESET KEY.
preset_value() {
  python3 "$project_root/tools/presets.py" value "$1" "$2"
}

# private_apt, which configuring a build uses too, is the build's own.
source "$project_root/cmake/private-apt.sh"

# The shared libraries PROGRAM needs beyond the C library and its loader, one a line.
needed_beyond_libc() {
  readelf -dW "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -vx -e libc.so.6 -e 'ld[-.].*' || true
}

# The mirror that this machine's own release comes from.
apt_mirror() {
  local codename
  codename=$(machine_codename)
  apt-get indextargets --format '$(REPO_URI)' "Codename: $codename" 'Identifier: Packages' | sed -n 1p
}
