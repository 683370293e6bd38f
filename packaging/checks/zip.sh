#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The release's Windows zip of this build: the files it must hold, each
# text with CRLF line ends, notices that name every package the program
# holds parts of, and a program that gives every row of the dialogue table
# once unpacked.
# Usage: bash packaging/checks/zip.sh BUILD_DIR [EMULATOR...]
source "$(dirname "$0")/common.sh"
zip=$(artifact zip)
(cd "$work" && cmake -E tar xf "$zip")
folder=$work/$(basename "$zip" .zip)
for f in temperatura.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [[ -f $folder/$f ]] || fail "the zip lacks $f"
done
has_notices "$folder/THIRD-PARTY-NOTICES.txt"
spdx_relates_components "$zip"
for f in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [[ $(grep -c $'\r$' "$folder/$f") == $(wc -l <"$folder/$f") ]] || fail "$f has lines not ended in CRLF"
done
bash "$dialogue/dialogue.sh" "$dialogue/dialogue.tsv" all crlf "$@" "$folder/temperatura.exe"
