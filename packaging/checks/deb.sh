#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# The release's Debian package of this build's target, made from its
# Debian build: lintian-clean with no override, in section utils,
# depending on the C library, and giving every row of the dialogue table
# once unpacked.
# Usage: bash packaging/checks/deb.sh BUILD_DIR [EMULATOR...]
source "$(dirname "$0")/common.sh"
deb=$(shipped deb)
# The program runs with its user's rights alone: no set-user-ID or
# set-group-ID bit, and no maintainer script to add one or a capability
# (the VEX document rests on it).
mode=$(dpkg-deb --fsys-tarfile "$deb" | tar -tvf - ./usr/bin/temperatura | cut -c1-10)
[[ $mode == -rwxr-xr-x ]] || fail "the program's mode in the package is $mode"
# grep -q would end the pipe early, and pipefail would take tar's SIGPIPE
# for the verdict.
# shellcheck disable=SC2143
[[ -z $(dpkg-deb --ctrl-tarfile "$deb" | tar -tf - | grep -Ev '^\./(control|md5sums)?$') ]] ||
  fail "the package has maintainer scripts: $(dpkg-deb --ctrl-tarfile "$deb" | tar -tf -)"
# Every tag of lintian's, pedantic and informational ones too, fails the check, with no override.
status=0
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" >"$work/lintian" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian" || true
((status == 0)) || fail "lintian is not clean"
# Each output is taken whole: grep -q, ending at the first match, could
# kill its writer with SIGPIPE, and pipefail would then report that.
contents=$(dpkg-deb --contents "$deb")
[[ $contents != *lintian/overrides* ]] || fail "the package overrides lintian"
[[ $(dpkg-deb --field "$deb" Section) == utils ]] || fail "section is not utils"
depends=$(dpkg-deb --field "$deb" Depends)
[[ $depends == *"libc6 (>= "* ]] || fail "Depends is \"$depends\", without the C library"
echo "Depends: $depends"
dpkg -x "$deb" "$work/root"
# Linked dynamically, as Debian links its programs: the loader named.
[[ $(readelf -lW "$work/root/usr/bin/temperatura") == *"Requesting program interpreter"* ]] ||
  fail "the package's program is not linked dynamically"
bash "$dialogue/dialogue.sh" "$dialogue/dialogue.tsv" all lf "$@" "$work/root/usr/bin/temperatura"
