#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Checks what the README and the man page show against the program and the
# build: their example dialogues, run and compared byte for byte, that the
# README's build command is the one the notices give for relinking, every
# preset and test label the documents name, every preset in the targets'
# tables, the version in the release's file names, the Windows README.txt's
# and the installed README's runs, that the maintainers' guide has a line for
# every label, and that no sentence of the documents is too long to follow.
# Usage: docs/check.sh SOURCE_DIR BUILD_DIR PROGRAM
set -euo pipefail
source=$1 build=$2 program=$3
readme=$source/README.md page=$source/src/temperatura.1
source "$source/tools/lib.sh"
failed=0
fail() { echo "$*"; failed=1; }
# The cells of a column of a document's tables, their code spans unquoted.
# shellcheck disable=SC2016 # the backquotes are Markdown's
column() { debian_python "$source/tools/markdown.py" column "$1" "$2" | sed -E 's/^`([^`]*)`$/\1/'; }

# The README's first block is a run at a terminal: the answers 1 and 37 are
# typed lines of their own, and the result line ends without a newline.
# The gloss of its lines, in a table below it, is the README's alone.
expected=$(debian_python "$source/tools/markdown.py" code-block "$readme" "# temperatura" 1 |
  grep -vx -e '\$ temperatura' -e 1 -e 37)
actual=$(printf '1\n37\n' | "$program"; echo x)
[[ ${actual%x} == "$expected" ]] || fail "the README's dialogue is not the program's"

# So is the README of the installed or unpacked program.
expected=$(debian_python "$source/tools/markdown.py" code-block "$source/src/readme-linux.md" "# temperatura" 1 |
  grep -vx -e '\$ temperatura' -e 1 -e 37)
actual=$(printf '1\n37\n' | "$program"; echo x)
[[ ${actual%x} == "$expected" ]] || fail "the installed README's dialogue is not the program's"

# The man page's run is the same one, set without trailing blanks.
expected=$(sed -n '/^An interactive run/,/^\.Ed/p' "$page" | sed '1,2d;$d' | grep -vx -e '\$ temperatura' -e 1 -e 37)
actual=$(printf '1\n37\n' | "$program" | sed 's/ *$//')
[[ $actual == "$expected" ]] || fail "the man page's dialogue is not the program's"
actual=$(printf '0 98.6' | "$program")
[[ $actual == *$'\nT= 98.599998\n'* && $actual == *" Temperatura gradusebshi = 37.000000" ]] ||
  fail "the man page's piped run is not the program's"

# The Windows zip's README.txt shows a run in cmd, the answers typed on one
# line and cmd's prompt after the result, which has no line end.
expected=$(sed -n '/^    C:\\>temperatura.exe$/,/C:\\>$/p' "$source/src/readme-windows.txt" | sed '1d; s/^    //' |
  grep -vx '1 37' | sed 's/C:\\>$//')
actual=$(printf '1 37' | "$program" | sed 's/ *$//')
[[ -n $expected && $actual == "$expected" ]] || fail "the Windows README.txt's dialogue is not the program's"

# A user's plain build is the build the notices tell how to relink.
relink=$(grep -o 'cmake -S \. -B build/plain && cmake --build build/plain' "$source/packaging/package.py")
[[ -n $relink ]] || fail "the notices give no plain build to relink with"
grep -q "$relink" "$readme" || fail "the README's build command is not the notices' \"$relink\""

documents=("$readme" "$source/CONTRIBUTING.md" "$source"/docs/*.md)
# A newcomer follows the documents' prose in short sentences: none over
# most_words words (code blocks and tables are not prose).
most_words=60
sentences=$(debian_python "$source/tools/markdown.py" long-sentences "$most_words" "${documents[@]}") ||
  fail "$sentences"
presets=$(visible_presets)
targets=$(column "$source/docs/targets.md" preset)
# Presets as commands and folders name them, and as the targets' tables do.
for preset in $({
  grep -ohE -e '--preset [a-z0-9-]+' -e 'build/[a-z0-9-]+' "${documents[@]}" | sed -E 's/.*[ /]//'
  echo "$targets"
} | grep -vx -e debian -e plain -e sysroot | sort -u); do
  grep -qx "$preset" <<<"$presets" || fail "the documents name a preset $preset that does not exist"
done
# Every preset is named in the targets' document, and every shipped one has
# its row in both of its tables: the targets and their proof.
for preset in $presets; do
  grep -q "\`$preset\`" "$source/docs/targets.md" || fail "docs/targets.md does not name the preset $preset"
done
for shipped in $(shipped_presets); do
  rows=$(grep -cx "$shipped" <<<"$targets" || true)
  ((rows >= 2)) || fail "docs/targets.md has $rows rows for the shipped preset $shipped, not one in each table"
done
# The release's file names that the documents show carry the project's version.
version=$(build_value "$build" version)
while read -r name; do
  [[ $name == temperatura[-_]"$version" ]] || fail "the documents name $name, but the version is $version"
done < <(grep -ohE 'temperatura[-_][0-9]+\.[0-9]+\.[0-9]+' "${documents[@]}" | sort -u)
labels=$(ctest --test-dir "$build" --print-labels | sed -n 's/^  //p')
# shellcheck disable=SC2016 # the backquotes are Markdown's
while read -r label; do
  grep -qx "$label" <<<"$labels" || fail "the documents name a test label $label that does not exist"
done < <(grep -ohE -e '-L [a-z-]+' -e 'label `[a-z-]+`' "${documents[@]}" | sed -E 's/.*[ `]([a-z-]+)`?$/\1/' | sort -u)
# Every label of the build has its line in the maintainers' guide.
guide_labels=$(column "$source/CONTRIBUTING.md" label)
for label in $labels; do
  grep -qx "$label" <<<"$guide_labels" || fail "CONTRIBUTING.md has no line for the label $label"
done
exit $failed
