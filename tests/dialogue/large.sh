#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Feeds the program an input with a gigabyte-long run in it and checks the
# whole output and that peak memory stays within 1 MiB of a short run's.
# Prints the figures it measured; how fast it reads is bench/large.sh's.
# Usage: large.sh CASE COMMAND...
#   CASE is number, space, selector or zero-selector.
set -euo pipefail
case=$1
shift
source "$(dirname "$0")/transcript.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A gigabyte is far beyond any buffer of the program's or the C library's.
run_bytes=$((1 << 30))

# Writes $run_bytes zero bytes, for tr to turn into the run's character.
run() { head -c "$run_bytes" /dev/zero; }

# Writes the input of this case around a run of $run_bytes bytes.
generate() {
  case $case in
    number) printf '1 16777217.' && run | tr '\0' 0 && printf 1 ;;  # just above a tie
    space) run | tr '\0' ' ' && printf '0 98.6' ;;
    selector) run | tr '\0' 9 && printf ' 37' ;;
    zero-selector) run | tr '\0' 0 && printf ' 98.6' ;;
    *) echo "unknown case $case" >&2 && exit 2 ;;
  esac
}

case $case in
  number) transcript 1 16777218.000000 30199024.000000 lf ;;
  space | zero-selector) transcript 0 98.599998 37.000000 lf ;;
  selector) transcript 2147483647 37.000000 98.599998 lf ;;
esac >"$work/expected"

short_kib=$(printf '1 37' | /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1)
generate | /usr/bin/time -f '%M' -o "$work/usage" "$@" >"$work/actual"
cmp "$work/expected" "$work/actual"
kib=$(cat "$work/usage")

echo "$case: 1 GiB read in a peak of $kib KiB; short run peak $short_kib KiB"
((kib <= short_kib + 1024)) || { echo "peak memory grew by more than 1 MiB"; exit 1; }
