#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Checks that a check given an argument it does not understand ends at once
# with status 2 and its usage line, before it starts any sweep.
# Usage: bash tests/proof/refused.sh ARGUMENT COMMAND...
#   ARGUMENT is the one argument given, after COMMAND's own.
set -euo pipefail
source "$(dirname "$0")/../emulator.sh"
argument=$1
shift
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
# A sweep that started anyway would run for minutes: a minute is "at once"
# even under an emulator.
timeout 60 "$@" "$argument" >/dev/null 2>"$errors" || status=$?
if ((status != 2)) || ! grep -q '^usage: ' "$errors"; then
  echo "\"$argument\": status $status, expected 2 and a usage line; standard error:"
  cat "$errors"
  # Nothing at all may be the emulator's failure: the same run again, with
  # Wine's error channel on, says what it said.
  if [[ ! -s $errors ]]; then
    echo "run again, with the emulator's errors shown:"
    with_emulator_errors timeout 60 "$@" "$argument" 2>&1 | tail -n 40 || true
  fi
  exit 1
fi
echo "\"$argument\": refused"
