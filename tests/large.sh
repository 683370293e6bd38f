#!/usr/bin/env bash
# Feeds the program an input with a gigabyte-long run in it and checks the
# whole output, peak memory within 1 MiB of a short run, and time linear in
# the input: a gigabyte may take at most 16 times as long as an eighth of one
# (8 is linear, 64 would be quadratic). Prints the figures it measured.
# Usage: large.sh CASE COMMAND...
#   CASE is number, space, selector or zero-selector.
set -euo pipefail
case=$1
shift
source "$(dirname "$0")/transcript.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes the input of this case around a run of $1 bytes.
generate() {
  local run="head -c $1 /dev/zero"
  case $case in
    number) printf '1 16777217.' && $run | tr '\0' 0 && printf 1 ;;  # just above a tie
    space) $run | tr '\0' ' ' && printf '0 98.6' ;;
    selector) $run | tr '\0' 9 && printf ' 37' ;;
    zero-selector) $run | tr '\0' 0 && printf ' 98.6' ;;
    *) echo "unknown case $case" >&2 && exit 2 ;;
  esac
}

case $case in
  number) transcript 1 16777218.000000 30199024.000000 lf ;;
  space | zero-selector) transcript 0 98.599998 37.000000 lf ;;
  selector) transcript 2147483647 37.000000 98.599998 lf ;;
esac >"$work/expected"


program=("$@")

# Runs the program on the input around a run of $1 bytes, checks its whole
# output, and prints its peak memory in KiB and its seconds.
measure() {
  generate "$1" | /usr/bin/time -f '%M %e' -o "$work/usage" "${program[@]}" >"$work/actual"
  cmp "$work/expected" "$work/actual"
  cat "$work/usage"
}

short_kib=$(printf '1 37' | /usr/bin/time -f '%M' "${program[@]}" 2>&1 >/dev/null | tail -n 1)
usage=$(measure $((1 << 27)))
read -r eighth_kib eighth_seconds <<<"$usage"
usage=$(measure $((1 << 30)))
read -r kib seconds <<<"$usage"

echo "$case: 1 GiB in $seconds s, peak $kib KiB; 128 MiB in $eighth_seconds s, peak $eighth_kib KiB;" \
  "short run peak $short_kib KiB"
((kib <= short_kib + 1024)) || { echo "peak memory grew by more than 1 MiB"; exit 1; }
awk -v a="$seconds" -v b="$eighth_seconds" 'BEGIN { exit !(a <= 16 * (b > 0.05 ? b : 0.05)) }' ||
  { echo "not linear: a gigabyte took more than 16 times an eighth"; exit 1; }
