# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the tests that run a program under its emulator share. Sourced, not run.

# Runs the command "$@" with Wine's error channel on, where Wine runs it
# (its settings name WINEDEBUG): a run that failed with nothing said may
# have failed in the emulator, which then says why.
with_emulator_errors() {
  "${@/#WINEDEBUG=*/WINEDEBUG=err+all}"
}
