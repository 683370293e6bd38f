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
zip=$(shipped zip)
(cd "$work" && cmake -E tar xf "$zip")
folder=$work/$(basename "$zip" .zip)
for f in temperatura.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [[ -f $folder/$f ]] || fail "the zip lacks $f"
done
for f in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [[ $(grep -c $'\r$' "$folder/$f") == $(wc -l <"$folder/$f") ]] || fail "$f has lines not ended in CRLF"
done
# The oldest Windows is Vista where the program imports GetTickCount64,
# which came with Vista (Debian 12's winpthreads calls it; Debian 13's asks
# for it at run time), and otherwise what its PE header asks, the imports
# read here with binutils; a function the table of imports lacks (the same
# program, importing GetLastErrox) fails.
windows() { debian_python "$source/packaging/program.py" windows "$1" 2>&1; }
said=$(windows "$folder/temperatura.exe") || fail "no oldest Windows for the program: $said"
imports=$(x86_64-w64-mingw32-objdump -p "$folder/temperatura.exe")
if grep -Eq '\sGetTickCount64$' <<<"$imports"; then
  [[ $said == "Windows Vista or later, which GetTickCount64 of KERNEL32.dll needs "* ]] ||
    fail "the program imports GetTickCount64, but the oldest Windows is not Vista: $said"
else
  [[ $said == *" or later, as its PE header asks for "* ]] || fail "the oldest Windows is not the PE header's: $said"
fi
sed 's/GetLastError/GetLastErrox/' "$folder/temperatura.exe" >"$work/renamed.exe"
said=$(windows "$work/renamed.exe") && fail "an import the table lacks passed: $said"
[[ $said == *"KERNEL32.dll!GetLastErrox"* ]] || fail "an import the table lacks is not named: $said"
bash "$dialogue/dialogue.sh" "$dialogue/dialogue.tsv" all crlf "$@" "$folder/temperatura.exe"
