#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Runs one row of the dialogue table and compares the program's whole standard
# output with the row's, byte for byte; the run must exit with status 0 and
# write nothing on standard error.
# Usage: dialogue.sh TABLE NAME LINE_END COMMAND...
#   NAME is a row's name, or all for every row in turn.
#   LINE_END is lf, or crlf for a program whose text-mode newline is CRLF;
#   COMMAND is the program, after its emulator if any, and any arguments.
# An input of <closed>, <null>, <directory> or <write-only> is not text but a
# standard input closed, /dev/null, a directory or a descriptor that cannot be
# read: each an end of input or a read error.
set -euo pipefail
table=$1 name=$2 line_end=$3
shift 3

if [[ $name == all ]]; then
  failed=0
  mapfile -t row_names < <(awk -F'\t' '!/^#/ { print $1 }' "$table")
  for row_name in "${row_names[@]}"; do
    bash "$0" "$table" "$row_name" "$line_end" "$@" || { echo "row $row_name failed"; failed=1; }
  done
  exit $failed
fi

row=$(awk -F'\t' -v name="$name" '$1 == name' "$table")
[[ -n $row ]] || { echo "no row named $name in $table" >&2; exit 2; }
IFS=$'\t' read -r _ n t result input <<<"$row"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/transcript.sh"
source "$(dirname "$0")/../emulator.sh"
transcript "$n" "$t" "$result" "$line_end" >"$work/expected"

# Runs the command on the row's input, its output and errors to the two
# files named, and sets status.
run() {
  local actual=$1 errors=$2
  shift 2
  status=0
  case $input in
    '<closed>') "$@" <&- >"$actual" 2>"$errors" || status=$? ;;
    '<null>') "$@" </dev/null >"$actual" 2>"$errors" || status=$? ;;
    '<directory>') "$@" <"$work" >"$actual" 2>"$errors" || status=$? ;;
    '<write-only>') "$@" 0>"$work/input" >"$actual" 2>"$errors" || status=$? ;;
    # The program may end before it has read all the input; the writer's
    # broken pipe is then no failure of the program's.
    *) { trap '' PIPE; printf '%b' "$input" 2>/dev/null || true; } | "$@" >"$actual" 2>"$errors" ||
      status=$? ;;
  esac
}
run "$work/actual" "$work/errors" "$@"

# A failed run that wrote nothing at all says nothing of its cause, which
# may be the emulator's: the same run again shows what it says, Wine's
# error channel turned on. Every row's program writes before it can fail,
# and says why on standard error; but Wine, on a loaded machine (CI's two
# busy cores), has been seen to end a run with status 1 before the program
# wrote a byte, and the same run again to pass. Under Wine, a run again that gives the row's output
# with status 0 is taken for the row's, and the test says so; any other
# stays the failure it was.
if ((status != 0)) && [[ ! -s $work/actual && ! -s $work/errors ]]; then
  first=$status
  run "$work/again" "$work/said" with_emulator_errors "$@"
  if [[ " $* " == *" WINEDEBUG="* ]] && ((status == 0)) && cmp -s "$work/expected" "$work/again"; then
    echo "under Wine, a run gave status $first and no output at all; the run again passed"
    exit 0
  fi
  echo "status $first and no output at all; run again, status $status, and the emulator said:"
  tail -n 40 "$work/said"
  status=$first
fi

failed=0
if ! cmp -s "$work/expected" "$work/actual"; then
  echo "standard output differs (expected, then actual):"
  od -c "$work/expected" | tail -n 6
  od -c "$work/actual" | tail -n 6
  failed=1
fi
if [[ -s $work/errors ]]; then
  echo "standard error is not empty:"
  cat "$work/errors"
  failed=1
fi
if ((status != 0)); then
  echo "exit status $status, expected 0"
  failed=1
fi
exit $failed
