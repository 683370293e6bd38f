#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Measures what one full run costs, `printf '1 37' | temperatura`, side by side
# with an empty C program built by the same compiler in the same link mode:
# instructions (callgrind, repeatable whatever the load), peak memory (GNU
# time, median of 21 runs with address randomisation off: with it on, where
# the pages fall moves the figure by a quarter from run to run) and wall time
# (hyperfine, also against GNU units).
# Prints a table and the ratios; exits 1 when a ratio exceeds the goal of 1.3.
# Usage: bench/startup.sh [PROGRAM]     (default: build/release/src/temperatura)
# Installs valgrind, time, hyperfine and units (Debian packages) when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
program=$(built_program "${1:-build/release/src/temperatura}")
bash tools/install-missing.sh gcc valgrind time hyperfine units
goal=1.3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program's build says how it is hardened (its record, build.sh).
build=$(dirname "$(dirname "$program")")
read -ra harden <<<"$(build_value "$build" harden_compile) $(build_value "$build" harden_link)"
echo "== building the empty program like the release binary (static-pie, hardened)" >&2
printf 'int main(void) { return 0; }\n' >"$work/empty.c"
gcc -O3 -fPIE -static-pie "${harden[@]}" -s "$work/empty.c" -o "$work/empty.out"

# How many neighbouring pages the kernel maps on a fault depends on how the
# file sits in the page cache: a file the linker wrote can show 100 KiB more
# or less than a copy of it. Both binaries are copied side by side, to disk.
cp "$work/empty.out" "$work/empty"
cp "$program" "$work/temperatura"
empty=$work/empty program=$work/temperatura
sync "$program" "$empty"

instructions() {
  printf '1 37' | valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}

peak_kib() {
  for _ in $(seq 21); do
    printf '1 37' | setarch -R /usr/bin/time -f '%M' "$1" 2>&1 >/dev/null | tail -n 1
  done | sort -n | sed -n 11p
}

echo "== counting instructions and peak memory" >&2
ir_program=$(instructions "$program")
ir_empty=$(instructions "$empty")
kib_program=$(peak_kib "$program")
kib_empty=$(peak_kib "$empty")

echo "== timing with hyperfine" >&2
# Each run goes through the same shell pipe; units converts the same value.
hyperfine -N --warmup 50 --runs 500 --export-markdown "$work/wall.md" --style none \
  -n "temperatura" "sh -c \"printf '1 37' | $program\"" \
  -n "empty C program" "sh -c \"printf '1 37' | $empty\"" \
  -n "GNU units" "sh -c \"printf '1 37' | units -t 'tempC(37)' tempF\"" >/dev/null 2>&1

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ir_ratio=$(ratio "$ir_program" "$ir_empty")
kib_ratio=$(ratio "$kib_program" "$kib_empty")

printf '| measure | temperatura | empty C program | ratio |\n|---|---|---|---|\n'
printf '| instructions | %s | %s | %s |\n' "$ir_program" "$ir_empty" "$ir_ratio"
printf '| peak memory (KiB) | %s | %s | %s |\n' "$kib_program" "$kib_empty" "$kib_ratio"
echo
cat "$work/wall.md"
echo

verdict=0
for r in "$ir_ratio" "$kib_ratio"; do
  awk -v r="$r" -v g="$goal" 'BEGIN { exit !(r <= g) }' || verdict=1
done
if ((verdict)); then echo "over the goal of $goal"; else echo "within the goal of $goal"; fi
exit $verdict
