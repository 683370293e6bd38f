#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# A stand-in for an emulator that fails to start a run: its first call
# ends with status 1 and writes nothing, the next runs the command; MARKER
# is the file that tells them apart, gone again after the second. With
# "always", every call fails so.
# Usage: bash tests/dialogue/fails-once.sh MARKER|always COMMAND...
marker=$1
shift
if [[ $marker == always || ! -e $marker ]]; then
  [[ $marker == always ]] || : >"$marker"
  exit 1
fi
rm -f "$marker"
exec "$@"
