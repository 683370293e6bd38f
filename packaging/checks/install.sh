#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Plain installs of this build, and their uninstall, which takes away every
# file and folder the installs wrote, wherever they went, and its lists, and
# nothing else: a prefix that holds another program's folder; relative
# prefixes and DESTDIRs, uninstalled from another folder; a DESTDIR over a
# prefix that holds another copy of the program; a prefix with the
# characters that CMake's lists split at; files deleted by hand, and a
# folder that holds a file of the user's. An uninstall with no lists says
# so and fails.
# Usage: bash packaging/checks/install.sh BUILD_DIR [without-uninstall]
source "$(dirname "$0")/common.sh"

# An install or uninstall that runs longer than this has hung.
limit=120
lists=(install_log.txt install_manifest.txt)

install_to() {
  timeout "$limit" cmake --install "$build" "$@" >/dev/null || fail "the install $* ended with status $?"
}

# Uninstalls from the folder given, and expects status 0.
uninstall_from() {
  (cd "$1" && timeout "$limit" cmake -P "$build/uninstall.cmake" >"$work/said") ||
    fail "the uninstall ended with status $?: $(cat "$work/said")"
  for list in "${lists[@]}"; do
    [[ ! -e $build/$list ]] || fail "the uninstall left $build/$list"
  done
}

# What a folder holds: a line for each path, with its type, and its size if a file.
tree() {
  (cd "$1" && find . \( -type f -printf 'f %s %p\n' \) -o -printf '%y %p\n' | LC_ALL=C sort)
}

# The program's file name: temperatura, or temperatura.wasm for WASI.
program=$(build_value "$build" program)
mkdir -p "$work/prefix/share/doc/other" "$work/here" "$work/elsewhere"
before=$(tree "$work/prefix")
install_to --prefix "$work/prefix"
for f in bin/$program share/man/man1/temperatura.1 share/doc/temperatura/LICENSE \
  share/doc/temperatura/README.md; do
  [[ -f $work/prefix/$f ]] || fail "the install lacks $f"
done
[[ -x $work/prefix/bin/$program ]] || fail "the installed program is not executable"
# A build whose machine does not run what it builds (a cross-built port,
# WASI) installs without a log, and has no uninstall to try.
if [[ ${1:-} == without-uninstall ]]; then
  [[ ! -e $build/uninstall.cmake && ! -e $build/install_log.txt ]] ||
    fail "a build without an uninstall made uninstall.cmake or a log"
  echo "this build's machine does not run what it builds: it has no uninstall to try"
  exit 0
fi
uninstall_from "$work/elsewhere"
[[ $(tree "$work/prefix") == "$before" ]] || fail "after the uninstall the prefix holds: $(tree "$work/prefix")"

# With no lists, there is nothing to go by: the uninstall says so and fails.
status=0
cmake -P "$build/uninstall.cmake" >/dev/null 2>"$work/errors" || status=$?
((status != 0)) || fail "an uninstall with no lists ended with status 0"
# CMake wraps a message's lines where it likes: its words are compared.
[[ $(tr -s ' \n' '  ' <"$work/errors") == *"has not been installed"* ]] ||
  fail "the uninstall did not say it has not been installed: $(cat "$work/errors")"

# Relative paths are the caller's folder's; several installs from one build
# go in its lists, and one uninstall, from anywhere, takes them all away.
(cd "$work/here" && install_to --prefix inst)
(cd "$work/here" && DESTDIR=stage install_to --prefix "$work/usr")
[[ -x $work/here/inst/bin/$program && -x $work/here/stage$work/usr/bin/$program ]] ||
  fail "the relative installs are not where their paths say: $(tree "$work/here")"
uninstall_from "$work/elsewhere"
[[ -z $(ls -A "$work/here") ]] || fail "the uninstall left $(tree "$work/here")"

# A DESTDIR install is removed where it was staged, never under its prefix.
mkdir -p "$work/usr/bin"
echo "another build" >"$work/usr/bin/$program"
before=$(tree "$work/usr")
DESTDIR=$work/stage install_to --prefix "$work/usr"
uninstall_from "$work/elsewhere"
[[ ! -e $work/stage ]] || fail "the uninstall left $(tree "$work/stage")"
[[ $(tree "$work/usr") == "$before" ]] || fail "the uninstall of a staged install changed the prefix"

# A path is one line of a list, whatever it holds.
echo "the user's notes" >"$work/notes"
install_to --prefix "$work/notes;[v2"
uninstall_from "$work/elsewhere"
[[ $(cat "$work/notes" 2>/dev/null) == "the user's notes" ]] || fail "the uninstall removed $work/notes"
[[ ! -e "$work/notes;[v2" ]] || fail "the uninstall left $(tree "$work/notes;[v2")"

# Files deleted by hand: the folders the install made go all the same; a
# file of the user's keeps its folder.
install_to --prefix "$work/gone"
rm "$work/gone/bin/$program" "$work"/gone/share/man/man1/* "$work"/gone/share/doc/temperatura/*
echo "mine" >"$work/gone/share/doc/temperatura/mine"
uninstall_from "$work/elsewhere"
[[ $(tree "$work/gone") == "$(printf '%s\n' 'd .' 'd ./share' 'd ./share/doc' 'd ./share/doc/temperatura' \
  'f 5 ./share/doc/temperatura/mine')" ]] ||
  fail "the uninstall did not leave the user's file alone in its folder: $(tree "$work/gone")"
