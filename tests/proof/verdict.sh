#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Runs a check and passes it only on its verdict and its status together: a
# check that printed its verdict and then failed (a leak reported at exit, a
# crash while ending) fails, and so does one that ended with the right
# status before it said anything (a loader that gave up, say).
# Usage: bash tests/proof/verdict.sh STATUS VERDICT COMMAND...
#   STATUS is the status the check must end with; VERDICT an extended
#   regular expression that a line of its output must match.
set -euo pipefail
(($# >= 3)) || { echo "usage: bash tests/proof/verdict.sh STATUS VERDICT COMMAND..." >&2; exit 2; }
expected=$1 verdict=$2
shift 2
output=$(mktemp "${TMPDIR:-/tmp}/verdict.XXXXXX")
trap 'rm -f "$output"' EXIT
status=0
"$@" 2>&1 | tee "$output" || status=${PIPESTATUS[0]}
grep -Eq -- "$verdict" "$output" || { echo "no line of the output matches \"$verdict\""; exit 1; }
((status == expected)) || { echo "status $status, expected $expected"; exit 1; }
