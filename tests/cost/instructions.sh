#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Holds the reader's cost per character of a long number under a bound,
# counted in instructions by valgrind, which gives the same count for the
# same program and input however busy the machine is; no time is measured.
# Two runs, of a number with 2^22 digits more than the other, cancel what
# a run costs whatever its input.
# Usage: bash tests/cost/instructions.sh BOUND PROGRAM
#   BOUND is the most instructions a digit may take, on average.
set -euo pipefail
bound=$1 program=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/instructions.XXXXXX")
trap 'rm -rf "$work"' EXIT

extra=$((1 << 22))
# The digits past the 200 that a number keeps take the reader's longest
# road: each is looked at once and dropped.
number() { printf '1 1.' && head -c "$1" /dev/zero | tr '\0' 0 && printf 1; }
number 300 >"$work/short"
number $((300 + extra)) >"$work/long"

count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" <"$1" 2>"$work/log" >/dev/null ||
    { cat "$work/log"; exit 1; }
  sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$work/log"
}
short=$(count "$work/short") long=$(count "$work/long")
[[ -n $short && -n $long ]] || { echo "valgrind gave no count"; cat "$work/log"; exit 1; }
per_digit=$(((long - short) * 100 / extra))
printf '%d.%02d instructions a digit (at most %d): %d for the long number, %d for the short\n' \
  $((per_digit / 100)) $((per_digit % 100)) "$bound" "$long" "$short"
((per_digit <= bound * 100))
