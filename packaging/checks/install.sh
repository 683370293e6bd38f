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
# so and fails. A ~ that no shell expanded, and links at the lock and the
# log, stop the install; a moved build's uninstall reads its own log, and
# fails where it cannot remove it. As root, a prefix or DESTDIR by another
# user's link or folder stops the install. A build without an uninstall (given
# without-uninstall) is checked to install.
# Usage: bash packaging/checks/install.sh BUILD_DIR [without-uninstall]
source "$(dirname "$0")/common.sh"

# An install or uninstall that runs longer than this has hung.
limit=120
# The uninstalls note the folders they keep for other builds' uninstalls
# in the user's state folder: the check's own, here.
export XDG_STATE_HOME=$work/state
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

# A ~ that no shell expanded, at the start of DESTDIR or the prefix, is
# refused before anything is written, in the home folder or in the log.
mkdir "$work/home"
for given in "DESTDIR=~/stage --prefix /usr" "DESTDIR= --prefix ~/p"; do
  read -r destdir prefix_option prefix <<<"$given"
  status=0
  HOME=$work/home env "$destdir" cmake --install "$build" "$prefix_option" "$prefix" >"$work/said" 2>&1 ||
    status=$?
  ((status != 0)) || fail "the install with $given ended with status 0"
  [[ $(tr -s ' \n' '  ' <"$work/said") == *"begins with a ~ that no shell expanded"* ]] ||
    fail "the install with $given did not say why it stopped: $(cat "$work/said")"
  [[ -z $(ls -A "$work/home") && ! -e $build/install_log.txt ]] ||
    fail "the install with $given wrote: $(tree "$work/home") $(ls "$build")"
done

# Links at the lock and the log are not followed: the install stops, and
# what they point to stays as it was.
echo "the user's" >"$work/target"
for name in install.lock install_log.txt; do
  [[ ! -e $build/$name ]] || mv "$build/$name" "$work/saved"
  ln -s "$work/target" "$build/$name"
  status=0
  cmake --install "$build" --prefix "$work/linked" >"$work/said" 2>&1 || status=$?
  rm "$build/$name"
  [[ ! -e $work/saved ]] || mv "$work/saved" "$build/$name"
  ((status != 0)) || fail "the install through a link at $name ended with status 0"
  [[ $(tr -s ' \n' '  ' <"$work/said") == *"$build/$name is not a file (a link, say)"* ]] ||
    fail "the install through a link at $name did not say so: $(cat "$work/said")"
  [[ $(cat "$work/target") == "the user's" && ! -e $work/linked ]] ||
    fail "the install through a link at $name wrote $(ls -l "$work/target") $(tree "$work/linked")"
done

# The uninstall reads the log beside it: a build folder moved (its scripts,
# program, lock and log), its uninstall removes that build's installs and
# never those of the build made since in its place. Where it cannot remove
# its log (a folder it may not write), it says so and fails.
install_to --prefix "$work/old"
mkdir "$work/moved"
cp "$build/uninstall.cmake" "$build/install-lock.cmake" "$build/install-identity" "$build/install.lock" "$work/moved"
mv "$build/install_log.txt" "$work/moved"
install_to --prefix "$work/new"
status=0 expected=1
if ((EUID != 0)); then
  chmod a-w "$work/moved"
  timeout "$limit" cmake -P "$work/moved/uninstall.cmake" >"$work/said" 2>&1 || status=$?
  chmod u+w "$work/moved"
elif unshare --mount --propagation private true 2>/dev/null; then
  # Root may write any folder but one on a read-only mount, made in a mount
  # namespace of the uninstall's own; its lock, a file mounted over, stays
  # writable.
  cp "$work/moved/install.lock" "$work/lock"
  # shellcheck disable=SC2016 # the inner shell's arguments
  timeout "$limit" unshare --mount --propagation private sh -c 'mount --bind -o ro "$0" "$0" &&
    mount --bind "$1" "$0/install.lock" && cmake -P "$0/uninstall.cmake"' "$work/moved" "$work/lock" \
    >"$work/said" 2>&1 || status=$?
else
  echo "root with no mount namespace: an uninstall that cannot remove its log is not tried"
  expected=0
  timeout "$limit" cmake -P "$work/moved/uninstall.cmake" >"$work/said" 2>&1 || status=$?
fi
((status == expected)) || fail "the moved build's uninstall ended with status $status: $(cat "$work/said")"
((expected == 0)) || [[ $(tr -s ' \n' '  ' <"$work/said") == *"cannot remove $work/moved/install_log.txt: "* ]] ||
  fail "the uninstall did not say it could not remove its log: $(cat "$work/said")"
[[ ! -e $work/old && -x $work/new/bin/$program ]] ||
  fail "the moved build's uninstall did not remove its own install alone: $(tree "$work/old") $(tree "$work/new")"
uninstall_from "$work/elsewhere"
[[ ! -e $work/new ]] || fail "the uninstall left $(tree "$work/new")"

# As root, the path as given (CMake writes by it, not by the path
# resolved) is walked too: a prefix or DESTDIR that is another user's link,
# in their folder or in root's, or root's link into their folder, stops the
# install, named, before anything is written where any of them lead.
if ((EUID == 0)); then
  mkdir -p "$work/theirs" "$work/roots"
  chown 65534 "$work/theirs"
  ln -s "$work/roots" "$work/theirs/link"
  ln -s "$work/roots" "$work/their-link"
  ln -s "$work/theirs" "$work/root-link"
  chown -h 65534 "$work/theirs/link" "$work/their-link"
  rows=(
    "|$work/theirs/link|$work/theirs may be written by user 65534"
    "$work/theirs/link|/usr|$work/theirs may be written by user 65534"
    "|$work/their-link|$work/their-link is a link of user 65534, and root does not follow it"
    "$work/their-link|/usr|$work/their-link is a link of user 65534, and root does not follow it"
    "|$work/root-link/p|$work/theirs may be written by user 65534"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r destdir prefix reason <<<"$row"
    status=0
    DESTDIR=$destdir timeout "$limit" cmake --install "$build" --prefix "$prefix" >"$work/said" 2>&1 || status=$?
    ((status != 0)) || fail "root's install with DESTDIR=$destdir, prefix $prefix ended with status 0"
    [[ $(tr -s ' \n' '  ' <"$work/said") == *"cannot install $destdir$prefix/bin/$program: $reason"* ]] ||
      fail "root's install with DESTDIR=$destdir, prefix $prefix did not say why it stopped: $(cat "$work/said")"
    [[ -z $(find "$work/roots" "$work/theirs" -mindepth 1 ! -path "$work/theirs/link") ]] ||
      fail "root's install with DESTDIR=$destdir, prefix $prefix wrote: $(tree "$work/roots") $(tree "$work/theirs")"
  done
  rm -f "$build/install_log.txt"
else
  echo "not root: root's install by a prefix or DESTDIR through another user's link or folder is not tried"
fi
