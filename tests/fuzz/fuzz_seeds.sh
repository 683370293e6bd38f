#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Writes the standard input of each dialogue table row as a file of the fuzz
# target's seed corpus, so that the seeds follow the table.
# Usage: fuzz_seeds.sh TABLE DIRECTORY
set -euo pipefail
table=$1 dir=$2
mkdir -p "$dir"
while IFS=$'\t' read -r name _ _ _ input; do
  [[ $name == '#'* || $input == '<'* ]] && continue
  printf '%b' "$input" >"$dir/$name"
done <"$table"
