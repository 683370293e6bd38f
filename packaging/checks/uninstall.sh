#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The uninstall removes a file only where it is the object an install of
# this build wrote there and holds its bytes, and every folder an install
# made once it is empty, wherever the kernel put them: after an install
# that failed; with a prefix and a DESTDIR through a symbolic link and
# `..`; with folders made through `..` or named with a backslash; after
# installs side by side and installs killed part way; with a file changed
# or turned into a folder since the install; with links, copies, a FIFO, a
# mount or another user's folder on the way, and a prefix swapped while it
# runs; with a path's last name swapped at the worst moments, and killed
# with an object moved aside; after two builds' installs into one prefix;
# after a file cut short; with a log edited by hand; two at once; with a
# file moved by hand, or away and back, or made unreadable, and a folder
# of the install moved away. What it keeps, it names with the reason.
# Usage: bash packaging/checks/uninstall.sh BUILD_DIR
source "$(dirname "$0")/common.sh"

# An install or uninstall that runs longer than this has hung.
limit=120
# The uninstalls note the folders they keep for other builds' uninstalls
# in the user's state folder: the check's own, here.
export XDG_STATE_HOME=$work/state
# Installs side by side, in pairs: enough that an unguarded log loses an
# install's entries in most runs (2 in 20 pairs did, before the lock).
pairs=12
program=$(build_value "$build" program)
installed=("bin/$program" share/man/man1/temperatura.1 share/doc/temperatura/LICENSE
  share/doc/temperatura/README.md)

# Uninstalls, expecting status 0, with what it said in $work/said, its
# message lines joined (CMake wraps them where it likes).
uninstall() {
  timeout "$limit" cmake -P "$build/uninstall.cmake" >"$work/said" 2>&1 ||
    fail "the uninstall ended with status $?: $(cat "$work/said")"
  tr -s ' \n' '  ' <"$work/said" >"$work/words"
  [[ ! -e $build/install_log.txt ]] || fail "the uninstall left its log"
}
# Uninstalls, expecting one of the statuses given (in $status), and keeping
# the log where it fails.
uninstall_ends() {
  status=0
  timeout "$limit" cmake -P "$build/uninstall.cmake" >"$work/said" 2>&1 || status=$?
  tr -s ' \n' '  ' <"$work/said" >"$work/words"
  [[ " $* " == *" $status "* ]] || fail "the uninstall ended with status $status, not $*: $(cat "$work/said")"
  if ((status == 0)); then
    [[ ! -e $build/install_log.txt ]] || fail "the uninstall left its log"
  else
    [[ -e $build/install_log.txt ]] || fail "an uninstall that failed removed its log"
  fi
}
said() { grep -qF -- "$1" "$work/words" || fail "the uninstall did not say \"$1\": $(cat "$work/said")"; }
# What a folder holds: a line for each path, its type, and a file's bytes.
tree() {
  (cd "$1" && find . -printf '%y %p\n' -type f -exec cat {} \; | LC_ALL=C sort)
}

cd "$work"

# A failed install leaves what was there before: the man page and README of
# the install that was there stay, though this install was to write them.
mkdir -p failed/share/man/man1 failed/share/doc/temperatura
echo mine >failed/share/man/man1/temperatura.1
echo mine >failed/share/doc/temperatura/README.md
echo "a file, where the install makes a folder" >failed/bin
before=$(tree failed)
if cmake --install "$build" --prefix failed >"$work/said" 2>&1; then
  fail "the install into a prefix whose bin is a file ended with status 0"
fi
tr -s ' \n' '  ' <"$work/said" >"$work/words"
said "cannot install $work/failed/bin/$program: $work/failed/bin is not a folder"
uninstall
[[ $(tree failed) == "$before" ]] || fail "after a failed install, the uninstall changed: $(tree failed)"
said "Nothing that the installs wrote was left"

# Through a link and `..`, the kernel writes under the link's target's
# parent, not beside the link: that install goes, the user's file there stays.
mkdir -p elsewhere/deep p/bin
ln -s elsewhere/deep link
echo mine >"p/bin/$program"
before=$(tree p)
cmake --install "$build" --prefix link/../p >/dev/null
DESTDIR=link/../staged cmake --install "$build" --prefix /usr >/dev/null
[[ -f elsewhere/p/${installed[0]} && -f elsewhere/staged/usr/${installed[0]} ]] ||
  fail "the installs through link/.. are not where the kernel puts them: $(tree elsewhere)"
uninstall
[[ $(tree elsewhere) == "$(printf '%s\n' 'd .' 'd ./deep')" ]] ||
  fail "the uninstall left of the installs through link/..: $(tree elsewhere)"
[[ $(tree p) == "$before" ]] || fail "the uninstall changed the user's folder beside the link: $(tree p)"

# Folders made on the way through `..` go too, and so do those that an
# install into a name with a backslash makes, taking it for a separator,
# before it fails.
mkdir made
cmake --install "$build" --prefix made/x/../y >/dev/null
cmake --install "$build" --prefix 'made/back\slash' >/dev/null 2>&1 || true
uninstall
[[ -z $(ls -A made) ]] || fail "the uninstall left folders the installs made: $(tree made)"

# Installs side by side from one build take turns: every one succeeds, and
# one uninstall removes them all.
for ((i = 0; i < pairs; ++i)); do
  timeout "$limit" cmake --install "$build" --prefix "side/a$i" >/dev/null 2>"$work/a$i" & a=$!
  timeout "$limit" cmake --install "$build" --prefix "side/b$i" >/dev/null 2>"$work/b$i" & b=$!
  wait "$a" || fail "an install beside another ended with status $?: $(cat "$work/a$i")"
  wait "$b" || fail "an install beside another ended with status $?: $(cat "$work/b$i")"
done
uninstall
[[ ! -e side ]] || fail "after installs side by side, the uninstall left: $(find side | head)"

# An install killed part way leaves its log whole and nothing beside it;
# the uninstall removes what it logged as written and names what it did not.
# Each kill is in a subshell, whose report of it is not shown.
for delay in 0.01 0.03 0.05 0.08 0.12 whole 0.05; do
  if [[ $delay == whole ]]; then
    cmake --install "$build" --prefix killed >/dev/null
  else
    (timeout -s KILL "$delay" cmake --install "$build" --prefix killed >/dev/null 2>&1 || true) 2>/dev/null
  fi
done
leftover=$(find "$build" -maxdepth 1 \( -name 'install_log*' ! -name install_log.txt \) -o -name '*.new')
[[ -z $leftover ]] || fail "a killed install left $leftover"
# The last kill may cut a file short: the uninstall names it, and fails
# until it is gone.
uninstall_ends 0 1
if ((status == 1)); then
  cut_short=$(sed -n 's/^-- Kept: \(.*\), which an install began to write and did not finish.*/\1/p' "$work/said")
  [[ -n $cut_short ]] || fail "the uninstall after killed installs failed: $(cat "$work/said")"
  rm -- "$cut_short"
  uninstall
fi
[[ ! -e killed ]] || grep -q "^-- Kept: " "$work/said" ||
  fail "the uninstall after killed installs left $(tree killed) and named none of it"

# Two builds installed one after the other into one prefix, then both
# uninstalled, in either order: the folders the first install made go once
# empty, and the user's prefix and folder in it stay. The first build is
# this one with its log moved aside with its scripts, as a build moved
# away; the second install writes each file anew over the first's.
mkdir -p two/p/share
before=$(tree two)
builds=("$work/other" "$build")
for order in "0 1" "1 0"; do
  cmake --install "$build" --prefix two/p >/dev/null
  mkdir other && cp "$build/uninstall.cmake" "$build/install-lock.cmake" "$build/install-identity" other
  mv "$build/install_log.txt" other
  cmake --install "$build" --prefix two/p >/dev/null
  for i in $order; do
    timeout "$limit" cmake -P "${builds[i]}/uninstall.cmake" >"$work/said" 2>&1 ||
      fail "the uninstall of ${builds[i]} ended with status $?: $(cat "$work/said")"
  done
  [[ $(tree two) == "$before" ]] || fail "after two builds' uninstalls, in the order $order, there stays: $(tree two)"
  rm -r other
done
grep -qx "made [0-9 ]* $work/two/p/bin" "$XDG_STATE_HOME/temperatura/made-folders" ||
  fail "the first build's uninstall did not note the folders it kept in the user's state folder"

# A file changed since the install stays, and so does a folder where a file
# was written; a file removed is named gone; the rest of the install goes,
# and each is named with its cause.
cmake --install "$build" --prefix changed >/dev/null
echo "my notes" >>changed/share/doc/temperatura/README.md
rm "changed/${installed[1]}"
mkdir -p "changed/${installed[1]}/mine"
rm "changed/${installed[2]}"
uninstall
said "Kept: $work/changed/share/doc/temperatura/README.md, changed since the install wrote it"
said "Kept: $work/changed/${installed[1]}/, a folder now, where the install wrote a file"
said "Gone: $work/changed/${installed[2]}, which an install wrote: removed or moved since"
[[ ! -e changed/${installed[0]} && ! -e changed/${installed[2]} ]] ||
  fail "the uninstall left unchanged files: $(tree changed)"
grep -q "my notes" changed/share/doc/temperatura/README.md || fail "the user's changed README is gone"
! grep -q "sudo" "$work/said" || fail "the uninstall advised sudo for what no permission stops"

# A link at a destination before the install: CMake writes a file in its
# place, which the uninstall removes, and leaves the folders that were there;
# what the link pointed to stays whole, and is not taken for a file the
# install did not finish.
mkdir -p linked/share/doc/temperatura
echo mine >linked-readme
ln -s "$work/linked-readme" linked/share/doc/temperatura/README.md
cmake --install "$build" --prefix linked >/dev/null
uninstall
[[ $(tree linked) == "$(printf '%s\n' 'd .' 'd ./share' 'd ./share/doc' 'd ./share/doc/temperatura')" &&
  $(cat linked-readme) == mine ]] || fail "the uninstall over a link left $(tree linked)"
! grep -q "did not finish" "$work/said" || fail "the uninstall took the link's target for a file cut short"

# A file it may not remove stops it, and keeps the log; the advice to use
# sudo is for a user, not for root, whom no permission stops.
if ((EUID == 0)); then
  echo "as root no folder's permission stops a removal: that case is not tried here"
else
  cmake --install "$build" --prefix locked >/dev/null
  chmod a-w locked/bin
  status=0
  cmake -P "$build/uninstall.cmake" >"$work/said" 2>&1 || status=$?
  chmod u+w locked/bin
  ((status != 0)) || fail "an uninstall that could not remove a file ended with status 0"
  [[ -e $build/install_log.txt ]] || fail "an uninstall that could not remove a file removed its log"
  tr -s ' \n' '  ' <"$work/said" >"$work/words"
  said "cannot remove $work/locked/bin/$program: "
  said "Permission denied; where an install was made as root, uninstall as root (with sudo)"
  uninstall
fi

# What stands at a recorded path is the install's only if it is the object
# the install wrote, reached through the folders it found: a change after
# an install into CASE/p, the user's own files in CASE/u. Each row: the
# change (a function below), the uninstall's status, and what it says (@
# for CASE). Every file that is not the install's stays, whatever stands on
# the way; a status of 1 keeps the log, for another try once it is mended.
change_doc_link() {
  mv p/share/doc/temperatura u/moved && mkdir u/doc && cp u/moved/* u/doc
  ln -s "$PWD/u/doc" p/share/doc/temperatura
}
change_bin_link() { mkdir u/bin && cp "p/bin/$program" u/bin && rm -r p/bin && ln -s "$PWD/u/bin" p/bin; }
change_prefix_link() { mv p u/moved && cp -r u/moved u/copy && ln -s "$PWD/u/copy" p; }
change_doc_copy() {
  cp -r p/share/doc/temperatura u/doc && rm -r p/share/doc/temperatura && cp -r u/doc p/share/doc/temperatura
}
change_fifo() { rm p/share/doc/temperatura/README.md && mkfifo p/share/doc/temperatura/README.md; }
change_hard_link() {
  cp p/share/doc/temperatura/LICENSE u/LICENSE && rm p/share/doc/temperatura/LICENSE
  ln u/LICENSE p/share/doc/temperatura/LICENSE
}
# Root's rows: a mount over a folder of the install, in a mount namespace of
# the uninstall's own; a folder on the way that another user owns, or that
# any user may write.
change_mount() { mkdir u/doc && cp p/share/doc/temperatura/* u/doc; }
change_owner() { chown 65534 .; }
change_world() { chmod 0777 .; }
rows=(
  "doc_link|1|Kept: @/p/share/doc/temperatura/LICENSE, as @/p/share/doc/temperatura is a link, where the install found a folder"
  "bin_link|1|Kept: @/p/bin/$program, as @/p/bin is a link, where the install found a folder"
  "prefix_link|1|Kept: @/p/share/man/man1/temperatura.1, as @/p is a link, where the install found a folder"
  "doc_copy|1|as @/p/share/doc/temperatura is another folder than the install found there, or a mount over it"
  "fifo|0|Kept: @/p/share/doc/temperatura/README.md, a FIFO, a socket or a device now, where the install wrote a file"
  "hard_link|0|Kept: @/p/share/doc/temperatura/LICENSE, another file (a copy, or a link to another) since the install wrote it"
)
if ((EUID == 0)) && unshare --mount --propagation private true 2>/dev/null; then
  rows+=(
    "mount|1|as @/p/share/doc/temperatura is another folder than the install found there, or a mount over it"
    "owner|1|Kept: @/p/bin/$program, as @ may be written by user 65534, and root does not act through it"
    "world|1|Kept: @/p/bin/$program, as @ may be written by any user, and root does not act through it"
  )
else
  echo "not root, or no mount namespace: a mount over the install, and root's uninstall through another user's folder, are not tried"
fi
# The files that are not the install's, by inode: a line each, with its path.
theirs() { find . ! -type d -printf '%i %p\n' | { grep -vwFf "$1" || true; } | LC_ALL=C sort; }
for row in "${rows[@]}"; do
  IFS='|' read -r change expected words <<<"$row"
  mkdir -p "$work/$change/u" && cd "$work/$change"
  cmake --install "$build" --prefix p >/dev/null
  find p -type f -printf '%i\n' >"$work/installed"
  "change_$change"
  before=$(theirs "$work/installed")
  if [[ $change == mount ]]; then
    status=0
    # shellcheck disable=SC2016 # the inner shell's argument
    timeout "$limit" unshare --mount --propagation private bash -c \
      'mount --bind u/doc p/share/doc/temperatura && cmake -P "$0/uninstall.cmake"' "$build" >"$work/said" 2>&1 ||
      status=$?
    tr -s ' \n' '  ' <"$work/said" >"$work/words"
    ((status == expected)) || fail "the uninstall under a mount ended with status $status: $(cat "$work/said")"
  else
    uninstall_ends "$expected"
  fi
  said "${words//@/$PWD}"
  ((expected == 0)) || said "The log stays, for another try"
  [[ $(theirs "$work/installed") == "$before" ]] ||
    fail "after the change $change, the uninstall removed files that are not the install's: $before"
  rm -f "$build/install_log.txt"
  cd "$work"
done

# A file an install could not finish (a full disk, here a limit on file
# size) is named as such, with what to do, and the uninstall fails until it
# is gone; then the folders go too.
status=0
(trap '' XFSZ && ulimit -f 8 && cmake --install "$build" --prefix full >/dev/null 2>&1) || status=$?
((status != 0)) || fail "an install past the limit on file size ended with status 0"
uninstall_ends 1
said "Kept: $work/full/bin/$program, which an install began to write and did not finish: it may be cut short; remove it, or install again"
rm "full/bin/$program"
uninstall
[[ ! -e full ]] || fail "once the file cut short was gone, the uninstall left $(tree full)"

# A log edited by hand: a folder it says an install made, but not what it
# was, is kept and named; a line that no install wrote is named, and the
# uninstall fails, keeping the log; a last line cut short (a full disk)
# names nothing, and is passed over.
mkdir users
for row in "0|making $work/users\n|Kept: $work/users/, which the log says an install made, but not what it was" \
  "1|not a line of the log\n|The log holds a line that no install wrote: not a line of the log" \
  "0|wrote 1 2|Passed over a line of the log that is not whole: wrote 1 2"; do
  IFS='|' read -r expected line words <<<"$row"
  cmake --install "$build" --prefix edited >/dev/null || fail "the install before editing its log failed"
  printf '%b' "$line" >>"$build/install_log.txt"
  uninstall_ends "$expected"
  said "$words"
  [[ -d users && ! -e edited ]] || fail "the uninstall of a log with '$line' left $(tree edited) or removed users/"
  ((expected == 0)) || [[ -e $build/install_log.txt ]] || fail "the uninstall of a log with '$line' removed it"
  rm -f "$build/install_log.txt"
done

# Two uninstalls at once: the second waits for the first, then says that
# nothing is left. Both start while the lock is held, and are let go once
# each is past its check of the log.
cmake --install "$build" --prefix twice >/dev/null
cat >"$work/hold.cmake" <<HOLD
file(LOCK [[$build/install.lock]] GUARD PROCESS)
file(TOUCH [[$work/held]])
execute_process(COMMAND sh -c [[while [ ! -e "\$0" ]; do sleep 0.05; done]] [[$work/go]])
HOLD
cmake -P "$work/hold.cmake" & holder=$!
until [[ -e $work/held ]]; do sleep 0.05; done
cmake -P "$build/uninstall.cmake" >"$work/first" 2>&1 & first=$!
cmake -P "$build/uninstall.cmake" >"$work/second" 2>&1 & second=$!
# Each is past its check of the log once it runs a program (the first, the
# identity program's, makes the lock file, then it sleeps between tries of
# the lock).
declare -A past=()
for ((tries = 0; tries < 1200 && ${#past[@]} < 2; ++tries)); do
  for pid in "$first" "$second"; do
    [[ -z $(cat "/proc/$pid/task/"*/children 2>/dev/null) ]] || past[$pid]=1
  done
  sleep 0.01
done
touch "$work/go"
wait "$holder"
wait "$first" || fail "the first of two uninstalls at once ended with status $?: $(cat "$work/first")"
wait "$second" || fail "the second of two uninstalls at once ended with status $?: $(cat "$work/second")"
[[ ! -e twice && ! -e $build/install_log.txt ]] || fail "two uninstalls at once left $(tree twice)"
[[ $(cat "$work/first" "$work/second" | grep -c "Another uninstall of this build ran meanwhile") == 1 ]] ||
  fail "of two uninstalls at once, not one said that the other had run: $(cat "$work/first" "$work/second")"

# Root does not install through a folder that another user may write; a
# lock that root left in a user's build folder (an older install killed)
# does not stop that user's next install.
if ((EUID == 0)); then
  mkdir -p theirs && chown 65534 theirs
  status=0
  cmake --install "$build" --prefix theirs/p >"$work/said" 2>&1 || status=$?
  tr -s ' \n' '  ' <"$work/said" >"$work/words"
  ((status != 0)) || fail "root's install through another user's folder ended with status 0"
  said "cannot install $work/theirs/p/bin/$program: $work/theirs may be written by user 65534, and root does not act through it"
  [[ -z $(ls -A theirs) ]] || fail "root's install wrote into another user's folder: $(tree theirs)"
  rm -f "$build/install_log.txt"
  chmod o+x "$work"
  mkdir users-build && chown 65534 users-build && touch users-build/install.lock
  setpriv --reuid=65534 --regid=65534 --clear-groups "$build/install-identity" own "$PWD/users-build" \
    install.lock install_log.txt || fail "a user could not take over the lock that root left"
  [[ $(stat -c %u users-build/install.lock users-build/install_log.txt) == $'65534\n65534' ]] ||
    fail "the lock and log are not the build folder owner's: $(ls -ln users-build)"
  # Nor does root note the folders it keeps through a user's state folder
  # that its environment names, and a link of theirs there.
  mkdir users-state noted-by-link && ln -s "$PWD/noted-by-link" users-state/temperatura
  chown -h 65534 users-state users-state/temperatura
  cmake --install "$build" --prefix noted >/dev/null
  echo mine >noted/mine
  XDG_STATE_HOME=$PWD/users-state uninstall
  said "Could not note in $PWD/users-state/temperatura/made-folders the folders kept above"
  [[ -z $(ls -A noted-by-link) ]] || fail "root noted the folders it kept through a user's link: $(tree noted-by-link)"
  rm -rf noted
else
  echo "not root: root's install through another user's folder, and root's leftover lock, are not tried"
fi

# The last name of a path swapped between the uninstall's check and its
# removal: the object removed is the one checked, never what took its name.
# A hook of the suite's (the program that TEMPERATURA_UNINSTALL_TEST_HOOK
# names) runs at the worst moments: before the object is moved aside to
# be checked again, and once it is. Each row: the name the hook acts on,
# what it does, how many objects it puts there, the uninstall's status,
# and what it says (@ for the case's folder). What the hook puts in place,
# a file of the same bytes or a folder, is listed by inode, and must stay;
# so must the install's own object, where the hook only moves it (to
# NAME.moved): the uninstall names it where it now is.
cat >"$work/hook" <<'HOOK'
#!/bin/bash
set -e
[[ $2 == */$HOOK_NAME ]] || exit 0
case $1:$HOOK_DOES in
  before:copy | before:copy-retaken) cp -p "$2" "$2.new" && mv -fT "$2.new" "$2" ;;
  aside:copy-retaken) echo "the user's" >"$2" ;;
  before:folder) rmdir "$2" && mkdir "$2" ;;
  before:moved) mv -T "$2" "$2.moved" && cp -p "$2.moved" "$2" && stat -c %i "$2.moved" >>"$HOOK_LIST" ;;
  before:folder-moved) mv -T "$2" "$2.moved" && mkdir "$2" && stat -c %i "$2.moved" >>"$HOOK_LIST" ;;
  aside:kill) kill -9 "$PPID" && exit 0 ;;
  *) exit 0 ;;
esac
stat -c %i "$2" >>"$HOOK_LIST"
HOOK
chmod +x "$work/hook"
aside=$work/hooked/p/share/doc/temperatura/.uninstall-
for row in "LICENSE|copy|1|0|Kept: @/p/share/doc/temperatura/LICENSE, moved or replaced while the uninstall read it" \
  "LICENSE|copy-retaken|2|1|Kept: @/p/share/doc/temperatura/LICENSE, moved or replaced while the uninstall read it; its name was taken again meanwhile, so what stood there is now $aside" \
  "doc/temperatura|folder|1|0|Kept: @/p/share/doc/temperatura, moved or replaced while the uninstall read it" \
  "LICENSE|moved|2|0|Kept: @/p/share/doc/temperatura/, which holds LICENSE.moved, which an install wrote as @/p/share/doc/temperatura/LICENSE, moved there since" \
  "doc/temperatura|folder-moved|2|0|Kept: @/p/share/doc/, which holds temperatura.moved, which an install wrote as @/p/share/doc/temperatura, moved there since"; do
  IFS='|' read -r name does placed expected words <<<"$row"
  mkdir "$work/hooked" && cd "$work/hooked"
  cmake --install "$build" --prefix p >/dev/null
  : >"$work/listed"
  TEMPERATURA_UNINSTALL_TEST_HOOK=$work/hook HOOK_NAME=$name HOOK_DOES=$does HOOK_LIST=$work/listed \
    uninstall_ends "$expected"
  said "${words//@/$PWD}"
  (($(wc -l <"$work/listed") == placed)) || fail "the hook for $does placed not $placed objects: $(cat "$work/listed")"
  while read -r inode; do
    [[ -n $(find . -inum "$inode") ]] || fail "the uninstall with $does removed what took the name $name: $(tree .)"
  done <"$work/listed"
  rm -f "$build/install_log.txt"
  cd "$work" && rm -rf hooked
done

# An uninstall killed while a file or a folder is moved aside (by the
# hook, at that moment) fails, and the next finds it where it was moved,
# removes it and the folder it was moved into, and then the rest: also
# where the process named in that folder's name still seems to run (a
# killed one not yet reaped, or its number another's since), here this
# check's own.
for row in LICENSE:dead doc/temperatura:dead LICENSE:live; do
  name=${row%:*}
  mkdir "$work/hooked" && cd "$work/hooked"
  cmake --install "$build" --prefix p >/dev/null
  TEMPERATURA_UNINSTALL_TEST_HOOK=$work/hook HOOK_NAME=$name HOOK_DOES=kill uninstall_ends 1
  aside=$(find p -name '.uninstall-*')
  [[ -n $aside ]] || fail "the uninstall killed with $name aside left it nowhere aside"
  [[ $row != *:live ]] || mv "$aside" "${aside%/.uninstall-*}/.uninstall-$$-0"
  uninstall
  [[ ! -e p ]] || fail "after an uninstall killed with $name aside, the next left $(tree p)"
  cd "$work" && rm -rf hooked
done

# The install's program away when the uninstall came to it, and back at
# its path before its folder's turn: named, and the uninstall fails,
# keeping the log, so that the next removes it and the rest.
cat >"$work/hook-back" <<'HOOK'
#!/bin/bash
[[ $1:$2 != before:*/LICENSE ]] || mv -T "$HOOK_AWAY" "${2%/share/doc/temperatura/LICENSE}/bin/$HOOK_PROGRAM"
HOOK
chmod +x "$work/hook-back"
mkdir "$work/hooked" && cd "$work/hooked"
cmake --install "$build" --prefix p >/dev/null
mv -T "p/bin/$program" "$work/away"
TEMPERATURA_UNINSTALL_TEST_HOOK=$work/hook-back HOOK_AWAY=$work/away HOOK_PROGRAM=$program uninstall_ends 1
said "Gone: $PWD/p/bin/$program, which an install wrote: removed or moved since"
said "Kept: $PWD/p/bin/$program, which an install wrote, back since the uninstall passed it: uninstall again"
uninstall
[[ ! -e p ]] || fail "after the program came back, the next uninstall left $(tree p)"
cd "$work" && rm -rf hooked

# The same in a bin folder the user made before the install (as ~/.local/bin
# often is): no folder of the install's is read there, but the program back
# at its path must fail the uninstall all the same, or it stays in no log.
mkdir -p "$work/hooked/p/bin" && cd "$work/hooked"
cmake --install "$build" --prefix p >/dev/null
mv -T "p/bin/$program" "$work/away"
TEMPERATURA_UNINSTALL_TEST_HOOK=$work/hook-back HOOK_AWAY=$work/away HOOK_PROGRAM=$program uninstall_ends 1
uninstall
[[ ! -e p/bin/$program ]] || fail "after the program came back into the user's bin, the uninstall left it"
cd "$work" && rm -rf hooked

# The same, the install's LICENSE back only as its folder's turn comes,
# after the last look at the files: the folder stays, and so must the log.
cat >"$work/hook-late" <<'HOOK'
#!/bin/bash
[[ $1:$2 != before:*/share/doc/temperatura ]] || mv -T "$HOOK_AWAY" "$2/LICENSE"
HOOK
chmod +x "$work/hook-late"
mkdir "$work/hooked" && cd "$work/hooked"
cmake --install "$build" --prefix p >/dev/null
mv -T p/share/doc/temperatura/LICENSE "$work/away"
TEMPERATURA_UNINSTALL_TEST_HOOK=$work/hook-late HOOK_AWAY=$work/away uninstall_ends 0 1
((status == 0)) || uninstall
[[ ! -e p ]] || fail "after LICENSE came back as its folder's turn came, the uninstall left $(tree p)"
cd "$work" && rm -rf hooked

# What an earlier install of this build wrote, moved aside by the user
# before the build was installed again there, is named as the install's: the
# log holds both installs' objects, not only the last one at each path.
mkdir "$work/hooked" && cd "$work/hooked"
cmake --install "$build" --prefix p >/dev/null
mv -T p/share/doc/temperatura/LICENSE p/share/doc/temperatura/LICENSE.first
cmake --install "$build" --prefix p >/dev/null
uninstall_ends 0
said "LICENSE.first, which an install wrote as $PWD/p/share/doc/temperatura/LICENSE, moved there since"
cd "$work" && rm -rf hooked

# A name in a kept folder is the user's to choose, a newline in it too: it
# cannot make a line of the uninstall's own, such as its last.
mkdir "$work/hooked" && cd "$work/hooked"
cmake --install "$build" --prefix p >/dev/null
mv -T p/share/doc/temperatura/LICENSE p/share/doc/temperatura/$'mine\n-- Nothing that the installs wrote was left; their log is removed\nthat is all'
uninstall_ends 0
! grep -qx -- "-- Nothing that the installs wrote was left; their log is removed" "$work/said" ||
  fail "a name with a newline in it made a line of the uninstall's: $(cat "$work/said")"
cd "$work" && rm -rf hooked

# A file of the install that its user made unreadable is kept, named as
# such, not as back at its path, and the uninstall fails; once readable
# again, the next uninstall removes it.
if ((EUID != 0)); then
  mkdir "$work/hooked" && cd "$work/hooked"
  cmake --install "$build" --prefix p >/dev/null
  chmod a-r p/share/doc/temperatura/README.md
  uninstall_ends 1
  said "Kept: $PWD/p/share/doc/temperatura/README.md, the install's, unreadable: Permission denied now: make it readable, and uninstall again"
  ! grep -qF "back since the uninstall passed it" "$work/words" ||
    fail "the uninstall named an unreadable file of the install as back: $(cat "$work/said")"
  chmod u+r p/share/doc/temperatura/README.md
  uninstall
  [[ ! -e p ]] || fail "after an unreadable file was made readable, the uninstall left $(tree p)"
  cd "$work" && rm -rf hooked
  # The folder that holds the install's files made unsearchable: its files
  # cannot even be looked at, so the uninstall fails and keeps the log;
  # once searchable again, the next uninstall removes them.
  for folder in share/doc/temperatura bin; do
    mkdir "$work/hooked" && cd "$work/hooked"
    cmake --install "$build" --prefix p >/dev/null
    chmod a-x "p/$folder"
    uninstall_ends 1
    chmod u+x "p/$folder"
    uninstall
    [[ ! -e p ]] || fail "after $folder was made searchable again, the uninstall left $(tree p)"
    cd "$work" && rm -rf hooked
  done
else
  echo "as root no file or folder is unreadable: the cases of an unreadable file and folder are not tried here"
fi

# A folder of the install moved away: the uninstall fails, saying to put it
# back; put back as it says (its folders made again where they went), the
# next uninstall removes it and what it holds.
mkdir "$work/hooked" && cd "$work/hooked"
cmake --install "$build" --prefix p >/dev/null
mv -T p/share/doc/temperatura "$work/away"
uninstall_ends 1
said "Kept: $PWD/p/share/doc/temperatura/LICENSE, as $PWD/p/share/doc/temperatura is gone from where the install found it: put it back"
mkdir -p p/share/doc && mv -T "$work/away" p/share/doc/temperatura
uninstall_ends 0
[[ ! -e p/share/doc/temperatura ]] || fail "the folder put back as the uninstall said stayed: $(tree p)"
cd "$work" && rm -rf hooked

# A folder kept for a file of the user's in a folder the install made
# below it holds what the install made: it is not said to hold only what no
# install wrote.
mkdir "$work/hooked" && cd "$work/hooked"
cmake --install "$build" --prefix p >/dev/null
echo mine >p/share/doc/temperatura/notes
uninstall_ends 0
said "Kept: $PWD/p/share/doc/temperatura/, which holds what no install of this build wrote"
! grep -qF "Kept: $PWD/p/share/doc/, which holds what no install of this build wrote" "$work/words" ||
  fail "the folder that holds the install's kept folder was said to hold none of it: $(cat "$work/said")"
cd "$work" && rm -rf hooked

# An object of the install left aside, by an uninstall killed then or kept
# there changed as its name was taken meanwhile, is found by the next
# uninstall also where its name holds the user's file by then: removed, or
# named where it is, never left in the uninstall's own folder unsaid. Each
# row: a change before the uninstall (none, or an edit of LICENSE), and what
# the hook does with LICENSE aside besides writing the user's at its name.
cat >"$work/hook-aside" <<'HOOK'
#!/bin/bash
[[ $1:$2 == aside:*/LICENSE ]] || exit 0
echo "the user's" >"$2"
[[ $HOOK_DOES != kill ]] || kill -9 "$PPID"
HOOK
chmod +x "$work/hook-aside"
for row in none:kill edit:retaken; do
  mkdir "$work/hooked" && cd "$work/hooked"
  cmake --install "$build" --prefix p >/dev/null
  [[ $row != edit:* ]] || echo "the user's edit" >>p/share/doc/temperatura/LICENSE
  TEMPERATURA_UNINSTALL_TEST_HOOK=$work/hook-aside HOOK_DOES=${row#*:} uninstall_ends 1
  uninstall_ends 0 1
  aside=$(find "$PWD/p" -path '*/.uninstall-*/LICENSE')
  [[ -z $aside ]] || said "$aside"
  rm -f "$build/install_log.txt"
  cd "$work" && rm -rf hooked
done

# A race: while the uninstall runs, its prefix is swapped again and again
# for a link to files of the same names, of other bytes. Those are never
# removed; what the uninstall could not reach it names, and keeps the log,
# so that once the prefix is back an uninstall removes the rest. As root,
# the prefix is under a folder another user owns, who swaps it.
tries=20 kept=0
mkdir -p race/owner && cd race/owner
for f in "${installed[@]}"; do
  mkdir -p "../u/$(dirname "$f")" && echo "not the install's" >"../u/$f"
done
before=$(tree ../u)
as_swapper=()
if ((EUID == 0)); then
  chmod o+x "$work" "$work/race"
  as_swapper=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
for ((try = 0; try < tries; ++try)); do
  cmake --install "$build" --prefix "$PWD/p" >/dev/null
  [[ -z ${as_swapper[*]} ]] || chown 65534 .
  # The swapper stops when told, or when the check's folder is gone with
  # the check; mv -T never moves a folder into another.
  # shellcheck disable=SC2016 # the swapper's own shell
  "${as_swapper[@]}" bash -c 'until [[ -e ../stop || ! -d ../u ]]; do
      mv -T p p.aside && ln -s ../u p && rm p && mv -T p.aside p
    done 2>/dev/null' & swapper=$!
  uninstall_ends 0 1
  touch ../stop
  wait "$swapper" || true
  rm ../stop
  [[ ! -L p ]] || rm p
  [[ ! -e p.aside ]] || mv -T p.aside p
  kept=$((kept + status))
  [[ $(tree ../u) == "$before" ]] || fail "the uninstall during a race removed files not the install's: $(tree ../u)"
  if ((status == 1)); then
    [[ -z ${as_swapper[*]} ]] || chown 0 .
    uninstall
  fi
  [[ ! -e p ]] || fail "after a race, the uninstall left $(tree p)"
done
echo "in $tries races, $kept uninstalls kept what they could not reach, and named it"
cd "$work"
