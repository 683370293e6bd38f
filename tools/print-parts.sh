#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Runs the printer check (or with --read the reader check) in full on a
# built preset, in PARTS parts (print_check --part=I/PARTS), one after
# another, each on every core the process may use (a reader's part takes
# one, so those run side by side), under the preset's qemu-user program; a
# sitting may stop anywhere, and the next starts at the first part with no
# result. Each part's result is written as it ends, to DIR/PARTS/I: "part
# I/PARTS: N values, M mismatches, S s", the C library that ran, and with a
# mismatch the check's own lines, which name the value and the text printed.
# At the end it sums the parts. Nothing in CI runs it: the full runs take
# hours.
#   --read          the reader check instead (read_check, "texts").
#   --libc CODENAME the check linked as the Debian package's program is,
#                   run with that Debian release's own libc6 of the
#                   preset's architecture (tests/proof/with-libc.sh).
#   --into DIR      where the results go (build/PRESET/print-parts, or
#                   read-parts, and the libc6 folder's name after either,
#                   by default: one folder a check and libc6). The check
#                   is copied there on the first sitting and run from
#                   there, so that a rebuild does not change it between parts.
# Usage: bash tools/print-parts.sh [--read] [--libc CODENAME] [--into DIR] PRESET [PARTS]
#        (configure the preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
usage="usage: bash tools/print-parts.sh [--read] [--libc CODENAME] [--into DIR] PRESET [PARTS]"
what=print things=values release='' dir=''
while [[ ${1:-} == --* ]]; do
  case $1 in
    --read) what=read things=texts; shift ;;
    --libc) release=${2:?$usage}; shift 2 ;;
    --into) dir=${2:?$usage}; shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
preset=${1:?$usage}
# 32 parts, so that a sitting loses at most one part's work: each took 41 to
# 95 s on 13 or 15 cores (s390x, ppc64le, mips64el; docs/targets.md).
parts=${2:-32}
build=build/$preset
check=$build/tests/${what}_check${release:+_shared}
[[ -d $build ]] || { echo "no $build: configure the preset first" >&2; exit 2; }
emulator=$(cache_value "$build" TEMPERATURA_EMULATOR 2>/dev/null || true)
run=() libc=''
if [[ -n $release ]]; then
  arch=$(cache_value "$build" TEMPERATURA_DEBIAN_ARCH 2>/dev/null || true)
  machine=$(dpkg --print-architecture)
  arch=${arch:-$machine}
  cache=$(cache_value "$build" TEMPERATURA_SYSROOT_CACHE 2>/dev/null || true)
  libc=$(bash cmake/debian-sysroot.sh --libc "$release" "$arch" "${cache:-$HOME/.cache/temperatura/sysroot}")
  # An x86-64 machine runs i386 programs itself (qemu-i386 hangs in a
  # dynamic program's first thread).
  [[ $arch == "$machine" || $machine/$arch == amd64/i386 ]] && emulator=
  run=(bash tests/proof/with-libc.sh "$libc" "${emulator:--}")
elif [[ -n $emulator ]]; then
  # A port's check is static, so its qemu-user program runs it as it is.
  run=("$emulator")
fi
# One folder of results for each libc6 package version: a newer point
# release starts afresh.
dir=${dir:-$build/$what-parts${libc:+-${libc##*/}}}
results=$dir/$parts
mkdir -p "$results"
if [[ -n $libc ]]; then
  others=$(grep -l '^libc6 package: ' "$results"/* 2>/dev/null | xargs -r grep -L "from $libc\$" || true)
  [[ -z $others ]] || { echo "$results holds parts run with another libc6 than $libc" >&2; exit 2; }
fi
# The check of the first sitting, kept with its results.
if [[ ! -x $dir/${check##*/} ]]; then
  cmake --build "$build" --target "${check##*/}"
  cp "$check" "$dir/"
fi
check=$dir/${check##*/}

# part I: runs part I of the check and writes its result.
part() {
  local i=$1 start=$SECONDS status=0 verdict
  "${run[@]}" "$check" "--part=$i/$parts" >"$results/$i.out" 2>/dev/null || status=$?
  verdict=$(grep -E "^$what: [0-9]+ $things, [0-9]+ mismatches\$" "$results/$i.out" || true)
  [[ -n $verdict ]] || { echo "part $i/$parts ended with status $status and no verdict" >&2; return 1; }
  # The result appears whole or not at all.
  { echo "part $i/$parts: ${verdict#"$what": }, $((SECONDS - start)) s, status $status"
    grep -v "^$what: " "$results/$i.out" || true; } >"$results/$i.new"
  mv "$results/$i.new" "$results/$i"
  rm "$results/$i.out"
  head -n 1 "$results/$i"
  if [[ $verdict != *", 0 mismatches" || $status != 0 ]]; then
    echo "a mismatch: stop, and keep $results/$i, which names the value and the text" >&2
    return 1
  fi
}
# The printer's part runs on every core; the reader's on one (read_check
# --part), so its parts run side by side, one a core.
jobs=1
[[ $what == print ]] || jobs=$(nproc)
failed=0
for ((i = 0; i < parts; ++i)); do
  [[ ! -s $results/$i ]] || continue
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || failed=1; done
  ((failed == 0)) || break
  part "$i" &
done
while (($(jobs -rp | wc -l) > 0)); do wait -n || failed=1; done
((failed == 0)) || exit 1

# The sum: every part's values, the mismatches, and the slowest part.
for ((i = 0; i < parts; ++i)); do head -n 1 "$results/$i"; done |
  awk '/^part / { ++n; values += $3; mismatches += $5; if ($7 > slowest) slowest = $7 }
    END { printf "%s: %d of %d parts, %.0f %s, %d mismatches, slowest part %d s\n",
          preset, n, parts, values, things, mismatches, slowest }' \
    preset="$preset${release:+ with $release}" parts="$parts" things="$things"
