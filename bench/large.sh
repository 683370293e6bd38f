#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Measures how fast the program reads a long number, side by side with a plain
# scanf("%d") scanf("%f") reader built here and with cat, the limit of reading
# at all. The input is a number of 128 MiB and then of 1 GiB, read from a file
# so that no generator shares the clock; each reader runs three times, in
# turn, and keeps its fastest run, since a shared machine only ever slows one
# down. Prints CPU and wall seconds per GiB and peak memory for each, and the
# program's CPU speed-up over scanf.
# Usage: bench/large.sh [PROGRAM]     (default: build/release/src/temperatura)
# Installs gcc and GNU time (Debian packages) when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
program=$(built_program "${1:-build/release/src/temperatura}")
bash tools/install-missing.sh gcc time

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== building the scanf reader" >&2
cat >"$work/scanf.c" <<'C'
#include <stdio.h>
int main(void) {
  int n = -1;
  float t = 0.0f;
  scanf("%d", &n);
  scanf("%f", &t);
  printf("%d %f\n", n, (double)t);
  return 0;
}
C
gcc -O2 "$work/scanf.c" -o "$work/scanf"

# Runs one command reading the file $1 and prints "cpu wall kib", seconds per GiB.
measure() {
  local input=$1 bytes
  shift
  bytes=$(stat -c %s "$input")
  /usr/bin/time -f '%U %S %e %M' -o "$work/usage" "$@" <"$input" >/dev/null
  awk -v b="$bytes" '{ g = b / 2^30; printf "%.2f %.2f %d\n", ($1 + $2) / g, $3 / g, $4 }' "$work/usage"
}

readers=(temperatura scanf cat)
declare -A command=([temperatura]=$program [scanf]=$work/scanf [cat]=cat)

printf '| input | reader | CPU s per GiB | wall s per GiB | peak memory (KiB) |\n|---|---|---|---|---|\n'
for size in 128 1024; do
  echo "== writing a number of $size MiB" >&2
  { printf '1 16777217.' && head -c $((size << 20)) /dev/zero | tr '\0' 0 && printf 1; } >"$work/input"
  cat "$work/input" >/dev/null  # into the page cache for every reader alike
  label="$size MiB"
  ((size < 1024)) || label="1 GiB"
  unset best
  declare -A best
  for _ in 1 2 3; do
    for r in "${readers[@]}"; do
      usage=$(measure "$work/input" "${command[$r]}")
      if [[ -z ${best[$r]:-} ]] || awk -v a="${usage%% *}" -v b="${best[$r]%% *}" 'BEGIN { exit !(a < b) }'; then
        best[$r]=$usage
      fi
    done
  done
  for r in "${readers[@]}"; do
    read -r cpu wall kib <<<"${best[$r]}"
    printf '| %s | %s | %s | %s | %s |\n' "$label" "$r" "$cpu" "$wall" "$kib"
  done
  speedups+=("$label: $(awk -v a="${best[scanf]%% *}" -v b="${best[temperatura]%% *}" 'BEGIN { printf "%.2f", a / b }')x")
done
echo
echo "CPU time, scanf over temperatura: ${speedups[*]}"
