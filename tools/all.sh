#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Installs what the tests need when it is missing (Debian packages), checks
# formatting and lint first, then builds every preset and runs its suite.
# Usage: bash tools/all.sh [--no-lint] [PRESET...]     (default: every preset)
#   --no-lint leaves out the formatting and lint, for a run beside another
#   that checks them on this Debian release (CI's fresh system does).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh

lint=true
if [[ ${1:-} == --no-lint ]]; then
  lint=false
  shift
fi
presets=("$@")

# The presets are read with Python's json, and the ports' compilers are
# named by the triplets that dpkg-dev gives.
bash tools/install-missing.sh python3 dpkg-dev
no_lint=()
$lint || no_lint=(--no-lint)
mapfile -t packages < <(bash tools/packages.sh "${no_lint[@]}" "${presets[@]}")
bash tools/install-missing.sh "${packages[@]}"

# Formatting and lint, of every source file and script.
format_and_lint() {
  echo "== format and lint"
  # Every file says its licence and copyright, or reuse lint fails it.
  reuse lint --quiet || reuse lint
  sources=(src/*.cpp src/*.h tests/*/*.cpp tests/*/*.h install/*.cpp)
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
  # The largest files first, roughly the slowest, so that the last runs end
  # together; the fuzz target's is linted with the fuzz build.
  stat -c '%s %n' src/*.cpp tests/*/*.cpp install/*.cpp | sort -k1,1nr -k2 | cut -d' ' -f2 |
    while read -r file; do
      [[ $file == tests/fuzz/* ]] && echo build/fuzz || echo build/release
      echo "$file"
    done | xargs -P "$(nproc)" -n 2 bash -c "$tidy"
}
if $lint; then
  format_and_lint
fi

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
  echo "== $preset: configure and build"
  if cmake_checked cmake --preset "$preset" && cmake_checked cmake --build --preset "$preset"; then
    echo "== $preset: test"
    ctest --preset "$preset" -j "$jobs" --output-junit "$logs/$preset.xml" && verdict=passed
  fi
  # A target this machine cannot ship is still tested, and the table says so.
  note=$(build_value "build/$preset" not_shipped 2>/dev/null || true)
  [[ -z $note ]] || notes+=("$preset: not shipped from here: $note")
  [[ $verdict == passed ]] || ((++failures))
  # The run's own JUnit report (XML, an element a test, with its output)
  # gives the count of tests and each test skipped, with the last line it
  # printed, its reason (a "skipped: " before it dropped).
  report=$logs/$preset.xml
  # A preset that failed to build has no report: its row says so, and the
  # run goes on.
  count=$(sed -n 's/^[[:space:]]*tests="\([0-9]*\)"$/\1/p' "$report" 2>/dev/null | head -n 1 || true)
  mapfile -t skips < <(awk '
    /<testcase name="/ { name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
      skipped = /status="notrun"/; reason = ""; out = 0 }
    skipped && /<system-out>/ { out = 1; sub(/.*<system-out>/, "") }
    skipped && out { line = $0; out = !sub(/<\/system-out>.*/, "", line); if (line != "") reason = line }
    skipped && /<\/testcase>/ { sub(/^skipped: /, "", reason)
      gsub(/&apos;/, "\047", reason); gsub(/&quot;/, "\"", reason); gsub(/&lt;/, "<", reason)
      gsub(/&gt;/, ">", reason); gsub(/&amp;/, "\\&", reason)
      print name " skipped: " (reason == "" ? "no reason printed" : reason) }' \
    "$report" 2>/dev/null || true)
  skipped=${#skips[@]}
  for skip in "${skips[@]}"; do
    notes+=("$preset: $skip")
  done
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
