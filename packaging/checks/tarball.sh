#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The release's tar.gz of this build: the files it must hold, notices
# that name every package the program holds parts of, and a program that
# gives every row of the dialogue table once unpacked.
# Usage: bash packaging/checks/tarball.sh BUILD_DIR [EMULATOR...]
source "$(dirname "$0")/common.sh"
archive=$(shipped tar.gz)
tar -xzf "$archive" -C "$work"
folder=$work/$(basename "$archive" .tar.gz)
for f in temperatura temperatura.1 README.md LICENSE THIRD-PARTY-NOTICES.txt; do
  [[ -f $folder/$f ]] || fail "the archive lacks $f"
done
# The program runs with its user's rights alone: no set-user-ID or
# set-group-ID bit (the VEX document rests on it).
mode=$(tar -tvzf "$archive" "$(basename "$folder")/temperatura" | cut -c1-10)
[[ $mode == -rwxr-xr-x ]] || fail "the program's mode in the archive is $mode"
bash "$dialogue/dialogue.sh" "$dialogue/dialogue.tsv" all lf "$@" "$folder/temperatura"
