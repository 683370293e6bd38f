#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Installs what the tests need when it is missing (Debian packages), checks
# formatting and lint first, then builds every preset and runs its suite.
# Usage: bash tools/all.sh [PRESET...]     (default: every preset)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh

presets=("$@")

# The presets are read with Python's json, and the ports' compilers are
# named by the triplets that dpkg-dev gives.
bash tools/install-missing.sh python3 dpkg-dev
mapfile -t packages < <(bash tools/packages.sh "${presets[@]}")
bash tools/install-missing.sh "${packages[@]}"

echo "== format and lint"
# Every file says its licence and copyright, or reuse lint fails it.
reuse lint --quiet || reuse lint
sources=(src/*.cpp src/*.h tests/*/*.cpp tests/*/*.h)
clang-format --dry-run -Werror "${sources[@]}"
# The scripts: shellcheck, with .shellcheckrc, and pyflakes, under Debian's
# own interpreter, which has it. An exception is written beside its line.
mapfile -t scripts < <(find . -path ./build -prune -o -path ./.git -prune -o \
  \( -name '*.sh' -o -path ./.ci/run \) -type f -print | LC_ALL=C sort)
shellcheck "${scripts[@]}"
mapfile -t programs < <(find . -path ./build -prune -o -path ./.git -prune -o -name '*.py' -type f -print |
  LC_ALL=C sort)
debian_python -m pyflakes "${programs[@]}"
# Each file is linted with the build that compiles it; configuring is enough.
for preset in release fuzz; do
  cmake_checked cmake --preset "$preset"
done
# clang-tidy counts on standard error the warnings it hides in system
# headers; only its findings are worth reading. Each run's output is
# filtered whole, once it has ended, so that runs side by side never split
# each other's lines; its status is the run's.
export counts='^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$'
# shellcheck disable=SC2016 # the lines are the inner shell's
tidy='out=$(clang-tidy --quiet -p "$0" "$1" 2>&1) && status=0 || status=$?
  printf "%s" "$out" | { grep -Ev "$counts" || true; }
  exit "$status"'
printf '%s\n' src/*.cpp tests/*/*.cpp | grep -v fuzz_reader |
  xargs -P "$(nproc)" -n 1 bash -c "$tidy" build/release
bash -c "$tidy" build/fuzz tests/fuzz/fuzz_reader.cpp

if ((${#presets[@]} == 0)); then
  mapfile -t presets < <(visible_presets)
fi
jobs=$(nproc)

# Every preset runs, whatever an earlier one did; a table at the end says
# how each went, and the status is 1 if any failed.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
results=() notes=() failures=0
for preset in "${presets[@]}"; do
  start=$SECONDS verdict=failed
  : >"$logs/$preset"
  echo "== $preset: configure and build"
  if cmake_checked cmake --preset "$preset" && cmake_checked cmake --build --preset "$preset"; then
    echo "== $preset: test"
    ctest --preset "$preset" -j "$jobs" --output-junit "$logs/$preset.xml" | tee "$logs/$preset" &&
      verdict=passed
  fi
  # A target this machine cannot ship is still tested, and the table says so.
  note=$(build_value "build/$preset" not_shipped 2>/dev/null || true)
  [[ -z $note ]] || notes+=("$preset: not shipped from here: $note")
  [[ $verdict == passed ]] || ((++failures))
  # ctest's summary: "100% tests passed, 0 tests failed out of 101", then
  # a line "  12 - name (Skipped)" for each test skipped. The last summary
  # is the preset's: package.reproducible shows the source archive's own
  # before it, where it fails.
  awk '/ tests failed out of [0-9]+$/ { n = 0 } { kept[++n] = $0 }
    END { for (i = 1; i <= n; ++i) print kept[i] }' "$logs/$preset" >"$logs/$preset.summary"
  count=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$logs/$preset.summary")
  skipped=$(grep -Ec '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$logs/$preset.summary" || true)
  # Each skip with its reason, the "skipped: " line the test printed, as
  # ctest's JUnit report of the run holds it (XML, one test's output a
  # <system-out> element).
  awk '/<testcase name="/ { name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name) }
    /<system-out>skipped: / { reason = $0; sub(/.*<system-out>skipped: /, "", reason)
      gsub(/&apos;/, "\047", reason); gsub(/&quot;/, "\"", reason); gsub(/&lt;/, "<", reason)
      gsub(/&gt;/, ">", reason); gsub(/&amp;/, "\\&", reason); print name "\t" reason }' \
    "$logs/$preset.xml" >"$logs/$preset.reasons" 2>/dev/null || true
  while read -r name; do
    reason=$(awk -F '\t' -v name="$name" '$1 == name { print $2; exit }' "$logs/$preset.reasons")
    notes+=("$preset: $name skipped: ${reason:-no reason printed}")
  done < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$logs/$preset.summary")
  results+=("$(printf '%-16s %-7s %5s %7s %6ss' "$preset" "$verdict" "${count:--}" "$skipped" \
    $((SECONDS - start)))")
done

echo "== results"
printf '%-16s %-7s %5s %7s %7s\n' preset result tests skipped time
printf '%s\n' "${results[@]}"
((${#notes[@]} == 0)) || printf '%s\n' "${notes[@]}"
if ((failures)); then
  echo "== $failures of ${#presets[@]} presets failed"
  exit 1
fi
echo "== all green"
