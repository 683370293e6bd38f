#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Runs the printer check in full on a built preset, in PARTS parts
# (print_check --part=I/PARTS) one after another, each on every core the
# process may use, under the preset's qemu-user program; a sitting may stop
# anywhere, and the next starts at the first part with no result. Each
# part's result is written as it ends, to build/PRESET/print-parts/PARTS/I:
# "part I/PARTS: N values, M mismatches, S s", and with a mismatch the
# check's own lines, which name the value and the text printed. At the end
# it sums the parts. Nothing in CI runs it: the full runs take hours.
# Usage: bash tools/print-parts.sh PRESET [PARTS]    (build it first)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
preset=${1:?usage: bash tools/print-parts.sh PRESET [PARTS]}
# 32 parts, so that a sitting loses at most one part's work: each took 41 to
# 95 s on 13 or 15 cores (s390x, ppc64le, mips64el; docs/targets.md).
parts=${2:-32}
build=build/$preset
check=$build/tests/print_check
[[ -x $check ]] || { echo "no $check: configure and build the preset first" >&2; exit 2; }
# A port's check is static, so its qemu-user program runs it as it is.
emulator=()
value=$(cache_value "$build" TEMPERATURA_EMULATOR 2>/dev/null || true)
[[ -z $value ]] || emulator=("$value")
results=$build/print-parts/$parts
mkdir -p "$results"

for ((i = 0; i < parts; ++i)); do
  [[ ! -s $results/$i ]] || continue
  start=$SECONDS
  status=0
  "${emulator[@]}" "$check" "--part=$i/$parts" >"$results/$i.out" 2>/dev/null || status=$?
  verdict=$(grep -E '^print: [0-9]+ values, [0-9]+ mismatches$' "$results/$i.out" || true)
  [[ -n $verdict ]] || { echo "part $i/$parts ended with status $status and no verdict" >&2; exit 1; }
  # The result appears whole or not at all.
  { echo "part $i/$parts: ${verdict#print: }, $((SECONDS - start)) s, status $status"
    grep -v '^print: ' "$results/$i.out" || true; } >"$results/$i.new"
  mv "$results/$i.new" "$results/$i"
  rm "$results/$i.out"
  head -n 1 "$results/$i"
  if [[ $verdict != *", 0 mismatches" || $status != 0 ]]; then
    echo "a mismatch: stop, and keep $results/$i, which names the value and the text" >&2
    exit 1
  fi
done

# The sum: every part's values, the mismatches, and the slowest part.
for ((i = 0; i < parts; ++i)); do head -n 1 "$results/$i"; done |
  awk '/^part / { ++n; values += $3; mismatches += $5; if ($7 > slowest) slowest = $7 }
    END { printf "%s: %d of %d parts, %.0f values, %d mismatches, slowest part %d s\n",
          preset, n, parts, values, mismatches, slowest }' \
    preset="$preset" parts="$parts"
