#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# A plain install of this build into a prefix where share/doc holds
# another program's folder: the uninstall takes away every file and folder
# the install made, and its two lists, and leaves what was there before;
# an uninstall with nothing to remove says so and fails.
# Usage: bash packaging/checks/install.sh BUILD_DIR
source "$(dirname "$0")/common.sh"

# The uninstall fails, saying why (MESSAGE) on standard error.
uninstall_refuses() {
  local status=0
  cmake -P "$build/uninstall.cmake" >/dev/null 2>"$work/errors" || status=$?
  ((status != 0)) || fail "an uninstall with nothing to remove ended with status 0"
  # CMake wraps a message's lines where it likes: its words are compared.
  [[ $(tr -s ' \n' '  ' <"$work/errors") == *"$1"* ]] ||
    fail "the uninstall did not say \"$1\": $(cat "$work/errors")"
}

mkdir -p "$work/prefix/share/doc/other"
before=$(cd "$work/prefix" && find . | LC_ALL=C sort)
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/temperatura share/man/man1/temperatura.1 share/doc/temperatura/LICENSE \
  share/doc/temperatura/README.md; do
  [[ -f $work/prefix/$f ]] || fail "the install lacks $f"
done
[[ -x $work/prefix/bin/temperatura ]] || fail "the installed program is not executable"
cmake -P "$build/uninstall.cmake" >/dev/null
after=$(cd "$work/prefix" && find . | LC_ALL=C sort)
[[ $after == "$before" ]] || fail "after the uninstall the prefix holds: $after"
# Its lists go with it, so that another user's install from this build
# writes its own; an uninstall with nothing to do then says so and fails.
for list in install_manifest.txt install_folders.txt; do
  [[ ! -e $build/$list ]] || fail "the uninstall left $build/$list"
done
uninstall_refuses "no install_manifest.txt"
# A prefix that was not there is gone with it.
cmake --install "$build" --prefix "$work/new/prefix" >/dev/null
cmake -P "$build/uninstall.cmake" >/dev/null
[[ ! -e $work/new/prefix ]] || fail "the uninstall left $(cd "$work/new" && find prefix)"
# An install whose files are gone already is not removed again.
cmake --install "$build" --prefix "$work/gone" >/dev/null
rm -r "$work/gone"
uninstall_refuses "none of the files"
rm "$build/install_manifest.txt" "$build/install_folders.txt"
