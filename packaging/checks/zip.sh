#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The release's Windows zip of this build: the files it must hold, each
# text with CRLF line ends, notices that name every package the program
# holds parts of, and a program that gives every row of the dialogue table
# once unpacked; and the oldest Windows that INDEX.md gives for it, which
# its imports decide.
# Usage: bash packaging/checks/zip.sh BUILD_DIR [EMULATOR...]
source "$(dirname "$0")/common.sh"
zip=$(artifact zip)
(cd "$work" && cmake -E tar xf "$zip")
folder=$work/$(basename "$zip" .zip)
for f in temperatura.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [[ -f $folder/$f ]] || fail "the zip lacks $f"
done
has_notices "$folder/THIRD-PARTY-NOTICES.txt"
spdx_relates_components zip
for f in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [[ $(grep -c $'\r$' "$folder/$f") == $(wc -l <"$folder/$f") ]] || fail "$f has lines not ended in CRLF"
done
# GetTickCount64, which winpthreads calls, came with Vista; a function the
# table of imports lacks (the same program, importing GetTickCount65) fails.
windows() { debian_python "$source/packaging/program.py" windows "$1" 2>&1; }
said=$(windows "$folder/temperatura.exe") || fail "no oldest Windows for the program: $said"
[[ $said == "Windows Vista or later, "* ]] || fail "the oldest Windows is not Vista: $said"
sed 's/GetTickCount64/GetTickCount65/' "$folder/temperatura.exe" >"$work/renamed.exe"
said=$(windows "$work/renamed.exe") && fail "an import the table lacks passed: $said"
[[ $said == *"KERNEL32.dll!GetTickCount65"* ]] || fail "an import the table lacks is not named: $said"
bash "$dialogue/dialogue.sh" "$dialogue/dialogue.tsv" all crlf "$@" "$folder/temperatura.exe"
